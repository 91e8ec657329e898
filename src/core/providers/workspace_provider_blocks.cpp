// Block operations of the controller. A block is changed by parsing its stored text, deriving
// the new record with copyWith and storing that record's text under the same id; typing changes
// the held record in place.

#include "providers/workspace_provider.h"

#include "platform/clock.h"

#include <algorithm>

namespace kivora {

// Looks up and changes single blocks, together with the id lists that give a page its order. Each
// change runs inside _edit. _putBlock and _removeBlock call _recordBlock while the store still
// holds the old state, drop the block from the search index and note its id for listeners; typing
// does the same bookkeeping by itself. An unknown id ends an operation quietly, except in
// createBlock, which throws for an unknown page.
std::optional<BlockModel> WorkspaceProvider::block(std::string_view blockId) const
{
    const RawBlock *raw = m_store.blocks.find(blockId);
    if (!raw)
        return std::nullopt;
    return raw->record();
}

// Stores the record's text, not the record, so a later change to the caller's copy does not reach
// the store.
void WorkspaceProvider::_putBlock(const BlockModel &block)
{
    _putBlock(block.id, RawBlock(block.toJsonText()));
}

// Serves new and existing ids alike. _recordBlock comes first so that it meets the store before
// the replacement.
void WorkspaceProvider::_putBlock(std::string id, RawBlock block)
{
    _recordBlock(id);
    m_searchIndex.forget(id);
    m_changes.blockIds.insert(id);
    // The id is moved away here, so the steps that read it have to come earlier.
    m_store.blocks.insertOrAssign(std::move(id), std::move(block));
}

// Takes out the block alone; the caller unlinks its id from the list that holds it.
void WorkspaceProvider::_removeBlock(std::string_view blockId)
{
    _recordBlock(blockId);
    m_store.blocks.erase(blockId);
    m_searchIndex.forget(blockId);
    m_changes.blockIds.emplace(blockId);
}

BlockModel WorkspaceProvider::createBlock(std::string_view pageId,
                                          std::optional<std::string_view> afterBlockId)
{
    return _edit(WorkspaceChanges::blocks, [&] {
        PageRecord *page = _editPage(pageId);
        if (!page)
            throw WorkspaceError(WorkspaceErrorKind::pageNotFound, pageId);
        BlockModel created = BlockModel::create(page->id, BlockType::text, m_clock);
        // The end serves both when no afterBlockId is given and when it is not in the list. With
        // [a, b], a new block after a gives [a, new, b].
        auto at = page->blockIds.end();
        if (afterBlockId) {
            auto after = std::find(page->blockIds.begin(), page->blockIds.end(), *afterBlockId);
            if (after != page->blockIds.end())
                at = after + 1;
        }
        page->blockIds.insert(at, created.id);
        _touchBlockList(pageId);
        _putBlock(created);
        return created;
    });
}

void WorkspaceProvider::deleteBlock(std::string_view blockId)
{
    _edit(WorkspaceChanges::blocks, [&] {
        const std::optional<BlockModel> found = block(blockId);
        if (!found)
            return;
        if (PageRecord *page = _editPage(found->pageId)) {
            auto at = std::find(page->blockIds.begin(), page->blockIds.end(), blockId);
            if (at != page->blockIds.end())
                page->blockIds.erase(at);
            _touchBlockList(page->id);
        }
        _removeBlock(blockId);
    });
}

void WorkspaceProvider::convertBlockType(std::string_view blockId, BlockType type)
{
    _edit(WorkspaceChanges::blocks, [&] {
        if (const std::optional<BlockModel> found = block(blockId))
            _putBlock(found->copyWith({.type = type}, m_clock));
    });
}

// The block ends up at position to, counted after its removal: in [a, b, c, d], moving 0 to 2
// leaves [b, c, d] and then gives [b, c, a, d].
void WorkspaceProvider::reorderBlocks(std::string_view pageId, std::size_t from, std::size_t to)
{
    _edit(WorkspaceChanges::blocks, [&] {
        // A plain lookup comes first, so a refused move never goes through _editPage.
        PageRecord *page = m_store.pages.find(pageId);
        // Positions outside the list are the caller's mistake; refusing them keeps the list
        // whole.
        if (!page || from >= page->blockIds.size() || to >= page->blockIds.size() || from == to)
            return;
        page = _editPage(pageId);
        std::string moved = std::move(page->blockIds[from]);
        page->blockIds.erase(page->blockIds.begin() + std::ptrdiff_t(from));
        page->blockIds.insert(page->blockIds.begin() + std::ptrdiff_t(to), std::move(moved));
        _touchBlockList(pageId);
    });
}

// Passes no change flag, but _putBlock still notes the id in m_changes.
void WorkspaceProvider::updateBlockText(std::string_view blockId, std::string text)
{
    _edit(0, [&] {
        if (const std::optional<BlockModel> found = block(blockId))
            _putBlock(found->copyWith({.text = std::move(text)}, m_clock));
    });
}

void WorkspaceProvider::updateBlockText(std::string_view blockId, const TextSplice &change)
{
    _edit(0, [&] {
        RawBlock *raw = m_store.blocks.find(blockId);
        if (!raw)
            return;
        BlockModel *edited = nullptr;
        try {
            edited = &raw->editRecord();
        } catch (const json::FormatError &) {
            return; // a block that cannot be read is never shown, and so never typed into
        }
        // Has to run before the splice and the new time, since it is given the text and updatedAt
        // as they were.
        _recordTyping(blockId, false, change, edited->text, edited->updatedAt);
        applyTextSplice(edited->text, change);
        edited->updatedAt = m_clock.now();
        m_searchIndex.forget(blockId);
        m_changes.blockIds.emplace(blockId);
    });
}

void WorkspaceProvider::toggleTodo(std::string_view blockId)
{
    _edit(WorkspaceChanges::blocks, [&] {
        if (const std::optional<BlockModel> found = block(blockId))
            _putBlock(found->copyWith({.checked = !found->checked}, m_clock));
    });
}

} // namespace kivora
