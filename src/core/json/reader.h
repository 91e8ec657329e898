#pragma once

#include "json/value.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace kivora::json {

struct ParseOptions {
    // When set, every object member of the top-level object member with this name is kept as
    // its compact text (RawText) instead of a tree: the workspace's blocks are parsed only on
    // use. When the whole document is in the compact form the Writer writes (as the app's own
    // documents are), they are slices of the parsed text, which must then outlive the result;
    // otherwise each is rewritten into a RawText of its own.
    std::string_view rawMembersOf;
    // When set, those objects are handed to this function at once, in document order, instead
    // of being put into the result (which keeps only the map's other members); repeated keys
    // are included and the receiver decides which one wins. Spares a large map a second copy.
    using RawMembers = std::vector<std::pair<std::string_view, RawText>>;
    std::function<void(RawMembers members)> onRawMembers = {};
};

// Objects nested deeper than this are refused, so hostile input fails cleanly.
inline constexpr std::size_t maxNestingDepth = 512;

// Parses one whole JSON text (UTF-8; trailing content is an error). Duplicate keys: the last
// value wins, at the position of the first. Throws FormatError with an empty path.
Value parse(std::string_view text, const ParseOptions &options = {});

} // namespace kivora::json
