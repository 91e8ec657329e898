#include "design/property_values.h"

#include "text/trim.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kivora {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips a run of digits; returns how many there were.
std::size_t skipDigits(std::string_view s, std::size_t &i)
{
    const std::size_t start = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i - start;
}

// Whether `s` is exactly [+-] (digits [. digits] | . digits) [(e|E) [+-] digits]. Checked
// here rather than left to from_chars, which also takes "inf", "nan" and hexadecimal forms.
bool isDecimalNumber(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = skipDigits(s, i);
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits += skipDigits(s, i);
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (skipDigits(s, i) == 0)
            return false;
    }
    return i == s.size();
}

} // namespace

std::optional<double> parsePropertyNumber(std::string_view text)
{
    std::string_view s = trimWhitespace(text);
    if (!isDecimalNumber(s))
        return std::nullopt;
    if (s.front() == '+')
        s.remove_prefix(1); // from_chars takes a minus sign only
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double clampElementSize(double v)
{
    return std::max(v, 4.0);
}

double clampStrokeWidth(double v)
{
    return std::clamp(v, 0.0, 20.0);
}

double clampCornerRadius(double v)
{
    return std::clamp(v, 0.0, 200.0);
}

double clampFontSize(double v)
{
    return std::clamp(v, 6.0, 200.0);
}

double roundForDisplay(double v)
{
    // std::round takes halves away from zero; adding 0.0 turns -0 into 0.
    return std::round(v) + 0.0;
}

std::string formatForDisplay(double v)
{
    if (!std::isfinite(v))
        return "0";
    // A whole number up to 309 digits long, written without passing through an integer type.
    char buf[330];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, roundForDisplay(v), std::chars_format::fixed, 0);
    if (ec != std::errc())
        return "0";
    return std::string(buf, end);
}

} // namespace kivora
