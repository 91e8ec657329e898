#include "text/lowercase.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace kivora {

namespace {

constexpr UChar32 replacementCharacter = 0xFFFD;

// ICU's lengths are int32_t: longer text cannot be case-mapped in one call.
int32_t checkedLength(std::size_t n)
{
    if (n > std::size_t(std::numeric_limits<int32_t>::max() / 4))
        throw std::length_error("text too long to change its case");
    return int32_t(n);
}

// Runs an ICU function of the usual preflight shape into `out`, growing it once if needed.
template <class Char, class Call> void fillFromIcu(std::basic_string<Char> &out, Call call)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = call(out.data(), int32_t(out.size()), status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(std::size_t(length));
        status = U_ZERO_ERROR;
        length = call(out.data(), int32_t(out.size()), status);
    }
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("case mapping failed: ") + u_errorName(status));
    out.resize(std::size_t(length));
}

void fullLowerCase(std::string_view utf8, std::string &out)
{
    const std::u16string lowered = toLowerCase(toUtf16(utf8));
    out = toUtf8(lowered);
}

} // namespace

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out(utf8.size(), u'\0');
    fillFromIcu(out, [&](char16_t *dest, int32_t capacity, UErrorCode &status) {
        int32_t length = 0;
        u_strFromUTF8WithSub(dest, capacity, &length, utf8.data(), checkedLength(utf8.size()),
                             replacementCharacter, nullptr, &status);
        return length;
    });
    return out;
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out(utf16.size() * 3, '\0');
    fillFromIcu(out, [&](char *dest, int32_t capacity, UErrorCode &status) {
        int32_t length = 0;
        u_strToUTF8WithSub(dest, capacity, &length, utf16.data(), checkedLength(utf16.size()),
                           replacementCharacter, nullptr, &status);
        return length;
    });
    return out;
}

std::u16string toLowerCase(std::u16string_view utf16)
{
    std::u16string out(utf16.size(), u'\0');
    fillFromIcu(out, [&](char16_t *dest, int32_t capacity, UErrorCode &status) {
        // The root locale "": no Turkish, Lithuanian or other language rules.
        return u_strToLower(dest, capacity, utf16.data(), checkedLength(utf16.size()), "", &status);
    });
    return out;
}

void toLowerCase(std::string_view utf8, std::string &out)
{
    // Searching lowers every title and block: most text is ASCII, Hangul and emoji, whose
    // only change is the ASCII letters. A character with a simple lower-case mapping is the
    // only kind the full mapping can change (its special and context rules, like "İ" and the
    // final sigma, all start from such a character), so text without one is lowered here
    // byte by byte, and any other text goes through ICU whole.
    // The fast path never changes the length, so it writes into place.
    out.resize(utf8.size());
    char *dest = out.data();
    const auto *bytes = reinterpret_cast<const uint8_t *>(utf8.data());
    const int32_t length = checkedLength(utf8.size());
    int32_t i = 0;
    while (i < length) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            dest[i] = b >= 'A' && b <= 'Z' ? char(b + ('a' - 'A')) : char(b);
            ++i;
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || u_tolower(c) != c) {
            fullLowerCase(utf8, out);
            return;
        }
        std::copy(utf8.data() + start, utf8.data() + i, dest + start);
    }
}

std::string toLowerCase(std::string_view utf8)
{
    std::string out;
    toLowerCase(utf8, out);
    return out;
}

std::size_t utf16Length(std::string_view utf8)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(utf8.data());
    const int32_t length = checkedLength(utf8.size());
    std::size_t units = 0;
    int32_t i = 0;
    while (i < length) {
        // Runs of ASCII eight bytes at a time: the hidden part of a long text is counted when
        // it is opened, and that may be tens of megabytes.
        if (length - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080) == 0) {
                i += 8;
                units += 8;
                continue;
            }
        }
        if (bytes[i] < 0x80) {
            ++i;
            ++units;
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        units += c > 0xFFFF ? 2 : 1;
    }
    return units;
}

std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t units, bool roundUp)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(utf8.data());
    const int32_t length = checkedLength(utf8.size());
    std::size_t counted = 0;
    int32_t i = 0;
    while (i < length && counted < units) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        counted += c > 0xFFFF ? 2 : 1;
        if (counted > units) // the position splits a surrogate pair
            return std::size_t(roundUp ? i : start);
    }
    return std::size_t(i);
}

} // namespace kivora
