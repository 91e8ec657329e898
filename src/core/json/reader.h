#pragma once

#include "json/limits.h"
#include "json/value.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace kivora::json {

struct ParseOptions {
    // When set, the members of the top-level object member with this name are not put into the
    // result (which keeps that member as an empty object) but handed to `onRawMembers` at once,
    // in document order, each as its compact text: the workspace's blocks are parsed only on
    // use, and a large map is spared a second copy. Repeated keys are included; the receiver
    // decides which one wins, and whether a member that is no object is an error. When the
    // whole document is in the compact form the Writer writes (as the app's own documents
    // are), the texts are slices of the parsed text (see RawText for their lifetime).
    std::string_view rawMembersOf;
    using RawMembers = std::vector<std::pair<std::string_view, RawText>>;
    std::function<void(RawMembers members)> onRawMembers = {};
};

// Parses one whole JSON text (UTF-8; trailing content is an error). Duplicate keys: the last
// value wins, at the position of the first. Throws FormatError with an empty path.
Value parse(std::string_view text, const ParseOptions &options = {});

} // namespace kivora::json
