// Board operations: a board page lists its column blocks, a column lists its card blocks, and
// every card owns a content page of its own.

#include "providers/workspace_provider.h"

#include "platform/clock.h"
#include "text/lowercase.h"

#include <algorithm>

namespace kivora {

namespace {

// Keeps the links between columns, cards and content pages in step by changing the records
// concerned inside one _edit. A card's place is held twice, in its column's children and in its
// own parentBlockId, and its title twice, in the card's text and the content page's title. Most
// changes read a copy with block, derive a new record and store it with _putBlock; typing a title
// changes the held records in place.
std::vector<std::string> without(std::vector<std::string> ids, std::string_view id)
{
    std::erase(ids, id);
    return ids;
}

// The index is clamped to the list: for three ids, -1 inserts at 0 and 9 appends at 3.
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
    return _edit(WorkspaceChanges::blocks, [&] {
        PageRecord *page = _editPage(pageId);
        if (!page)
            throw WorkspaceError(WorkspaceErrorKind::pageNotFound, pageId);
        BlockModel column = BlockModel::create(page->id, BlockType::boardColumn, m_clock);
        column.text = "새 컬럼";
        page->blockIds.push_back(column.id);
        _touchBlockList(pageId);
        _putBlock(column);
        return column;
    });
}

// Follows the page's list, skipping ids without a block and blocks of other types; an unknown page
// gives an empty result.
std::vector<BlockModel> WorkspaceProvider::getBoardColumns(std::string_view pageId) const
{
    std::vector<BlockModel> columns;
    if (const PageRecord *page = m_store.pages.find(pageId))
        for (const std::string &id : page->blockIds)
            if (std::optional<BlockModel> b = block(id); b && b->type == BlockType::boardColumn)
                columns.push_back(std::move(*b));
    return columns;
}

// Cards come in the order of the column's children. An id without a block is passed over, and an
// unknown column gives an empty result.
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
    return _edit(WorkspaceChanges::blocks | WorkspaceChanges::pages, [&] {
        // Looked up before anything is made, so an unknown column throws with no page or card
        // added.
        const std::optional<BlockModel> column = block(columnId);
        if (!column)
            throw WorkspaceError(WorkspaceErrorKind::columnNotFound, columnId);

        // The title is still needed for the card, so it is moved only there; likewise content.id
        // is read before content is moved into _addPage.
        PageRecord content = PageRecord::create(title, m_clock);
        BlockModel card = BlockModel::create(std::string(pageId), BlockType::boardCard, m_clock);
        card.parentBlockId = column->id;
        card.text = std::move(title);
        card.emoji = "";
        card.linkedPageId = content.id;
        _addPage(std::move(content));
        _putBlock(card);

        // The new card goes last in the column. Its id is listed here and not in the page's
        // blockIds, so the page's block list is not touched.
        std::vector<std::string> children = column->children;
        children.push_back(card.id);
        _putBlock(column->copyWith({.children = std::move(children)}, m_clock));
        return card;
    });
}

void WorkspaceProvider::moveCard(std::string_view cardId, std::string_view columnId,
                                 std::int64_t index)
{
    _edit(WorkspaceChanges::blocks, [&] {
        const std::optional<BlockModel> card = block(cardId);
        if (!card)
            return;
        // Within one column the index counts after the card is taken out: in [a, b, c], moving a
        // to 1 leaves [b, c] and then gives [b, a, c]. The parent link stays as it is.
        if (card->parentBlockId == columnId) {
            const std::optional<BlockModel> column = block(columnId);
            if (!column)
                return;
            // Only the first occurrence goes, so a damaged list keeps its other entries.
            std::vector<std::string> children = column->children;
            if (auto at = std::find(children.begin(), children.end(), cardId); at != children.end())
                children.erase(at);
            children = insertedAt(std::move(children), cardId, index);
            // A card dropped where it was gives the same list, and then nothing is stored.
            if (children != column->children)
                _putBlock(column->copyWith({.children = std::move(children)}, m_clock));
            return;
        }
        // A card without a parent, or whose old column is gone, has no list to leave. Here every
        // occurrence of the id is removed, unlike in a move within one column.
        if (card->parentBlockId)
            if (const std::optional<BlockModel> old = block(*card->parentBlockId))
                _putBlock(old->copyWith({.children = without(old->children, cardId)}, m_clock));
        if (const std::optional<BlockModel> target = block(columnId))
            _putBlock(target->copyWith({.children = insertedAt(target->children, cardId, index)},
                                       m_clock));
        _putBlock(card->copyWith({.parentBlockId = std::string(columnId)}, m_clock));
    });
}

