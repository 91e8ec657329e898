#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivora {

// The CSS colour keywords, which RFC 7986 names as the values of an iCalendar COLOR.

// The keyword of the CSS colour nearest to `rgb` (0xRRGGBB).
std::string_view nearestCssColorName(std::uint32_t rgb);
// The colour of a keyword, in any case; nothing for a word CSS does not know.
std::optional<std::uint32_t> cssColorValue(std::string_view name);
// How far apart two colours look: the "redmean" weighting of RGB, which tracks the eye far
// better than plain RGB distance for the price of a few multiplications.
double colorDistance(std::uint32_t a, std::uint32_t b);

} // namespace kivora
