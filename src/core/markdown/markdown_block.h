#pragma once

#include "models/block_model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kivora {

// The deepest nesting Markdown is read into: a toggle's children and nested list items sit one
// depth below their parent. The editor draws every block flush left, so depth only carries that
// structure; a list nested deeper than this comes in as one text block holding its Markdown,
// which keeps every word and keeps a hostile document from nesting without end.
inline constexpr std::int64_t deepestMarkdownDepth = 8;

// A note block as Markdown carries it: the fields a reader sees, without ids, times or the page
// it belongs to. Only the fields of its kind are set (a language for code, an emoji for a
// callout, a tick for a to-do), so two blocks compare equal when Markdown cannot tell them apart.
struct MarkdownBlock {
    BlockType type = BlockType::text;
    std::string text = {};
    bool checked = false;
    std::string language = {};
    std::string emoji = {};
    std::optional<std::string> imageUrl = {};
    std::optional<std::string> linkedPageId = {};
    std::int64_t depth = 0;

    // The fields of `block` that Markdown carries.
    static MarkdownBlock of(const BlockModel &block);

    friend bool operator==(const MarkdownBlock &, const MarkdownBlock &) = default;
};

// A Markdown document read as a page: its title (its first level-one heading), when it has one,
// and its blocks.
struct MarkdownDocument {
    std::optional<std::string> title;
    std::vector<MarkdownBlock> blocks;
};

} // namespace kivora
