#pragma once

// Reading helpers shared by the record readers of this folder.

#include "models/timestamp.h"
#include "json/field_reader.h"

#include <optional>

namespace kivora::detail {

inline std::optional<Timestamp> optionalTimestamp(const json::FieldReader &r, std::string_view key)
{
    const std::optional<std::string> text = r.optionalString(key);
    if (!text)
        return std::nullopt;
    if (auto t = parseTimestamp(*text))
        return t;
    r.fail(key, json::FormatErrorKind::badDateTime, "not a date-time: \"" + *text + "\"");
}

inline Timestamp requiredTimestamp(const json::FieldReader &r, std::string_view key)
{
    if (auto t = optionalTimestamp(r, key))
        return *t;
    r.fail(key, json::FormatErrorKind::missing, "missing");
}

// Enumerations are matched by name; anything else (a missing key, a number) is not an error
// but reads as the fallback, so files from newer versions still open.
template <class E, class FromName>
E enumeration(const json::FieldReader &r, std::string_view key, FromName fromName, E fallback)
{
    const json::Value *v = r.get(key);
    return v && v->isString() ? fromName(v->asString()) : fallback;
}

} // namespace kivora::detail
