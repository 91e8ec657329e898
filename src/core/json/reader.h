#pragma once

#include "json/value.h"

#include <string_view>

namespace kivora::json {

struct ParseOptions {
    // When set, every member of the top-level object member with this name is kept as its
    // compact text (RawText) instead of a tree: the workspace's blocks are parsed only on use.
    std::string_view rawMembersOf;
};

// Objects nested deeper than this are refused, so hostile input fails cleanly.
inline constexpr std::size_t maxNestingDepth = 512;

// Parses one whole JSON text (UTF-8; trailing content is an error). Duplicate keys: the last
// value wins, at the position of the first. Throws FormatError with an empty path.
Value parse(std::string_view text, const ParseOptions &options = {});

} // namespace kivora::json
