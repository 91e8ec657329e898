#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kivora {

// A change of a text as a field reports it: `removed` UTF-16 units at `position` replaced by
// `inserted`. Positions count UTF-16 units, as text positions are counted everywhere. A key in
// a text of megabytes is stored as the change it made, in place, instead of as the whole text
// again.
struct TextSplice {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::string inserted;
    friend bool operator==(const TextSplice &, const TextSplice &) = default;
};

// The bytes of `utf8` the change replaces, [first, second), found as applyTextSplice finds them.
std::pair<std::size_t, std::size_t> splicedBytes(std::string_view utf8, const TextSplice &splice);

// Makes the change in `utf8`, in place. A position or removal past the end stops at the end,
// and the change never splits a character: a cut inside a surrogate pair's character takes in
// the whole of it.
void applyTextSplice(std::string &utf8, const TextSplice &splice);

} // namespace kivora
