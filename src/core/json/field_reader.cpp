/*
 * Reads typed members out of one parsed JSON object and turns a mismatch into a FormatError that
 * carries the member's path. The readers look a member up through get, which makes null the same
 * as missing, then take the fallback or check the type. Strings leave through handOut, which moves
 * or copies them depending on how the reader was made. The reader refers to the object and does
 * not copy it, so the value it was made from must outlive it.
 */
#include "json/field_reader.h"

#include <algorithm>
#include <limits>

namespace kivora::json {

namespace {

// Called from the initialiser lists because m_object is a reference: it has to be bound to a real
// object before a constructor body could test anything.
const Object &requireObject(const Value &value, const JsonPath &path)
{
    if (!value.isObject())
        throw FormatError::wrongType(path, "an object", value);
    return value.asObject();
}

} // namespace

FieldReader::FieldReader(const Value &value, const JsonPath &path)
    : m_object(requireObject(value, path)), m_path(path)
{
}

// Nothing is moved here. m_object still refers into the caller's value, which must stay alive; its
// strings leave one by one as they are handed out.
FieldReader::FieldReader(Value &&value, const JsonPath &path)
    : m_object(requireObject(value, path)), m_mayTake(true), m_path(path)
{
}

std::string FieldReader::handOut(const Value &string) const
{
    // The value was given up by its owner, so it is not const itself, only seen through the
    // object a reader of either kind keeps.
    return m_mayTake ? std::move(const_cast<Value &>(string).asString()) : string.asString();
}

const Value *FieldReader::get(std::string_view key) const
{
    const Value *v = m_object.find(key);
    return v && !v->isNull() ? v : nullptr;
}

void FieldReader::fail(std::string_view key, FormatErrorKind kind, const std::string &reason) const
{
    // The step made by key() points to m_path and is turned into text by the constructor, before
    // the temporary ends.
    throw FormatError(m_path.key(key), kind, reason);
}

void FieldReader::failType(std::string_view key, const char *expected) const
{
    // Uses find and not get, so a member that is present but null is reported by its own value.
    const Value *v = m_object.find(key);
    throw FormatError::wrongType(m_path.key(key), expected, v ? *v : Value());
}

std::string FieldReader::requiredString(std::string_view key) const
{
    const Value *v = get(key);
    if (!v)
        fail(key, FormatErrorKind::missing, "missing");
    if (!v->isString())
        failType(key, "a string");
    return handOut(*v);
}

std::string FieldReader::string(std::string_view key, std::string_view fallback) const
{
    const Value *v = get(key);
    if (!v)
        return std::string(fallback);
    if (!v->isString())
        failType(key, "a string");
    return handOut(*v);
}

std::optional<std::string> FieldReader::optionalString(std::string_view key) const
{
    const Value *v = get(key);
    if (!v)
        return std::nullopt;
    if (!v->isString())
        failType(key, "a string");
    return handOut(*v);
}

bool FieldReader::boolean(std::string_view key, bool fallback) const
{
    const Value *v = get(key);
    if (!v)
        return fallback;
    if (!v->isBool())
        failType(key, "a boolean");
    return v->asBool();
}

std::int64_t FieldReader::requiredInteger(std::string_view key) const
{
    const Value *v = get(key);
    if (!v)
        fail(key, FormatErrorKind::missing, "missing");
    // Tested before isInt, so that a number which is merely too large is reported as out of range
    // and not as a wrong type.
    if (v->isBigNumber())
        fail(key, FormatErrorKind::outOfRange, "a number beyond 64-bit integers");
    if (!v->isInt())
        failType(key, "an integer");
    return v->asInt();
}

std::int64_t FieldReader::integer(std::string_view key, std::int64_t fallback) const
{
    // The fallback covers only a missing or null member; one of a wrong type still throws.
    return get(key) ? requiredInteger(key) : fallback;
}

std::int64_t FieldReader::nearestInteger(std::string_view key, std::int64_t fallback) const
{
    const Value *v = get(key);
    // 99999999999999999999 becomes 9223372036854775807, and its negative the lowest int64.
    // Anything else takes the ordinary path, wrong types included.
    if (v && v->isBigNumber())
        return v->asNumber() < 0 ? std::numeric_limits<std::int64_t>::min()
                                 : std::numeric_limits<std::int64_t>::max();
    return integer(key, fallback);
}

double FieldReader::real(std::string_view key, double fallback) const
{
    const Value *v = get(key);
    if (!v)
        return fallback;
    if (!v->isNumber())
        failType(key, "a number");
    return v->asNumber();
}

double FieldReader::realWithin(std::string_view key, double fallback, double limit) const
{
    // The fallback is clamped too. limit must not be negative, as std::clamp needs its lower bound
    // not above its upper one. With a limit of 1e7, 1e999 reads as infinity and comes out as 1e7.
    return std::clamp(real(key, fallback), -limit, limit);
}

std::vector<std::string> FieldReader::stringList(std::string_view key) const
{
    const Value *v = get(key);
    if (!v)
        return {};
    if (!v->isArray())
        failType(key, "an array");
    std::vector<std::string> out;
    out.reserve(v->asArray().size());
    // A named local, because every index step made from it keeps a pointer to it.
    const JsonPath listPath = m_path.key(key);
    for (const Value &item : v->asArray()) {
        // Each earlier item added one entry, so out.size() is the index of this one. A null item
        // is not treated as missing here: it throws.
        if (!item.isString())
            throw FormatError::wrongType(listPath.index(out.size()), "a string", item);
        out.push_back(handOut(item));
    }
    return out;
}

std::vector<std::int64_t> FieldReader::integerList(std::string_view key) const
{
    const Value *v = get(key);
    if (!v)
        return {};
    if (!v->isArray())
        failType(key, "an array");
    std::vector<std::int64_t> out;
    out.reserve(v->asArray().size());
    const JsonPath listPath = m_path.key(key);
    for (const Value &item : v->asArray()) {
        if (item.isBigNumber())
            throw FormatError(listPath.index(out.size()), FormatErrorKind::outOfRange,
                              "a number beyond 64-bit integers");
        if (!item.isInt())
            throw FormatError::wrongType(listPath.index(out.size()), "an integer", item);
        out.push_back(item.asInt());
    }
    return out;
}

const Value *FieldReader::optionalObject(std::string_view key) const
{
    const Value *v = get(key);
    if (v && !v->isObject())
        failType(key, "an object");
    return v;
}

} // namespace kivora::json