void WorkspaceProvider::deleteBoardCard(std::string_view cardId)
{
    _edit(WorkspaceChanges::blocks | WorkspaceChanges::pages, [&] {
        const std::optional<BlockModel> card = block(cardId);
        if (!card)
            return;
        if (card->parentBlockId)
            if (const std::optional<BlockModel> column = block(*card->parentBlockId))
                _putBlock(
                    column->copyWith({.children = without(column->children, cardId)}, m_clock));
        _deleteCardAndContentPage(cardId);
    });
}

void WorkspaceProvider::deleteBoardColumn(std::string_view columnId)
{
    _edit(WorkspaceChanges::blocks | WorkspaceChanges::pages, [&] {
        const std::optional<BlockModel> column = block(columnId);
        if (!column)
            return;
        // The column is a copy taken from the store, so its children can be walked while blocks
        // are being removed. The list itself is not shortened, as the whole column goes below.
        for (const std::string &cardId : column->children)
            _deleteCardAndContentPage(cardId);
        if (PageRecord *page = _editPage(column->pageId)) {
            auto at = std::find(page->blockIds.begin(), page->blockIds.end(), columnId);
            if (at != page->blockIds.end())
                page->blockIds.erase(at);
            _touchBlockList(page->id);
        }
        _removeBlock(columnId);
    });
}

void WorkspaceProvider::updateBoardCardTitle(std::string_view cardId, std::string title)
{
    _edit(WorkspaceChanges::blocks | WorkspaceChanges::pages, [&] {
        const std::optional<BlockModel> card = block(cardId);
        if (!card)
            return;
        // The title is copied into the card, since the content page may take it by move
        // afterwards.
        _putBlock(card->copyWith({.text = title}, m_clock));
        if (card->linkedPageId)
            if (PageRecord *content = _editPage(*card->linkedPageId)) {
                content->title = std::move(title);
                content->updatedAt = m_clock.now();
            }
    });
}

// Does in place what the overload above does by replacing records, so it notes the changed card
// and forgets its search entry itself instead of through _putBlock.
void WorkspaceProvider::updateBoardCardTitle(std::string_view cardId, const TextSplice &change)
{
    _edit(WorkspaceChanges::blocks | WorkspaceChanges::pages, [&] {
        RawBlock *raw = m_store.blocks.find(cardId);
        BlockModel *card = nullptr;
        try {
            card = raw ? &raw->editRecord() : nullptr;
        } catch (const json::FormatError &) {
            return; // a card that cannot be read is never shown, and so never typed into
        }
        if (!card)
            return;
        _recordTyping(cardId, false, change, card->text, card->updatedAt);
        applyTextSplice(card->text, change);
        card->updatedAt = m_clock.now();
        m_searchIndex.forget(cardId);
        m_changes.blockIds.emplace(cardId);
        if (!card->linkedPageId)
            return;
        if (PageRecord *content = m_store.pages.find(*card->linkedPageId)) {
            // The page's title may have been renamed apart from the card: it takes the card's
            // title whole, recorded as a key of the same step.
            const TextSplice whole{0, utf16Length(content->title), card->text};
            // The splice covers the whole old title: with the page at "Plan" and the card now at
            // "Plans", it is 0, 4, "Plans". As with the card, the old text and time are recorded
            // before they are overwritten.
            _recordTyping(content->id, true, whole, content->title, content->updatedAt);
            content->title = card->text;
            content->updatedAt = m_clock.now();
        }
    });
}

// Changes the card alone; the linked content page is left as it is, so only the blocks flag is
// passed.
void WorkspaceProvider::updateBoardCardEmoji(std::string_view cardId, std::string emoji)
{
    _edit(WorkspaceChanges::blocks, [&] {
        if (const std::optional<BlockModel> card = block(cardId))
            _putBlock(card->copyWith({.emoji = std::move(emoji)}, m_clock));
    });
}

} // namespace kivora
