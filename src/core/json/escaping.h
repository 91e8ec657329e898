#pragma once

#include <array>

namespace kivora::json {

// True for the bytes that cannot stand in a JSON string as they are: the writer escapes them
// and the compact-form check stops at them.
inline constexpr std::array<bool, 256> needsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

} // namespace kivora::json
