// Diagram and design pages keep their whole document as one JSON text in one canvas block.

#include "providers/workspace_provider.h"

#include "platform/clock.h"

namespace kivora {

std::optional<BlockModel> WorkspaceProvider::getErdCanvasBlock(std::string_view pageId) const
{
    return m_store.firstBlockOfType(pageId, BlockType::erdCanvas);
}

void WorkspaceProvider::updateErdCanvasData(std::string_view pageId, std::string text)
{
    // A block not read yet would look missing.
    _ensureBlocksRead();
    // Looked up once: reading the block unescapes the whole diagram, and this runs on every key
    // typed into a card.
    if (const std::optional<BlockModel> canvas =
            m_store.firstBlockOfType(pageId, BlockType::erdCanvas)) {
        _updateCanvasText(*canvas, std::move(text));
        return;
    }
    // Only a hand-made document has a diagram page without its diagram block. Dropping every
    // edit there would lose the user's work without a word, so the first save makes the block.
    PageRecord *page = m_store.pages.find(pageId);
    if (!page || page->pageType != PageType::erd)
        return;
    BlockModel block = BlockModel::create(page->id, BlockType::erdCanvas, m_clock);
    block.text = std::move(text);
    page->blockIds.push_back(block.id);
    _putBlock(block);
    _touchBlockList(pageId);
    _scheduleAutoSave();
    notifyListeners(WorkspaceChanges::blocks);
}

std::optional<BlockModel> WorkspaceProvider::getDesignCanvasBlock(std::string_view pageId) const
{
    return m_store.firstBlockOfType(pageId, BlockType::designCanvas);
}

void WorkspaceProvider::updateDesignCanvasData(std::string_view pageId, std::string text)
{
    _updateCanvasText(pageId, BlockType::designCanvas, std::move(text));
}

void WorkspaceProvider::_updateCanvasText(std::string_view pageId, BlockType type, std::string text)
{
    _ensureBlocksRead();
    if (const std::optional<BlockModel> canvas = m_store.firstBlockOfType(pageId, type))
        _updateCanvasText(*canvas, std::move(text));
}

void WorkspaceProvider::_updateCanvasText(const BlockModel &canvas, std::string text)
{
    _putBlock(canvas.copyWith({.text = std::move(text)}, m_clock));
    // Called after every completed edit on the canvas, which already shows it: notifying
    // would rebuild the screens for nothing.
    _scheduleAutoSave();
}

} // namespace kivora
