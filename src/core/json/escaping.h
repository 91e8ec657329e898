#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte at or after `at` that needs an escape, or the end. The long runs of plain text
// in block texts are the hot loop of reading a workspace: sixteen bytes are tested at a time
// where the processor allows (SSE2 is part of every x86-64).
inline std::size_t skipPlainText(std::string_view text, std::size_t at)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (at + 16 <= text.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + at));
        // A byte is a control character when max(byte, 0x1F) is 0x1F (unsigned).
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0)
            return at + std::size_t(__builtin_ctz(unsigned(mask)));
        at += 16;
    }
#endif
    while (at < text.size() && !needsEscape[static_cast<unsigned char>(text[at])])
        ++at;
    return at;
}

} // namespace kivora::json
