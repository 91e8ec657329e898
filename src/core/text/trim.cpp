#include "text/trim.h"

#include <cstddef>

namespace kivora {

namespace {

bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Decodes the code point starting at `i`; `length` receives its byte count. Malformed bytes
// decode as U+FFFD, which is no white space, so trimming stops there.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t &length)
{
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80           ? 1
                          : (b >> 5) == 0x6  ? 2
                          : (b >> 4) == 0xE  ? 3
                          : (b >> 3) == 0x1E ? 4
                                             : 0;
    if (n == 0 || i + n > s.size()) {
        length = 1;
        return 0xFFFD;
    }
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    length = n;
    return c;
}

// The start of the code point that ends at byte `end` (exclusive).
std::size_t startBefore(std::string_view s, std::size_t end)
{
    std::size_t i = end - 1;
    while (i > 0 && end - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

} // namespace

std::string_view trimWhitespace(std::string_view s)
{
    std::size_t begin = 0, length = 0;
    while (begin < s.size() && isWhiteSpace(decodeAt(s, begin, length)))
        begin += length;
    std::size_t end = s.size();
    while (end > begin) {
        const std::size_t start = startBefore(s, end);
        if (decodeAt(s, start, length) != U'\uFFFD' && start + length == end &&
            isWhiteSpace(decodeAt(s, start, length)))
            end = start;
        else
            break;
    }
    return s.substr(begin, end - begin);
}

} // namespace kivora
