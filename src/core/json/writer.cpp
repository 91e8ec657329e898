/*
 * Turns values into compact JSON text, appended piece by piece to one output string. Writer keeps
 * a stack of flags, one for each open object or array, which decides whether a comma goes before
 * the next item; a key settles the comma for its whole member, so the value after it adds none.
 * Begin and end calls must pair up, and inside an object each value must follow its key. Trees are
 * written by recursion through the same calls that a caller can make directly.
 */
#include "json/writer.h"

#include "json/escaping.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kivora::json {

void appendEscapedString(std::string &out, std::string_view s)
{
    out += '"';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Bytes above 0x7f would be negative indexes where char is signed.
        const auto c = static_cast<unsigned char>(s[i]);
        if (!needsEscape[c])
            continue;
        // Plain bytes are copied in runs: everything before this byte goes out at once and the
        // next run starts after it, because the switch writes the byte itself in escaped form.
        out.append(s.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(s.data() + runStart, s.size() - runStart);
    out += '"';
}

void appendReal(std::string &out, double d)
{
    if (!std::isfinite(d)) {
        // JSON has no spelling for these; null is what every reader accepts.
        out += "null";
        return;
    }
    // The shortest digits that read back as `d`, then laid out the way JavaScript and Dart
    // print numbers: plain decimals for 1e-6 <= |d| < 1e21, exponent form outside.
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    (void)ec; // 40 bytes hold any double in scientific form
    const std::string_view text(buf, std::size_t(end - buf));
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    // 1234.5 arrives as 1.2345e+03, which leaves the digits 12345 here and the exponent 3 below.
    for (char c : text.substr(negative, e - negative))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // from_chars refuses a leading plus sign, so it is stepped over; a minus sign is left for it
    // to read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    exponent);

    if (negative)
        out += '-';
    const double magnitude = std::fabs(d);
    // Zero is below 1e-6 but must not take the exponent form: it falls through to give 0.0, or
    // -0.0 when its sign is set.
    if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
        return;
    }
    const int point = exponent + 1; // digits before the decimal point
    // 0.00015 has the digits 15 and point -3, so three zeros go in before the digits.
    if (point <= 0) {
        out += "0.";
        out.append(std::size_t(-point), '0');
        out += digits;
    } else if (std::size_t(point) >= digits.size()) {
        // 100.0 has the single digit 1 and point 3: two zeros pad it, and the .0 keeps it distinct
        // from the integer 100.
        out += digits;
        out.append(std::size_t(point) - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, std::size_t(point));
        out += '.';
        out.append(digits, std::size_t(point));
    }
}

void Writer::separate()
{
    // At the top level no container is open, so there is nothing to separate.
    if (m_first.empty())
        return;
    if (m_first.back())
        m_first.back() = false;
    else
        m_out += ',';
}

void Writer::beforeValue()
{
    // A value right after its key takes no comma.
    if (m_afterKey)
        m_afterKey = false;
    else
        separate();
}

void Writer::beginObject()
{
    // This must come before the push, since the comma belongs to the enclosing container's flag,
    // not to the new one's.
    beforeValue();
    m_out += '{';
    m_first.push_back(true);
}

void Writer::endObject()
{
    m_out += '}';
    m_first.pop_back();
}

void Writer::beginArray()
{
    beforeValue();
    m_out += '[';
    m_first.push_back(true);
}

void Writer::endArray()
{
    m_out += ']';
    m_first.pop_back();
}

void Writer::key(std::string_view name)
{
    separate();
    appendEscapedString(m_out, name);
    m_out += ':';
    // Tells beforeValue to skip its separator once; otherwise the flag just cleared would put a
    // comma between the colon and the value.
    m_afterKey = true;
}

void Writer::null()
{
    beforeValue();
    m_out += "null";
}

void Writer::boolean(bool b)
{
    beforeValue();
    m_out += b ? "true" : "false";
}

void Writer::integer(std::int64_t i)
{
    beforeValue();
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run
    // out of room.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, i);
    (void)ec;
    m_out.append(buf, end);
}

void Writer::real(double d)
{
    beforeValue();
    appendReal(m_out, d);
}

void Writer::string(std::string_view s)
{
    beforeValue();
    appendEscapedString(m_out, s);
}

// The text goes out unchecked, so it must be exactly one complete JSON value; empty text would
// leave a key with nothing after its colon.
void Writer::raw(std::string_view json)
{
    beforeValue();
    m_out += json;
}

void Writer::stringList(const std::vector<std::string> &list)
{
    beginArray();
    for (const auto &s : list)
        string(s);
    endArray();
}

void Writer::value(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Null:
        return null();
    case Value::Kind::Bool:
        return boolean(v.asBool());
    case Value::Kind::Int:
        return integer(v.asInt());
    case Value::Kind::Real:
        return real(v.asReal());
    case Value::Kind::String:
        return string(v.asString());
    case Value::Kind::Raw:
        return raw(v.asRaw().text());
    case Value::Kind::Array:
        beginArray();
        for (const auto &item : v.asArray())
            value(item);
        return endArray();
    case Value::Kind::Object:
        return object(v.asObject());
    }
}

void Writer::object(const Object &o)
{
    beginObject();
    for (const auto &[k, item] : o) {
        key(k);
        value(item);
    }
    endObject();
}

std::string toText(const Value &v)
{
    std::string out;
    Writer(out).value(v);
    return out;
}

} // namespace kivora::json
