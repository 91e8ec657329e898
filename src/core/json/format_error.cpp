/*
 * Turns a chain of path steps into text and builds the messages of format errors.
 */
#include "json/format_error.h"

#include "json/value.h"

#include <vector>

namespace kivora::json {

std::string JsonPath::str() const
{
    // The steps link from the leaf to the root, so they are collected first and written in
    // reverse. The root alone gives an empty text; key a, index 2, key b gives a[2].b.
    std::vector<const JsonPath *> steps;
    for (const JsonPath *p = stepOrNull(); p; p = p->m_parent)
        steps.push_back(p);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const JsonPath &step = **it;
        if (step.m_index != npos) {
            out += '[';
            out += std::to_string(step.m_index);
            out += ']';
        } else {
            if (!out.empty())
                out += '.';
            out += step.m_key;
        }
    }
    return out;
}

// The base class is initialised first, so it reads path and reason before they are moved into the
// members.
FormatError::FormatError(std::string path, FormatErrorKind kind, std::string reason)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason), m_path(std::move(path)),
      m_kind(kind), m_reason(std::move(reason))
{
}

FormatError FormatError::wrongType(const JsonPath &path, const char *expected, const Value &found)
{
    return FormatError(path, FormatErrorKind::wrongType,
                       std::string("expected ") + expected + ", found " + kindName(found));
}

} // namespace kivora::json
