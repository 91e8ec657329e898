#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kivora::json {

class Value;

// An object keeps its members in insertion order, as the workspace document requires.
// Lookups are linear: the objects that are read member by member are small (records);
// the large maps of a workspace are not held as generic objects.
class Object {
public:
    using Member = std::pair<std::string, Value>;

    const Value *find(std::string_view key) const;
    Value *find(std::string_view key);
    // Replaces the value of an existing key in place, else appends.
    void set(std::string key, Value value);
    // Appends without looking for an existing key; for writers that know their keys are new.
    void append(std::string key, Value value);

    bool empty() const { return m_members.empty(); }
    std::size_t size() const { return m_members.size(); }
    void reserve(std::size_t n) { m_members.reserve(n); }
    auto begin() const { return m_members.begin(); }
    auto end() const { return m_members.end(); }
    auto begin() { return m_members.begin(); }
    auto end() { return m_members.end(); }

    friend bool operator==(const Object &, const Object &) = default;

private:
    std::vector<Member> m_members;
};

using Array = std::vector<Value>;

// Compact JSON text of a subtree that was deliberately left unparsed (see ParseOptions), in
// exactly the form the Writer would give it, so it is written back as it is. Either text of
// its own, or a slice of the text it was read from.
//
// Lifetime: a slice, and every copy of one, points into the text it was read from, which must
// stay alive and unchanged for as long as any of them. A WorkspaceStore keeps its document
// (`sourceDocument`) for exactly this reason; anything that keeps a RawText longer than the
// text it came from must own it (`RawText(std::string(raw.text()))`).
//
// Small on purpose: a large workspace holds hundreds of thousands of these.
class RawText {
public:
    RawText() = default;
    explicit RawText(std::string owned)
        : m_owned(std::make_unique<std::string>(std::move(owned))), m_view(*m_owned)
    {
    }
    static RawText slice(std::string_view inDocument)
    {
        RawText r;
        r.m_view = inDocument;
        return r;
    }
    RawText(const RawText &other)
        : m_owned(other.m_owned ? std::make_unique<std::string>(*other.m_owned) : nullptr),
          m_view(m_owned ? std::string_view(*m_owned) : other.m_view)
    {
    }
    RawText &operator=(const RawText &other)
    {
        if (this != &other)
            *this = RawText(other);
        return *this;
    }
    // Moving keeps the owned string where it is, so the view stays valid.
    RawText(RawText &&) noexcept = default;
    RawText &operator=(RawText &&) noexcept = default;

    std::string_view text() const { return m_view; }
    bool isSlice() const { return !m_owned; }
    friend bool operator==(const RawText &a, const RawText &b) { return a.text() == b.text(); }

private:
    std::unique_ptr<std::string> m_owned;
    std::string_view m_view;
};

// One JSON value. Integers and reals are distinct kinds, so 100 and 100.0 survive a round trip.
class Value {
public:
    enum class Kind { Null, Bool, Int, Real, String, Array, Object, Raw };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_data(b) {}
    Value(int i) : m_data(std::int64_t{i}) {}
    Value(std::int64_t i) : m_data(i) {}
    Value(double d) : m_data(d) {}
    Value(const char *s) : m_data(std::string(s)) {}
    Value(std::string s) : m_data(std::move(s)) {}
    Value(std::string_view s) : m_data(std::string(s)) {}
    Value(Array a) : m_data(std::move(a)) {}
    Value(Object o) : m_data(std::move(o)) {}
    Value(RawText r) : m_data(std::move(r)) {}

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isReal() const { return kind() == Kind::Real; }
    // Integers, reals, and numbers beyond both kept as written (see numberValue).
    bool isNumber() const { return isInt() || isReal() || isBigNumber(); }
    bool isBigNumber() const;
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isRaw() const { return kind() == Kind::Raw; }

    // Accessors assume the kind was checked; a wrong kind throws std::bad_variant_access.
    bool asBool() const { return std::get<bool>(m_data); }
    std::int64_t asInt() const { return std::get<std::int64_t>(m_data); }
    double asReal() const { return std::get<double>(m_data); }
    // Any number as a real, as JavaScript reads it: 2^64 becomes 1.8446744073709552e19, 1e400
    // infinity.
    double asNumber() const;
    const std::string &asString() const { return std::get<std::string>(m_data); }
    std::string &asString() { return std::get<std::string>(m_data); }
    const Array &asArray() const { return std::get<Array>(m_data); }
    Array &asArray() { return std::get<Array>(m_data); }
    const Object &asObject() const { return std::get<Object>(m_data); }
    Object &asObject() { return std::get<Object>(m_data); }
    const RawText &asRaw() const { return std::get<RawText>(m_data); }
    RawText &asRaw() { return std::get<RawText>(m_data); }

    friend bool operator==(const Value &, const Value &) = default;

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object, RawText>
        m_data{nullptr};
};

// "a string", "an array": the value's JSON type as error messages name it.
const char *kindName(const Value &value);

} // namespace kivora::json
