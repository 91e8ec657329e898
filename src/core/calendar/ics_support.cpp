/*
 * Checks text before it is used: a zone name on its way to libical's lookup, and a date key on its
 * way to becoming a LocalDate. Both functions answer bad input with an empty result instead of
 * throwing.
 */
#include "calendar/ics_support.h"

#include <charconv>
#include <string>

namespace kivora::ics {

icaltimezone *zoneNamed(std::string_view name)
{
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/')
        return nullptr;
    std::size_t partStart = 0;
    // Running i one past the end closes the last part as if a slash followed, so "Asia/Seoul" is
    // checked as "Asia" and "Seoul".
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            const std::string_view part = name.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..")
                return nullptr;
            partStart = i + 1;
            continue;
        }
        const char c = name[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+';
        if (!allowed)
            return nullptr;
    }
    return icaltimezone_get_builtin_timezone(std::string(name).c_str());
}

std::optional<LocalDate> dateOfKey(std::string_view key)
{
    if (key.size() != 10 || key[4] != '-' || key[7] != '-')
        return std::nullopt;
    LocalDate date;
    const auto number = [&](std::size_t at, std::size_t length, int &out) {
        const char *first = key.data() + at;
        // from_chars may stop early, as at "1x", so the end must be reached for the field to
        // count.
        const auto [end, error] = std::from_chars(first, first + length, out);
        return error == std::errc() && end == first + length;
    };
    if (!number(0, 4, date.year) || !number(5, 2, date.month) || !number(8, 2, date.day))
        return std::nullopt;
    // Digits alone would let 2023-02-30 through.
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

} // namespace kivora::ics
