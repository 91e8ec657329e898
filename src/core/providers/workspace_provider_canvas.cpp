// Diagram and design pages keep their whole document as one JSON text in one canvas block.

#include "providers/workspace_provider.h"

#include "platform/clock.h"

namespace kivora {

std::optional<BlockModel> WorkspaceProvider::getErdCanvasBlock(std::string_view pageId) const
{
    return m_store.firstBlockOfType(pageId, BlockType::erdCanvas);
}

void WorkspaceProvider::updateErdCanvasData(std::string_view pageId, std::string text,
                                            CanvasEditKind kind, std::string itemId)
{
    _updateCanvasText(pageId, PageType::erd, BlockType::erdCanvas, std::move(text), kind,
                      std::move(itemId));
}

std::optional<BlockModel> WorkspaceProvider::getDesignCanvasBlock(std::string_view pageId) const
{
    return m_store.firstBlockOfType(pageId, BlockType::designCanvas);
}

void WorkspaceProvider::updateDesignCanvasData(std::string_view pageId, std::string text,
                                               CanvasEditKind kind, std::string itemId)
{
    _updateCanvasText(pageId, PageType::design, BlockType::designCanvas, std::move(text), kind,
                      std::move(itemId));
}

void WorkspaceProvider::_updateCanvasText(std::string_view pageId, PageType pageType,
                                          BlockType type, std::string text, CanvasEditKind kind,
                                          std::string itemId)
{
    // The canvas already shows the edit: telling would rebuild the screens for nothing, but a
    // block made for the page is news to its block list.
    bool made = false;
    _edit(0, [&] {
        if (m_edit && !itemId.empty())
            m_edit->where.itemId = std::move(itemId);
        const PageRecord *found = m_store.pages.find(pageId);
        if (!found || found->pageType != pageType)
            return;
        for (const std::string &blockId : found->blockIds) {
            RawBlock *raw = m_store.blocks.find(blockId);
            BlockModel *canvas = nullptr;
            try {
                if (!raw || raw->type() != type)
                    continue;
                canvas = &raw->editRecord();
            } catch (const json::FormatError &) {
                continue; // a damaged neighbour must not cost the page its canvas
            }
            // Held as its record, not written: the canvas calls this on every completed edit
            // (every key in a name field), and the text is escaped once when something reads
            // it, at the save.
            _recordCanvasText(blockId, canvas->text, std::move(text), canvas->updatedAt,
                              kind == CanvasEditKind::typing);
            canvas->updatedAt = m_clock.now();
            m_changes.blockIds.insert(blockId);
            return;
        }
        // Only a hand-made document has a canvas page without its canvas block. Dropping every
        // edit there would lose the user's work without a word, so the first save makes it.
        PageRecord *page = _editPage(pageId);
        BlockModel block = BlockModel::create(page->id, type, m_clock);
        block.text = std::move(text);
        page->blockIds.push_back(block.id);
        std::string id = block.id;
        _putBlock(std::move(id), RawBlock(std::move(block)));
        _touchBlockList(pageId);
        made = true;
    });
    if (made)
        notifyListeners(WorkspaceChanges::blocks);
}

} // namespace kivora
