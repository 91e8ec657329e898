#pragma once

#include <string>
#include <string_view>

namespace kivora {

// `prefix` followed by the 32 lowercase hex digits of a random version-4 UUID (no hyphens),
// from the kernel's cryptographically secure source.
std::string newId(std::string_view prefix);

} // namespace kivora
