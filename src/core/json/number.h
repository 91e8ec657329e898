#pragma once

#include "json/value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kivora::json {

// The end of the JSON number that starts at `at`, by the strict grammar
// (-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?), or std::string_view::npos.
std::size_t numberEnd(std::string_view text, std::size_t at);

// The value of a number token: an integer when it is written without fraction or exponent and
// fits int64, else a real when a double holds it; a number beyond both (2^64, 1e400) is kept
// as it is written, as RawText, so it survives a read and a write unchanged.
Value numberValue(std::string_view token);

// Whether the Writer writes `token`'s value exactly as `token`: the test of the compact form.
bool isWrittenForm(std::string_view token);

} // namespace kivora::json
