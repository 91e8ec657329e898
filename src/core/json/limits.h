#pragma once

#include <cstddef>

namespace kivora::json {

// Arrays and objects nested deeper than this are refused by every reader and by the compact-form
// check, so hostile input fails cleanly instead of exhausting the stack. No document of the app
// comes near it: a workspace is five levels deep, a block three.
inline constexpr std::size_t maxNestingDepth = 512;

} // namespace kivora::json
