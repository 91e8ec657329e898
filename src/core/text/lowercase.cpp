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

namespace {

// Lowers `utf8` onto the end of `out`. Most text is ASCII, Hangul and emoji, whose only change
// is the ASCII letters. A character with a simple lower-case mapping is the only kind the full
// mapping can change (its special and context rules, like "İ" and the final sigma, all start
// from such a character), so text without one is lowered here byte by byte, and any other text
// goes through ICU whole.
void appendLowerCasePiece(std::string_view utf8, std::string &out)
{
    const std::size_t start = out.size();
    // The fast path never changes the length, so it writes into place.
    out.resize(start + utf8.size());
    char *dest = out.data() + start;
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
        const int32_t first = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0 || u_tolower(c) != c) {
            out.resize(start);
            std::string lowered;
            fullLowerCase(utf8, lowered);
            out += lowered;
            return;
        }
        std::copy(utf8.data() + first, utf8.data() + i, dest + first);
    }
}

// The end of the piece of `utf8` that starts at `from`: about `size` bytes, cut after an ASCII
// blank where there is one, which no case rule looks across (the final sigma looks at the
// letters around it, and a blank ends that), else between two characters.
std::size_t pieceEnd(std::string_view utf8, std::size_t from, std::size_t size)
{
    if (utf8.size() - from <= size)
        return utf8.size();
    std::size_t end = from + size;
    for (std::size_t at = end; at > from + size / 2; --at)
        if (utf8[at - 1] == ' ' || utf8[at - 1] == '\n' || utf8[at - 1] == '\t')
            return at;
    while (end > from && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

} // namespace

void appendLowerCase(std::string_view utf8, std::string &out)
{
    // Grown by doubling, not to the exact size: a cache appends block after block.
    if (out.capacity() - out.size() < utf8.size())
        out.reserve(std::max(out.size() + utf8.size(), 2 * out.capacity()));
    // In pieces, so a text of hundreds of megabytes that needs ICU never holds copies of all of
    // itself in UTF-16 beside it.
    constexpr std::size_t pieceSize = std::size_t(1) << 20;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t end = pieceEnd(utf8, at, pieceSize);
        appendLowerCasePiece(utf8.substr(at, end - at), out);
        at = end;
    }
}

void toLowerCase(std::string_view utf8, std::string &out)
{
    out.clear();
    appendLowerCase(utf8, out);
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
