#pragma once

#include <string_view>

namespace kivora {

// `s` without the white space at either end, where white space is every Unicode White_Space
// character and the byte-order mark: an ideographic space (U+3000) typed with a Korean input
// method counts as well as an ASCII blank. `s` must be UTF-8.
std::string_view trimWhitespace(std::string_view s);

} // namespace kivora
