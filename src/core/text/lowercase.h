#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kivora {

// Lower case by the Unicode rules alone, with no language's special cases: "İ" becomes
// "i̇" (two code units), a final "Σ" becomes "ς", Hangul is unchanged. Malformed UTF-8 input
// reads as U+FFFD.
std::string toLowerCase(std::string_view utf8);
// The same into `out`, replacing its contents, so a loop can reuse one buffer.
void toLowerCase(std::string_view utf8, std::string &out);
// The same onto the end of `out`, in pieces, so lowering a text of any size takes little memory
// beyond the result.
void appendLowerCase(std::string_view utf8, std::string &out);
std::u16string toLowerCase(std::u16string_view utf16);

// Malformed input (bytes that are no UTF-8, lone surrogates) becomes U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// The length of UTF-8 text in UTF-16 code units, the unit in which text positions are
// counted elsewhere. A malformed byte counts as one unit, as U+FFFD would.
std::size_t utf16Length(std::string_view utf8);

// The byte offset in `utf8` where UTF-16 position `units` falls, never inside a UTF-8
// sequence: a position between the two halves of a surrogate pair is moved to the start
// (`roundUp` false) or to the end (`roundUp` true) of its character. Clamped to the length.
std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t units, bool roundUp);

} // namespace kivora
