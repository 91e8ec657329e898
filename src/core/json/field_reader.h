#pragma once

#include "json/format_error.h"
#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivora::json {

// Reads the members of one record object by the document's rules: a missing or null member
// takes the caller's default, a present one must have the expected JSON type, a mandatory one
// must be present. Every failure is a FormatError naming the member's path.
//
// Made from a value its caller gives up, the reader moves the strings it hands out instead of
// copying them: a large workspace's pages list hundreds of thousands of ids, and a fresh copy of
// each costs more than reading it. Such a reader reads each member once.
class FieldReader {
public:
    // Throws when `value` is not an object.
    FieldReader(const Value &value, const JsonPath &path);
    FieldReader(Value &&value, const JsonPath &path);

    // The member, or nullptr when it is missing or null.
    const Value *get(std::string_view key) const;

    std::string requiredString(std::string_view key) const;
    std::string string(std::string_view key, std::string_view fallback) const;
    std::optional<std::string> optionalString(std::string_view key) const;
    bool boolean(std::string_view key, bool fallback) const;
    std::int64_t requiredInteger(std::string_view key) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback) const;
    // The same, where an integer beyond 64 bits reads as the nearest one that fits: for a
    // number no operation uses, which must not cost its whole record.
    std::int64_t nearestInteger(std::string_view key, std::int64_t fallback) const;
    // Any JSON number, integer or not, as a real.
    double real(std::string_view key, double fallback) const;
    // The same, where a number beyond `limit` either way (1e999 reads as infinity) reads as the
    // nearest of -limit and limit: a value that can be written back as it was read.
    double realWithin(std::string_view key, double fallback, double limit) const;
    std::vector<std::string> stringList(std::string_view key) const;
    std::vector<std::int64_t> integerList(std::string_view key) const;
    // The member when it is an object; nullptr when missing or null.
    const Value *optionalObject(std::string_view key) const;

    [[noreturn]] void fail(std::string_view key, FormatErrorKind kind,
                           const std::string &reason) const;
    [[noreturn]] void failType(std::string_view key, const char *expected) const;
    const JsonPath &path() const { return m_path; }

private:
    std::string handOut(const Value &string) const;

    const Object &m_object;
    bool m_mayTake = false; // the value was given up: its strings may be moved out
    JsonPath m_path;        // a copy: callers often pass a temporary root
};

} // namespace kivora::json
