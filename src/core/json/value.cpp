/*
 * Finds and changes object members by key, and tells what type or number a value holds even while
 * it is still raw text. Lookup scans in insertion order, and both the mutable lookup and the
 * replacing insert go through the const scan, so they agree on which member a key means. Raw text
 * is classified by its first character alone and converted only when a number is asked for.
 */
#include "json/value.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace kivora::json {

const Value *Object::find(std::string_view key) const
{
    for (const auto &[k, v] : m_members)
        if (k == key)
            return &v;
    return nullptr;
}

Value *Object::find(std::string_view key)
{
    return const_cast<Value *>(std::as_const(*this).find(key));
}

void Object::set(std::string key, Value value)
{
    if (Value *existing = find(key))
        *existing = std::move(value);
    else
        m_members.emplace_back(std::move(key), std::move(value));
}

// A key already present gets a second member, which find never reaches because it stops at the
// first. Growth may move the members, so pointers from an earlier find must not be used
// afterwards.
void Object::append(std::string key, Value value)
{
    m_members.emplace_back(std::move(key), std::move(value));
}

bool Value::isBigNumber() const
{
    if (!isRaw() || asRaw().text().empty())
        return false;
    const char c = asRaw().text().front();
    return c == '-' || (c >= '0' && c <= '9');
}

double Value::asNumber() const
{
    if (isInt())
        return double(asInt());
    if (isReal())
        return asReal();
    // strtod reads what from_chars refuses as out of range, infinities and underflow to zero;
    // in the C locale, whatever the process's locale says about decimal points.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strtod needs a null-terminated string, which a slice from the middle of a document is not,
    // hence the copy.
    const std::string text(std::get<RawText>(m_data).text());
    return strtod_l(text.c_str(), nullptr, cLocale);
}

const char *kindName(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return "null";
    case Value::Kind::Bool:
        return "a boolean";
    case Value::Kind::Int:
        return "an integer";
    case Value::Kind::Real:
        return "a number";
    case Value::Kind::String:
        return "a string";
    case Value::Kind::Array:
        return "an array";
    case Value::Kind::Object:
        return "an object";
    // front() is undefined on an empty view, so empty text is answered as an object without
    // looking at it.
    case Value::Kind::Raw:
        // Compact text of any value, told apart by its first character.
        switch (value.asRaw().text().empty() ? '{' : value.asRaw().text().front()) {
        case '{':
            return "an object";
        case '[':
            return "an array";
        case '"':
            return "a string";
        case 't':
        case 'f':
            return "a boolean";
        case 'n':
            return "null";
        default:
            return "a number";
        }
    }
    return "a value";
}

} // namespace kivora::json
