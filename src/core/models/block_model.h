#pragma once

#include "models/timestamp.h"
#include "json/format_error.h"
#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

class Clock;

// Kinds of block, stored by name. The order is the order in which a stored name is matched.
enum class BlockType {
    text,
    heading1,
    heading2,
    heading3,
    todo,
    bullet,
    numbered,
    toggle,
    code,
    quote,
    divider,
    image,
    callout,
    pageLink,
    boardColumn,
    boardCard,
    erdCanvas,
    designCanvas,
};

std::string_view blockTypeName(BlockType type);
// An unknown name reads as `text`.
BlockType blockTypeFromName(std::string_view name);

// The changes `BlockModel::copyWith` can make; what is not given is kept.
struct BlockChanges {
    std::optional<BlockType> type = {};
    std::optional<std::string> text = {};
    std::optional<bool> checked = {};
    std::optional<std::string> emoji = {};
    std::optional<std::string> parentBlockId = {};
    std::optional<std::vector<std::string>> children = {};
};

// One block. The workspace keeps blocks as compact JSON text and parses one only when an
// operation or a view needs it; a change is a `copyWith` whose text is stored back.
struct BlockModel {
    std::string id;
    BlockType type = BlockType::text;
    std::string text;
    bool checked = false;
    std::string language = "javascript";
    std::string emoji = "💡";
    bool isOpen = false;
    std::optional<std::string> imageUrl;
    std::optional<std::string> linkedPageId;
    std::string pageId;
    std::optional<std::string> parentBlockId;
    std::vector<std::string> children;
    std::int64_t order = 0;
    std::int64_t depth = 0;
    Timestamp createdAt;
    Timestamp updatedAt;

    // A new block with a fresh id, created and updated now.
    static BlockModel create(std::string pageId, BlockType type, const Clock &clock);
    // Takes the strings out of `value`.
    static BlockModel fromJson(json::Value &&value, const json::JsonPath &path = {});
    // Parses the stored text of a block; throws json::FormatError.
    static BlockModel fromJsonText(std::string_view text);

    // Same id, page, creation time and untouched fields; `updatedAt` becomes now.
    BlockModel copyWith(BlockChanges changes, const Clock &clock) const &;
    // The same made from this block itself, which spares a canvas's megabytes a copy.
    BlockModel copyWith(BlockChanges changes, const Clock &clock) &&;

    // Exactly the sixteen keys, in record order.
    std::string toJsonText() const;

    friend bool operator==(const BlockModel &, const BlockModel &) = default;
};

} // namespace kivora
