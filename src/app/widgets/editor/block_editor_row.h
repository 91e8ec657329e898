#pragma once

#include "models/block_model.h"
#include "widgets/editor/block_editor_widget.h"

#include <cstddef>
#include <string>

// What the editor keeps for one shown block, in the page's order; shared by the editor's two
// source files.
struct BlockEditorWidget::Row {
    std::string id;
    std::string raw; // the stored JSON the block was read from
    kivora::BlockModel block;
    std::size_t pageIndex = 0; // place in the page's block ids
    int height = 0;
    // The width `height` was found for: measured on the made row, else guessed.
    int heightWidth = -1;
    BlockItem *item = nullptr;
};
