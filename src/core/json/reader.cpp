#include "json/reader.h"

#include "json/format_error.h"
#include "json/writer.h"

#include <simdjson.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace kivora::json {

namespace dom = simdjson::dom;

namespace {

// Objects up to this size are checked for repeated keys by comparing pairs; larger ones
// (the workspace's page and block maps) through a hash table.
constexpr std::size_t smallObject = 16;

Value convert(dom::element e);

Value number(dom::element e)
{
    switch (e.type()) {
    case dom::element_type::INT64:
        return Value(std::int64_t(e.get_int64().value_unsafe()));
    case dom::element_type::UINT64: {
        // Beyond int64 only a real can hold it, as every JavaScript reader would do.
        return Value(double(e.get_uint64().value_unsafe()));
    }
    default:
        return Value(e.get_double().value_unsafe());
    }
}

// Appends a member, or replaces the value of an earlier member with the same key: the last
// value wins, at the first key's position.
class MemberSink {
public:
    // `expected` is the parser's member count, so the hash table is chosen once.
    MemberSink(Object &object, std::size_t expected)
        : m_object(object), m_hashed(expected > smallObject)
    {
        m_object.reserve(expected);
        if (m_hashed)
            m_positions.reserve(expected);
    }
    void add(std::string_view key, Value value)
    {
        if (!m_hashed) {
            if (Value *existing = m_object.find(key))
                *existing = std::move(value);
            else
                m_object.append(std::string(key), std::move(value));
            return;
        }
        auto [it, inserted] = m_positions.try_emplace(key, m_object.size());
        if (inserted)
            m_object.append(std::string(key), std::move(value));
        else
            (m_object.begin() + std::ptrdiff_t(it->second))->second = std::move(value);
    }

private:
    Object &m_object;
    bool m_hashed;
    // Keys point into the parser's string buffer, alive for the whole conversion.
    std::unordered_map<std::string_view, std::size_t> m_positions;
};

Value convert(dom::element e)
{
    switch (e.type()) {
    case dom::element_type::ARRAY: {
        dom::array array = e.get_array().value_unsafe();
        Array out;
        out.reserve(array.size());
        for (dom::element item : array)
            out.push_back(convert(item));
        return out;
    }
    case dom::element_type::OBJECT: {
        dom::object object = e.get_object().value_unsafe();
        Object out;
        MemberSink sink(out, object.size());
        for (dom::key_value_pair member : object)
            sink.add(member.key, convert(member.value));
        return out;
    }
    case dom::element_type::STRING:
        return Value(e.get_string().value_unsafe());
    case dom::element_type::BOOL:
        return Value(e.get_bool().value_unsafe());
    case dom::element_type::NULL_VALUE:
        return Value();
    default:
        return number(e);
    }
}

bool hasRepeatedKeys(dom::object object)
{
    const std::size_t n = object.size();
    if (n < 2)
        return false;
    std::vector<std::string_view> keys;
    keys.reserve(n);
    for (dom::key_value_pair member : object)
        keys.push_back(member.key);
    if (n > smallObject) {
        std::unordered_map<std::string_view, bool> seen;
        seen.reserve(n);
        for (auto k : keys)
            if (!seen.emplace(k, true).second)
                return true;
        return false;
    }
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (keys[i].size() == keys[j].size() && keys[i] == keys[j])
                return true;
    return false;
}

// Writes an element straight from the parser's tape as compact text, exactly as the Writer
// would write the converted value, without building the tree in between.
void writeCompact(std::string &out, dom::element e)
{
    switch (e.type()) {
    case dom::element_type::ARRAY: {
        out += '[';
        bool first = true;
        const dom::array array = e.get_array().value_unsafe();
        for (dom::element item : array) {
            if (!first)
                out += ',';
            first = false;
            writeCompact(out, item);
        }
        out += ']';
        return;
    }
    case dom::element_type::OBJECT: {
        dom::object object = e.get_object().value_unsafe();
        if (hasRepeatedKeys(object)) {
            Writer(out).value(convert(e));
            return;
        }
        out += '{';
        bool first = true;
        for (dom::key_value_pair member : object) {
            if (!first)
                out += ',';
            first = false;
            appendEscapedString(out, member.key);
            out += ':';
            writeCompact(out, member.value);
        }
        out += '}';
        return;
    }
    case dom::element_type::STRING:
        appendEscapedString(out, e.get_string().value_unsafe());
        return;
    case dom::element_type::BOOL:
        out += e.get_bool().value_unsafe() ? "true" : "false";
        return;
    case dom::element_type::NULL_VALUE:
        out += "null";
        return;
    case dom::element_type::INT64: {
        char buf[24];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, e.get_int64().value_unsafe());
        (void)ec;
        out.append(buf, end);
        return;
    }
    case dom::element_type::UINT64:
        appendReal(out, double(e.get_uint64().value_unsafe()));
        return;
    case dom::element_type::DOUBLE:
        appendReal(out, e.get_double().value_unsafe());
        return;
    }
}

Value convertKeepingRawMembers(dom::object root, std::string_view rawMembersOf)
{
    Object out;
    MemberSink sink(out, root.size());
    for (dom::key_value_pair member : root) {
        if (member.key != rawMembersOf || !member.value.is_object()) {
            sink.add(member.key, convert(member.value));
            continue;
        }
        dom::object map = member.value.get_object().value_unsafe();
        Object rawMap;
        MemberSink rawSink(rawMap, map.size());
        for (dom::key_value_pair entry : map) {
            if (!entry.value.is_object()) {
                rawSink.add(entry.key, convert(entry.value));
                continue;
            }
            RawText raw;
            writeCompact(raw.text, entry.value);
            rawSink.add(entry.key, std::move(raw));
        }
        sink.add(member.key, std::move(rawMap));
    }
    return out;
}

// Small texts (one block, one diagram) reuse a parser per thread; a whole workspace gets its
// own, so its large buffers are given back as soon as it is read.
constexpr std::size_t reusableParserLimit = 1 << 20;

} // namespace

Value parse(std::string_view text, const ParseOptions &options)
{
    thread_local dom::parser shared;
    dom::parser local;
    dom::parser &parser = text.size() <= reusableParserLimit ? shared : local;
    if (parser.capacity() < text.size() || parser.max_depth() != maxNestingDepth) {
        if (auto error = parser.allocate(std::max<std::size_t>(text.size(), 64), maxNestingDepth))
            throw FormatError("", std::string("cannot read the document: ") +
                                      simdjson::error_message(error));
    }
    dom::element root;
    if (auto error = parser.parse(text.data(), text.size()).get(root))
        throw FormatError("", std::string("not valid JSON: ") + simdjson::error_message(error));
    if (!options.rawMembersOf.empty() && root.is_object())
        return convertKeepingRawMembers(root.get_object().value_unsafe(), options.rawMembersOf);
    return convert(root);
}

} // namespace kivora::json
