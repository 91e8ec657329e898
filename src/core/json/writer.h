#pragma once

#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora::json {

// Writes compact JSON text into a string, placing the commas itself. Numbers follow the
// document's convention: integers as integers, reals in shortest round-trip form with ".0"
// when whole (100.0), exponent form outside 1e-6 <= |x| < 1e21 (1e+21, 1.5e-7).
class Writer {
public:
    explicit Writer(std::string &out) : m_out(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void null();
    void boolean(bool b);
    void integer(std::int64_t i);
    void real(double d);
    void string(std::string_view s);
    void optionalString(const std::optional<std::string> &s) { s ? string(*s) : null(); }
    // Text that is already compact JSON, written as it is.
    void raw(std::string_view json);
    void value(const Value &v);
    void object(const Object &o);
    void stringList(const std::vector<std::string> &list);

private:
    void separate();
    void beforeValue();
    std::string &m_out;
    bool m_afterKey = false;
    std::vector<bool> m_first; // one entry per open container: no member written yet
};

std::string toText(const Value &v);
void appendEscapedString(std::string &out, std::string_view s);
void appendReal(std::string &out, double d);

} // namespace kivora::json
