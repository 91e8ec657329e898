/*
 * Finds, converts and checks JSON number tokens. numberEnd applies the grammar; numberValue and
 * isWrittenForm rely on it and expect exactly one whole token.
 */
#include "json/number.h"

#include "json/writer.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace kivora::json {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isInteger(std::string_view token)
{
    return token.find_first_of(".eE") == std::string_view::npos;
}

} // namespace

// Stops at the first character that cannot continue the number and leaves it to the caller: for 01
// the end is 1, just after the zero.
std::size_t numberEnd(std::string_view text, std::size_t at)
{
    constexpr std::size_t npos = std::string_view::npos;
    // Moves `at` itself over the digits and tells whether there was at least one, so "1." and "1e"
    // fail.
    auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        return at > start;
    };
    if (at < text.size() && text[at] == '-')
        ++at;
    if (at < text.size() && text[at] == '0')
        ++at;
    else if (!digits())
        return npos;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits())
            return npos;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!digits())
            return npos;
    }
    return at;
}

Value numberValue(std::string_view token)
{
    const char *const first = token.data();
    const char *const last = token.data() + token.size();
    if (isInteger(token)) {
        std::int64_t i = 0;
        if (std::from_chars(first, last, i).ec == std::errc())
            return Value(i);
    } else {
        double d = 0;
        if (std::from_chars(first, last, d).ec == std::errc())
            return Value(d);
    }
    // Reached when from_chars reports a number out of range; an integer too large is not tried as
    // a double, which could lose digits.
    return Value(RawText(std::string(token)));
}

bool isWrittenForm(std::string_view token)
{
    const Value v = numberValue(token);
    if (v.isInt())
        return token != "-0"; // the only integer the grammar allows in two spellings
    if (v.isReal()) {
        std::string written;
        appendReal(written, v.asReal());
        return written == token;
    }
    // What is left is kept as its own text, so it is written back the same.
    return true;
}

} // namespace kivora::json
