#include "json/reader.h"

#include "json/canonical.h"
#include "json/format_error.h"
#include "json/writer.h"

#include <simdjson.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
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

// Small texts (one block, one diagram, the pages of a workspace) reuse a parser per thread,
// whose buffers stay mapped: on this kind of machine touching fresh memory costs more than
// parsing it.
constexpr std::size_t reusableParserLimit = 64 << 20;

Value parseWithDom(std::string_view text)
{
    thread_local dom::parser shared;
    dom::parser local;
    dom::parser &parser = text.size() <= reusableParserLimit ? shared : local;
    if (parser.capacity() < text.size() || parser.max_depth() != maxNestingDepth) {
        if (auto error = parser.allocate(std::max<std::size_t>(text.size(), 64), maxNestingDepth))
            throw FormatError("", FormatErrorKind::notJson,
                              std::string("cannot read the document: ") +
                                  simdjson::error_message(error));
    }
    dom::element root;
    if (auto error = parser.parse(text.data(), text.size()).get(root))
        throw FormatError("",
                          error == simdjson::DEPTH_ERROR ? FormatErrorKind::tooDeep
                                                         : FormatErrorKind::notJson,
                          std::string("not valid JSON: ") + simdjson::error_message(error));
    return convert(root);
}

// The fast path for documents the app wrote itself: one pass checks that the document is in
// the Writer's compact form and cuts the named map's objects out of it as slices; only the
// other members are parsed into trees. A large workspace is mostly that map, so most of its
// bytes are read once and copied never. Returns nothing for any other document.
std::optional<Value> parseCompactKeepingRawMembers(std::string_view text,
                                                   const ParseOptions &options)
{
    const std::string_view rawMembersOf = options.rawMembersOf;
    if (text.empty() || text.front() != '{' || !simdjson::validate_utf8(text.data(), text.size()))
        return std::nullopt;
    constexpr std::size_t npos = std::string_view::npos;
    // A key with an escape in it is left to the full parser, which decodes it.
    auto readKey = [&](std::size_t &at, std::string_view &key) {
        if (at >= text.size() || text[at] != '"')
            return false;
        const std::size_t end = canonicalValueEnd(text, at, 0);
        if (end == npos || end >= text.size() || text[end] != ':')
            return false;
        key = text.substr(at + 1, end - at - 2);
        if (key.find('\\') != npos)
            return false;
        at = end + 1;
        return true;
    };
    // After a member: true with `at` past a comma (`closed` false) or the closing brace.
    auto next = [&](std::size_t &at, char close, bool &closed) {
        if (at >= text.size())
            return false;
        closed = text[at] == close;
        if (!closed && text[at] != ',')
            return false;
        ++at;
        return true;
    };

    Object out;
    MemberSink sink(out, 0);
    std::vector<std::pair<std::string_view, ParseOptions::RawMembers>> rawMaps;
    std::size_t at = 1;
    bool closed = at < text.size() && text[at] == '}';
    if (closed)
        ++at;
    while (!closed) {
        std::string_view key;
        if (!readKey(at, key))
            return std::nullopt;
        if (key == rawMembersOf && at < text.size() && text[at] == '{') {
            // Handed over only once the whole document is known to be compact.
            ParseOptions::RawMembers slices;
            ++at;
            bool mapClosed = at < text.size() && text[at] == '}';
            if (mapClosed)
                ++at;
            while (!mapClosed) {
                std::string_view entryKey;
                if (!readKey(at, entryKey) || at >= text.size() || text[at] != '{')
                    return std::nullopt;
                const std::size_t end = canonicalValueEnd(text, at, maxNestingDepth - 2);
                if (end == npos)
                    return std::nullopt;
                slices.emplace_back(entryKey, RawText::slice(text.substr(at, end - at)));
                at = end;
                if (!next(at, '}', mapClosed))
                    return std::nullopt;
            }
            rawMaps.push_back({key, std::move(slices)});
            sink.add(key, Object()); // keeps the member's place; filled in below
        } else {
            const std::size_t end = canonicalValueEnd(text, at, maxNestingDepth - 1);
            if (end == npos)
                return std::nullopt;
            sink.add(key, parseWithDom(text.substr(at, end - at)));
            at = end;
        }
        if (!next(at, '}', closed))
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    for (auto &[key, slices] : rawMaps)
        options.onRawMembers(std::move(slices));
    return out;
}

// Any other document: parsed whole, then the map's members written out in compact form.
Value parseKeepingRawMembers(std::string_view text, const ParseOptions &options)
{
    if (std::optional<Value> compact = parseCompactKeepingRawMembers(text, options))
        return std::move(*compact);
    Value root = parseWithDom(text);
    if (!root.isObject())
        return root;
    Value *map = root.asObject().find(options.rawMembersOf);
    if (!map || !map->isObject())
        return root;
    ParseOptions::RawMembers handed;
    handed.reserve(map->asObject().size());
    for (auto &[key, member] : map->asObject())
        handed.emplace_back(key, RawText(toText(member)));
    options.onRawMembers(std::move(handed));
    *map = Object();
    return root;
}

} // namespace

Value parse(std::string_view text, const ParseOptions &options)
{
    if (!options.rawMembersOf.empty())
        return parseKeepingRawMembers(text, options);
    return parseWithDom(text);
}

} // namespace kivora::json
