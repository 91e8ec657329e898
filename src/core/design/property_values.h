#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivora {

// The number a properties field submits: a finite decimal (optional sign, digits with an
// optional fraction and exponent) with blanks allowed around it. Nothing for anything else,
// including "inf", "nan", hexadecimal and numbers too large for a double.
std::optional<double> parsePropertyNumber(std::string_view text);

// The limits of the properties fields. Position has none and size only a lower one.
double clampElementSize(double v);  // at least 4
double clampStrokeWidth(double v);  // 0..20
double clampCornerRadius(double v); // 0..200
double clampFontSize(double v);     // 6..200

// A number as the fields and read-outs show it: rounded to a whole number, halves away from
// zero, never "-0", and without an integer conversion that huge stored values would overflow.
double roundForDisplay(double v);
std::string formatForDisplay(double v);

} // namespace kivora
