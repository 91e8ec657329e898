#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivora::json {

// True when `text` is one JSON value written exactly as the Writer writes it: compact, the
// Writer's escapes only, numbers in their written form, no repeated keys, at most `maxDepth`
// levels deep. Such text can be kept as it is instead of being parsed and written again.
// `text` must be valid UTF-8 (the caller's parser checked it); everything else is checked here,
// so a `true` also means the text is valid JSON.
bool isCanonicalCompact(std::string_view text, std::size_t maxDepth);

// The decoded string value of the top-level member `key` of an object in that compact form,
// found without parsing the rest: nothing when `object` is not such an object, or the member is
// missing or not a string.
std::optional<std::string> compactStringMember(std::string_view object, std::string_view key);
// The same member as it stands in the text, its quotes and escapes included: a string without a
// backslash in it needs no decoding, which spares a copy of a text of any size.
std::optional<std::string_view> compactStringMemberText(std::string_view object,
                                                        std::string_view key);
// Decodes a string in the Writer's form (its quotes included).
std::string decodeCompactString(std::string_view quoted);
// The same, handed out in pieces of whole characters, about `pieceSize` bytes each and cut after
// a blank where one is near: for a reader that needs the text once, in order, and must not hold
// a decoded copy of all of it. `take` may take the piece's string.
void decodeCompactStringInPieces(std::string_view quoted, std::size_t pieceSize,
                                 const std::function<void(std::string &piece)> &take);

// The end of the canonical value that starts at `from` in `text`, or std::string_view::npos
// when no canonical value starts there.
std::size_t canonicalValueEnd(std::string_view text, std::size_t from, std::size_t maxDepth);

} // namespace kivora::json
