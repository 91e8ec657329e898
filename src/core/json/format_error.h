#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivora::json {

// The place of a value in a document, written as the user would look for it:
// pages.page_x.createdAt, rootPageIds[2]. Each step refers to its parent step, so a path is
// built on the stack while a reader descends and turned into text only for an error; the
// parent must outlive it. The root is never referred to, so `JsonPath().key("x")` is safe.
class JsonPath {
public:
    JsonPath() = default;
    JsonPath key(std::string_view name) const { return JsonPath(stepOrNull(), name, npos); }
    JsonPath index(std::size_t i) const { return JsonPath(stepOrNull(), {}, i); }
    std::string str() const;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    JsonPath(const JsonPath *parent, std::string_view key, std::size_t index)
        : m_parent(parent), m_key(key), m_index(index), m_isStep(true)
    {
    }
    const JsonPath *stepOrNull() const { return m_isStep ? this : nullptr; }
    const JsonPath *m_parent = nullptr;
    std::string_view m_key;
    std::size_t m_index = npos;
    bool m_isStep = false;
};

class Value;

// What is wrong with data that cannot be read; the app chooses its words for the user by it.
enum class FormatErrorKind {
    notJson,     // the text is not one whole JSON value
    tooDeep,     // nested deeper than any reader follows
    wrongType,   // a value of another JSON type than the record needs
    missing,     // a value the record cannot do without is missing or null
    badDateTime, // a string that is no date-time
    outOfRange,  // a number the record cannot hold
    notUtf8,     // the bytes are not UTF-8 text
};

// Where in a text a fault is: its line and its column in characters, both from 1.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
    friend bool operator==(const TextPosition &, const TextPosition &) = default;
};

// Stored or imported data that cannot be read. `path()` names the bad value (empty for the
// document as a whole), `kind()` says what is wrong with it and `reason()` says it in English,
// for logs and the command line.
class FormatError : public std::runtime_error {
public:
    FormatError(std::string path, FormatErrorKind kind, std::string reason);
    FormatError(const JsonPath &path, FormatErrorKind kind, std::string reason)
        : FormatError(path.str(), kind, std::move(reason))
    {
    }
    // "expected an array, found a string".
    static FormatError wrongType(const JsonPath &path, const char *expected, const Value &found);

    const std::string &path() const { return m_path; }
    FormatErrorKind kind() const { return m_kind; }
    const std::string &reason() const { return m_reason; }
    // Where the reader of a text found the fault; none for a fault of a value's meaning.
    const std::optional<TextPosition> &position() const { return m_position; }
    FormatError &at(TextPosition position)
    {
        m_position = position;
        return *this;
    }

private:
    std::string m_path;
    FormatErrorKind m_kind;
    std::string m_reason;
    std::optional<TextPosition> m_position;
};

} // namespace kivora::json
