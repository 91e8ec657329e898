#include "text/text_splice.h"

#include "text/lowercase.h"

#include <string_view>

namespace kivora {

std::pair<std::size_t, std::size_t> splicedBytes(std::string_view text, const TextSplice &splice)
{
    // Both ends are found by counting from the start: a change is near where the field shows
    // text, which is the start of a text of megabytes.
    const std::size_t from = utf8OffsetOfUtf16(text, splice.position, false);
    if (splice.removed == 0)
        return {from, from};
    const std::size_t before = utf16Length(text.substr(0, from)); // <= position
    return {from, from + utf8OffsetOfUtf16(text.substr(from),
                                           splice.position + splice.removed - before, true)};
}

void applyTextSplice(std::string &utf8, const TextSplice &splice)
{
    const auto [from, to] = splicedBytes(utf8, splice);
    // Grown with room to spare: grown to the exact size, a text of megabytes would be copied
    // whole on every key that lengthens it.
    const std::size_t size = utf8.size() - (to - from) + splice.inserted.size();
    if (size > utf8.capacity())
        utf8.reserve(size + size / 8 + 64);
    utf8.replace(from, to - from, splice.inserted);
}

} // namespace kivora
