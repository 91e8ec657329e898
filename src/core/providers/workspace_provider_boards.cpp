// Board operations: a board page lists its column blocks, a column lists its card blocks, and
// every card owns a content page of its own.

#include "providers/workspace_provider.h"

#include "platform/clock.h"

#include <algorithm>

namespace kivora {

namespace {

std::vector<std::string> without(std::vector<std::string> ids, std::string_view id)
{
    std::erase(ids, id);
    return ids;
}

std::vector<std::string> insertedAt(std::vector<std::string> ids, std::string_view id,
                                    std::int64_t index)
{
    const auto at = std::clamp<std::int64_t>(index, 0, std::int64_t(ids.size()));
    ids.insert(ids.begin() + at, std::string(id));
    return ids;
}

} // namespace

BlockModel WorkspaceProvider::createBoardColumn(std::string_view pageId)
{
    _ensureBlocksRead();
    PageRecord *page = m_store.pages.find(pageId);
    if (!page)
        throw WorkspaceError("Page not found: " + std::string(pageId));
    BlockModel column = BlockModel::create(page->id, BlockType::boardColumn, m_clock);
    column.text = "새 컬럼";
    page->blockIds.push_back(column.id);
    _touchBlockList(pageId);
    _putBlock(column);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks);
    return column;
}

std::vector<BlockModel> WorkspaceProvider::getBoardColumns(std::string_view pageId) const
{
    std::vector<BlockModel> columns;
    if (const PageRecord *page = m_store.pages.find(pageId))
        for (const std::string &id : page->blockIds)
            if (std::optional<BlockModel> b = block(id); b && b->type == BlockType::boardColumn)
                columns.push_back(std::move(*b));
    return columns;
}

std::vector<BlockModel> WorkspaceProvider::getColumnCards(std::string_view columnId) const
{
    std::vector<BlockModel> cards;
    if (const std::optional<BlockModel> column = block(columnId))
        for (const std::string &id : column->children)
            if (std::optional<BlockModel> card = block(id))
                cards.push_back(std::move(*card));
    return cards;
}

BlockModel WorkspaceProvider::createBoardCard(std::string_view pageId, std::string_view columnId,
                                              std::string title)
{
    _ensureBlocksRead();
    const std::optional<BlockModel> column = block(columnId);
    if (!column)
        throw WorkspaceError("Column not found: " + std::string(columnId));

    PageRecord content = PageRecord::create(title, m_clock);
    BlockModel card = BlockModel::create(std::string(pageId), BlockType::boardCard, m_clock);
    card.parentBlockId = column->id;
    card.text = std::move(title);
    card.emoji = "";
    card.linkedPageId = content.id;
    std::string contentId = content.id;
    m_store.pages.insertOrAssign(std::move(contentId), std::move(content));
    _putBlock(card);

    std::vector<std::string> children = column->children;
    children.push_back(card.id);
    _putBlock(column->copyWith({.children = std::move(children)}, m_clock));
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks | WorkspaceChanges::pages);
    return card;
}

void WorkspaceProvider::moveCard(std::string_view cardId, std::string_view columnId,
                                 std::int64_t index)
{
    _ensureBlocksRead();
    const std::optional<BlockModel> card = block(cardId);
    if (!card)
        return;
    if (card->parentBlockId == columnId) {
        const std::optional<BlockModel> column = block(columnId);
        if (!column)
            return;
        // Only the first occurrence goes, so a damaged list keeps its other entries.
        std::vector<std::string> children = column->children;
        if (auto at = std::find(children.begin(), children.end(), cardId); at != children.end())
            children.erase(at);
        _putBlock(column->copyWith({.children = insertedAt(std::move(children), cardId, index)},
                                   m_clock));
    } else {
        if (card->parentBlockId)
            if (const std::optional<BlockModel> old = block(*card->parentBlockId))
                _putBlock(old->copyWith({.children = without(old->children, cardId)}, m_clock));
        if (const std::optional<BlockModel> target = block(columnId))
            _putBlock(target->copyWith({.children = insertedAt(target->children, cardId, index)},
                                       m_clock));
        _putBlock(card->copyWith({.parentBlockId = std::string(columnId)}, m_clock));
    }
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks);
}

void WorkspaceProvider::deleteBoardCard(std::string_view cardId)
{
    _ensureBlocksRead();
    const std::optional<BlockModel> card = block(cardId);
    if (!card)
        return;
    if (card->parentBlockId)
        if (const std::optional<BlockModel> column = block(*card->parentBlockId))
            _putBlock(column->copyWith({.children = without(column->children, cardId)}, m_clock));
    _deleteCardAndContentPage(cardId);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks | WorkspaceChanges::pages);
}

void WorkspaceProvider::deleteBoardColumn(std::string_view columnId)
{
    _ensureBlocksRead();
    const std::optional<BlockModel> column = block(columnId);
    if (!column)
        return;
    for (const std::string &cardId : column->children)
        _deleteCardAndContentPage(cardId);
    if (PageRecord *page = m_store.pages.find(column->pageId)) {
        auto at = std::find(page->blockIds.begin(), page->blockIds.end(), columnId);
        if (at != page->blockIds.end())
            page->blockIds.erase(at);
        _touchBlockList(page->id);
    }
    _removeBlock(columnId);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks | WorkspaceChanges::pages);
}

void WorkspaceProvider::updateBoardCardTitle(std::string_view cardId, std::string title)
{
    _ensureBlocksRead();
    const std::optional<BlockModel> card = block(cardId);
    if (!card)
        return;
    _putBlock(card->copyWith({.text = title}, m_clock));
    if (card->linkedPageId)
        if (PageRecord *content = m_store.pages.find(*card->linkedPageId)) {
            content->title = std::move(title);
            content->updatedAt = m_clock.now();
        }
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks | WorkspaceChanges::pages);
}

void WorkspaceProvider::updateBoardCardEmoji(std::string_view cardId, std::string emoji)
{
    _ensureBlocksRead();
    const std::optional<BlockModel> card = block(cardId);
    if (!card)
        return;
    _putBlock(card->copyWith({.emoji = std::move(emoji)}, m_clock));
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks);
}

} // namespace kivora
