/*
 * Carries what canvas documents share: finding the page's block in the store, handing its text to
 * the derived class's model, saving through the provider and telling one listener. Edits of the
 * derived classes end in finish(), which saves at once or, for a live edit, leaves the model ahead
 * of the store until commit(). save() notes the block's revision afterwards, and sync() compares
 * with it to tell this document's own writes from changes made elsewhere. While a read error is
 * held, finish() and commit() write nothing, so the stored text stays until startAnew().
 */
#include "documents/canvas_document.h"

#include "models/block_model.h"
#include "providers/workspace_provider.h"

#include <algorithm>

namespace kivora {

bool CanvasChanges::names(std::string_view id) const
{
    // After a full replacement `ids` may be empty, as from startAnew(), so the flag alone counts
    // as naming any item.
    return (flags & replaced) || std::find(ids.begin(), ids.end(), id) != ids.end();
}

CanvasDocument::CanvasDocument(WorkspaceProvider &provider, std::string pageId,
                               BlockType blockType)
    : m_provider(provider), m_pageId(std::move(pageId)), m_blockType(blockType)
{
}

CanvasDocument::~CanvasDocument() = default;

const Clock &CanvasDocument::clock() const
{
    return m_provider.services().clock;
}

void CanvasDocument::load()
{
    std::optional<BlockModel> block = m_provider.store().firstBlockOfType(m_pageId, m_blockType);
    // With no block the id is empty and the noted revision 0; save() takes the empty id as its cue
    // to look the block up after writing.
    m_blockId = block ? block->id : std::string();
    noteStoredRevision();
    m_livePending = false;
    m_readError.reset();
    CanvasChanges changes;
    try {
        readText(block ? std::string_view(block->text) : std::string_view(), changes);
    } catch (const json::FormatError &e) {
        clearModel();
        m_readError = e;
    }
    changes.flags |= CanvasChanges::replaced;
    if (m_listener)
        m_listener(changes);
}

void CanvasDocument::noteStoredRevision()
{
    const RawBlock *stored = m_provider.store().blocks.find(m_blockId);
    m_storedRevision = stored ? stored->revision() : 0;
}

bool CanvasDocument::sync(const WorkspaceChanges &changes)
{
    // A page deleted for good takes its document with it; its view goes with the page.
    if (!m_provider.store().pages.find(m_pageId))
        return false;
    const bool replacedAll = (changes.flags & WorkspaceChanges::store) != 0;
    if (!replacedAll && !changes.blockListChanged(m_pageId)) {
        if (!changes.blockChanged(m_blockId))
            return false;
        // An equal revision is the echo of save(); reading it again would throw away a live edit
        // begun since.
        const RawBlock *stored = m_provider.store().blocks.find(m_blockId);
        if (stored && stored->revision() == m_storedRevision)
            return false; // what this document wrote itself
    }
    const std::optional<BlockModel> block =
        m_provider.store().firstBlockOfType(m_pageId, m_blockType);
    const std::string blockId = block ? block->id : std::string();
    const RawBlock *stored = m_provider.store().blocks.find(blockId);
    // The page's block list can change while this block stays first at the same revision, for
    // instance when another is added below it.
    if (!replacedAll && blockId == m_blockId &&
        (stored ? stored->revision() : 0) == m_storedRevision)
        return false;
    m_blockId = blockId;
    noteStoredRevision();
    // The re-read replaces the model, so no live edit is left for commit() to save.
    m_livePending = false;
    CanvasChanges told;
    try {
        readText(block ? std::string_view(block->text) : std::string_view(), told);
        m_readError.reset();
    } catch (const json::FormatError &e) {
        clearModel();
        m_readError = e;
        told.flags |= CanvasChanges::replaced;
    }
    if (replacedAll)
        told.flags |= CanvasChanges::replaced;
    if (m_listener)
        m_listener(told);
    return true;
}

void CanvasDocument::startAnew()
{
    if (!m_readError)
        return;
    m_readError.reset();
    // Emptied before save(), which writes whatever the model holds over the unreadable text.
    clearModel();
    save(CanvasEdit::step);
    if (m_listener)
        m_listener({CanvasChanges::replaced, {}});
}

void CanvasDocument::finish(CanvasChanges changes, CanvasEdit edit)
{
    if (m_readError)
        return;
    // The history gets an item only when exactly one id changed; none or several give an empty
    // string.
    std::string item = changes.ids.size() == 1 ? changes.ids.front() : std::string();
    if (edit == CanvasEdit::live) {
        m_livePending = true;
        m_liveItem = std::move(item);
    } else {
        save(edit, std::move(item));
    }
    if (m_listener)
        m_listener(changes);
}

void CanvasDocument::commit()
{
    if (!m_livePending || m_readError)
        return;
    save(CanvasEdit::step, std::move(m_liveItem));
}

void CanvasDocument::save(CanvasEdit edit, std::string itemId)
{
    // The whole model is written, so this save also carries any live edits made before it.
    m_livePending = false;
    m_liveItem.clear();
    const auto kind = edit == CanvasEdit::typing ? WorkspaceProvider::CanvasEditKind::typing
                                                 : WorkspaceProvider::CanvasEditKind::step;
    if (m_blockType == BlockType::erdCanvas)
        m_provider.updateErdCanvasData(m_pageId, writeText(), kind, std::move(itemId));
    else
        m_provider.updateDesignCanvasData(m_pageId, writeText(), kind, std::move(itemId));
    // The first save of a page without its block makes one.
    if (m_blockId.empty())
        if (const std::optional<BlockModel> block =
                m_provider.store().firstBlockOfType(m_pageId, m_blockType))
            m_blockId = block->id;
    // Noted after the update, so that sync() compares with the revision this write left.
    noteStoredRevision();
}

} // namespace kivora
