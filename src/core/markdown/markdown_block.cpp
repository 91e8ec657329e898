/*
 * Reduces a stored block to what Markdown can carry, copying a kind's own field only for that kind
 * so that leftovers do not spoil comparison.
 */
#include "markdown/markdown_block.h"

namespace kivora {

MarkdownBlock MarkdownBlock::of(const BlockModel &block)
{
    MarkdownBlock out;
    out.type = block.type;
    out.text = block.text;
    out.depth = block.depth < 0 ? 0 : block.depth;
    switch (block.type) {
    case BlockType::todo:
        out.checked = block.checked;
        break;
    case BlockType::code:
        out.language = block.language;
        break;
    case BlockType::callout:
        out.emoji = block.emoji;
        break;
    case BlockType::image:
        out.imageUrl = block.imageUrl;
        // An empty address and a missing one read the same in Markdown, so both become nullopt.
        if (out.imageUrl && out.imageUrl->empty())
            out.imageUrl.reset();
        break;
    case BlockType::pageLink:
        out.linkedPageId = block.linkedPageId;
        break;
    default:
        break;
    }
    return out;
}

} // namespace kivora
