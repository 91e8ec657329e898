#pragma once

#include <cstddef>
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

// The end of the canonical value that starts at `from` in `text`, or std::string_view::npos
// when no canonical value starts there.
std::size_t canonicalValueEnd(std::string_view text, std::size_t from, std::size_t maxDepth);

} // namespace kivora::json
