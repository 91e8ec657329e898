#pragma once

#include <cstddef>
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

// Stored or imported data that cannot be read. `path()` names the bad value (empty for the
// document as a whole), `reason()` says what is wrong with it.
class FormatError : public std::runtime_error {
public:
    FormatError(std::string path, std::string reason);
    FormatError(const JsonPath &path, std::string reason)
        : FormatError(path.str(), std::move(reason))
    {
    }
    const std::string &path() const { return m_path; }
    const std::string &reason() const { return m_reason; }

private:
    std::string m_path;
    std::string m_reason;
};

} // namespace kivora::json
