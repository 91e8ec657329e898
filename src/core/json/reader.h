#pragma once

#include "json/format_error.h"
#include "json/limits.h"
#include "json/value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kivora::json {

// Reads one JSON text value by value, so that a reader which knows what it needs builds trees
// only of that: a member it does not know is checked and skipped, or kept as compact text, and
// costs no memory however large it is. Every read checks what it passes over; the first fault
// throws FormatError with an empty path, naming the line and column.
//
// The text must be UTF-8 (checked once, up front); a leading byte-order mark, as some editors
// write, is stepped over. Duplicate keys are the caller's to settle, except inside value() and
// raw(), where the last value wins at the first key's place. Nesting deeper than
// maxNestingDepth is refused.
class Reader {
public:
    // `text` must outlive the reader and every slice raw() hands out.
    explicit Reader(std::string_view text);

    // The next value as a tree.
    Value value();
    // Checks the next value and passes over it.
    void skip();
    // The next value in the Writer's compact form: a slice of the text when it is written so
    // already (see RawText for the lifetime of slices), else rewritten into text of its own.
    RawText raw();
    // The text of the next value, found by its brackets and quotes alone: nothing inside an
    // object or array is checked, so it is fast, and reading the slice later (with raw()) is
    // what checks it. For work that can wait, such as the blocks the first screen does not show.
    std::string_view locate();
    // A reader of a value locate() handed out, which may read it on another thread: the text is
    // not checked again, and its faults are placed in the whole text, at the depth where the
    // value was found.
    Reader readerOf(std::string_view located) const;
    // The next value when it is a scalar; an array or object is checked and passed over and an
    // empty one of its kind returned, so that a type error can name what was found without
    // the reader holding it.
    Value placeholder();

    // When the next value is an object, calls `member` with each key in document order, and
    // `member` must read that member's value with one of the calls above; returns true.
    // Otherwise reads nothing and returns false. The key stays valid while `member` runs.
    bool members(const std::function<void(std::string_view key)> &member);
    // The same for the elements of an array.
    bool elements(const std::function<void()> &element);

    // Requires that nothing but white space follows the value read.
    void finish();

private:
    Reader() = default;
    char peek();
    [[noreturn]] void fail(const std::string &what,
                           FormatErrorKind kind = FormatErrorKind::notJson);
    void enter();
    void leave() { --m_depth; }
    // Steps into an object or array and then over each separator: true while another member
    // (or element) follows, with `m_at` at it.
    bool nextItem(char close, bool &first);
    std::string_view key();
    std::string_view string(std::string &decoded);
    void appendEscape(std::string &decoded);
    std::string_view numberToken();
    void literal(std::string_view word);
    void compact(std::string &out);
    void compactObject(std::string &out);

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_depth = 0;
    std::string m_key;     // a decoded key with escapes in it
    std::string m_scratch; // a decoded string on its way elsewhere
};

// Appends the members of one object as they are read: a repeated key keeps its first place and
// takes the last value, as JSON.parse does. Small objects (records) are searched member by
// member, larger ones (maps by id) through an index.
class ObjectBuilder {
public:
    explicit ObjectBuilder(Object &object) : m_object(object) {}
    void add(std::string_view key, Value value);

private:
    static constexpr std::size_t linearLimit = 16;
    Object &m_object;
    // Hash of a key to the positions of members with that hash.
    std::unordered_multimap<std::size_t, std::size_t> m_index;
};

// Reads one whole JSON text into a tree (trailing content is an error). Throws FormatError
// with an empty path.
Value parse(std::string_view text);

} // namespace kivora::json
