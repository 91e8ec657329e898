/*
 * Reads JSON text with one cursor, m_at, and gives back what the caller asks for: a tree, a slice,
 * a compact copy or a callback for each member. The reading methods cross blanks through peek, and
 * nextItem handles the commas and the closing bracket. fail works out line and column from m_at,
 * so the cursor has to be at the fault when it is called. enter and leave must pair up, as the
 * nesting count carries over into raw, locate and readerOf. Decoded strings and keys sit in shared
 * buffers that the next read may overwrite.
 */
#include "json/reader.h"

#include "json/canonical.h"
#include "json/escaping.h"
#include "json/format_error.h"
#include "json/number.h"
#include "json/writer.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace kivora::json {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Takes both cases, as JSON allows, and gives -1 for anything else; the compact form is stricter.
int hexDigit(char h)
{
    if (h >= '0' && h <= '9')
        return h - '0';
    if (h >= 'a' && h <= 'f')
        return h - 'a' + 10;
    if (h >= 'A' && h <= 'F')
        return h - 'A' + 10;
    return -1;
}

// Expects a code point up to U+10FFFF that is no surrogate, which appendEscape makes sure of.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string &out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Where the first byte is that cannot be part of UTF-8 text: a stray continuation byte, a lead
// byte without enough continuations, an overlong form, a surrogate or a code point beyond
// U+10FFFF. Asked only of a text already found not to be UTF-8, to say where.
std::size_t firstNonUtf8Byte(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = byte(i);
        std::size_t length;
        // Only the second byte has bounds that depend on the lead. After E0 and F0 the raised
        // lower bound keeps out overlong forms, after ED the lowered upper bound keeps out
        // surrogates, and after F4 it keeps out code points past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF; // the bounds of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // The position given is that of the lead byte, not of the byte that breaks the sequence:
        // for a, E2, 82 and then the end it is 1.
        if (i + 1 >= s.size() || byte(i + 1) < low || byte(i + 1) > high)
            return i;
        for (std::size_t k = 2; k < length; ++k)
            if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return s.size();
}

} // namespace

Reader::Reader(std::string_view text) : m_text(text)
{
    // The whole text is validated before anything is read, so the rest of the reader can take its
    // bytes as UTF-8.
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        // Set before fail is called, which takes the position it reports from m_at.
        m_at = firstNonUtf8Byte(text);
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X",
                      m_at < text.size() ? static_cast<unsigned char>(text[m_at]) : 0u);
        fail(std::string("byte ") + byte + " is not part of a UTF-8 character",
             FormatErrorKind::notUtf8);
    }
    if (text.starts_with(byteOrderMark))
        m_at = byteOrderMark.size();
}

Reader Reader::readerOf(std::string_view located) const
{
    // `located` must be a view into m_text, which has been validated already, so the check is not
    // run again. The part keeps the text from its very beginning and only starts further on, so
    // its errors count lines and columns in the whole document. It ends where `located` ends,
    // which lets finish work, and it takes over the depth so that the nesting limit still holds.
    Reader part;
    part.m_at = std::size_t(located.data() - m_text.data());
    part.m_text = m_text.substr(0, part.m_at + located.size());
    part.m_depth = m_depth;
    return part;
}

// Crosses blanks and returns the next character without taking it. The end of the text gives '\0',
// but so does a NUL byte in it; a caller that must tell them apart compares m_at with the size.
char Reader::peek()
{
    while (m_at < m_text.size() && isSpace(m_text[m_at]))
        ++m_at;
    return m_at < m_text.size() ? m_text[m_at] : '\0';
}

void Reader::fail(const std::string &what, FormatErrorKind kind)
{
    // Counted only now: a reader that succeeds never pays for it.
    const std::size_t at = std::min(m_at, m_text.size());
    std::size_t line = 1, column = 1;
    // An editor shows no byte-order mark, and counts no column for it.
    for (std::size_t i = m_text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0; i < at;
         ++i) {
        if (m_text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
            ++column; // characters, not bytes
        }
    }
    const std::string where =
        "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    const char *lead = kind == FormatErrorKind::notJson   ? "not valid JSON at "
                       : kind == FormatErrorKind::notUtf8 ? "not UTF-8 text at "
                                                          : "at ";
    // The path is empty because the fault lies in the text and not in a named member.
    throw FormatError("", kind, lead + where).at({line, column});
}

void Reader::enter()
{
    // The 512th level still passes and the 513th fails. This is what bounds the recursion of
    // value, skip and compact.
    if (++m_depth > maxNestingDepth)
        fail("nested deeper than " + std::to_string(maxNestingDepth) + " levels",
             FormatErrorKind::tooDeep);
}

// Tells whether another item follows and leaves the cursor at it, or just past the closing
// bracket. `first` must start as true for each container, since no comma is expected before the
// first item.
bool Reader::nextItem(char close, bool &first)
{
    const char c = peek();
    if (first) {
        first = false;
        if (c == close) {
            ++m_at;
            return false;
        }
        return true;
    }
    if (c == close) {
        ++m_at;
        return false;
    }
    if (c != ',')
        fail(std::string("expected ',' or '") + close + "'");
    // A closing bracket after the comma is not looked for here: the key or value read next meets
    // it and fails, so [1,] is refused.
    ++m_at;
    return true;
}

// Takes the key and its colon. The result is a view of the text or of m_key, and in the second
// case the next key overwrites it.
std::string_view Reader::key()
{
    if (peek() != '"')
        fail("expected a key in quotes");
    const std::string_view k = string(m_key);
    if (peek() != ':')
        fail("expected ':' after a key");
    ++m_at;
    return k;
}

// The string that starts at `m_at` (its quote), decoded: a view of the text when it has no
// escapes, as almost every string has, else of `decoded`.
std::string_view Reader::string(std::string &decoded)
{
    const std::size_t start = ++m_at;
    bool escaped = false;
    for (;;) {
        const std::size_t runStart = m_at;
        m_at = skipPlainText(m_text, m_at);
        // Until the first escape nothing is copied; from then on every plain run has to be added
        // to `decoded`.
        if (escaped)
            decoded.append(m_text, runStart, m_at - runStart);
        if (m_at >= m_text.size())
            fail("a string without its closing quote");
        const char c = m_text[m_at];
        if (c == '"') {
            ++m_at;
            return escaped ? std::string_view(decoded) : m_text.substr(start, m_at - 1 - start);
        }
        if (c != '\\')
            fail("a control character inside a string");
        if (!escaped) {
            escaped = true;
            // The first escape brings over the plain text before it. For "a\nb", `decoded` starts
            // as a, appendEscape adds the line feed, and the next round of the loop adds b.
            decoded.assign(m_text, start, m_at - start);
        }
        appendEscape(decoded);
    }
}

// Called with m_at on the backslash; it moves past the whole escape and adds the character it
// stands for.
void Reader::appendEscape(std::string &decoded)
{
    if (m_at + 1 >= m_text.size())
        fail("a string without its closing quote");
    const char e = m_text[m_at + 1];
    m_at += 2;
    switch (e) {
    case '"':
    case '\\':
    case '/':
        decoded += e;
        return;
    case 'b':
        decoded += '\b';
        return;
    case 'f':
        decoded += '\f';
        return;
    case 'n':
        decoded += '\n';
        return;
    case 'r':
        decoded += '\r';
        return;
    case 't':
        decoded += '\t';
        return;
    case 'u':
        break;
    default:
        // Goes back to the backslash, so that the error points at the escape and not behind it.
        m_at -= 2;
        fail("an unknown escape in a string");
    }
    // Reads the four digits of one UTF-16 unit. m_at moves digit by digit, so an error points at
    // the first character that is not one.
    auto unit = [this] {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = m_at < m_text.size() ? hexDigit(m_text[m_at]) : -1;
            if (h < 0)
                fail("\\u without four hexadecimal digits");
            u = u * 16 + std::uint32_t(h);
            ++m_at;
        }
        return u;
    };
    std::uint32_t c = unit();
    // A low half may only come after a high one, which takes it in the branch below; met first, it
    // stands alone.
    if (c >= 0xDC00 && c <= 0xDFFF)
        fail("half of a surrogate pair");
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (m_text.substr(m_at, 2) != "\\u")
            fail("half of a surrogate pair");
        m_at += 2;
        const std::uint32_t low = unit();
        if (low < 0xDC00 || low > 0xDFFF)
            fail("half of a surrogate pair");
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(decoded, c);
}

std::string_view Reader::numberToken()
{
    const std::size_t end = numberEnd(m_text, m_at);
    if (end == npos)
        fail("not a number");
    const std::string_view token = m_text.substr(m_at, end - m_at);
    m_at = end;
    return token;
}

void Reader::literal(std::string_view word)
{
    // Only the word itself is compared. In "truex" the x is left over and fails as whatever is
    // read next.
    if (m_text.substr(m_at, word.size()) != word)
        fail("unexpected character");
    m_at += word.size();
}

Value Reader::value()
{
    switch (peek()) {
    case '{': {
        enter();
        ++m_at;
        Object object;
        ObjectBuilder builder(object);
        bool first = true;
        while (nextItem('}', first)) {
            // A copy, because reading the value may read keys of its own and overwrite m_key.
            const std::string k(key());
            builder.add(k, value());
        }
        leave();
        return object;
    }
    case '[': {
        enter();
        ++m_at;
        Array array;
        bool first = true;
        while (nextItem(']', first))
            array.push_back(value());
        leave();
        return array;
    }
    case '"':
        // Copied out at once, as m_scratch is used again by the next string.
        return Value(std::string(string(m_scratch)));
    case 't':
        literal("true");
        return true;
    case 'f':
        literal("false");
        return false;
    case 'n':
        literal("null");
        return nullptr;
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return numberValue(numberToken());
    default:
        // peek gives '\0' for the end and for a NUL byte alike, so the cursor decides which
        // message is right.
        if (m_at >= m_text.size())
            fail("the text ends where a value should be");
        fail("unexpected character");
    }
}

// Checks the next value as strictly as value() does, but builds no tree for objects and arrays.
void Reader::skip()
{
    switch (peek()) {
    case '{':
        members([this](std::string_view) { skip(); });
        return;
    case '[':
        elements([this] { skip(); });
        return;
    case '"':
        string(m_scratch);
        return;
    default:
        // Scalars are small; reading one is checking it.
        value();
    }
}

// Gives an empty object or array in place of a full one, so the value's JSON type can still be
// tested. The contents are checked on the way.
Value Reader::placeholder()
{
    switch (peek()) {
    case '{':
        skip();
        return Object();
    case '[':
        skip();
        return Array();
    default:
        return value();
    }
}

RawText Reader::raw()
{
    peek();
    // The app's own documents are in the compact form already: then the value is only checked,
    // in one pass, and kept where it is.
    const std::size_t end = canonicalValueEnd(m_text, m_at, maxNestingDepth - m_depth);
    if (end != npos) {
        const std::string_view slice = m_text.substr(m_at, end - m_at);
        m_at = end;
        return RawText::slice(slice);
    }
    // The check above ran on a cursor of its own, so m_at is still at the start of the value and
    // it can be read again from there.
    std::string out;
    compact(out);
    return RawText(std::move(out));
}

// Finds where the next value ends and returns its text. Inside an object or array it only crosses
// strings and counts brackets, without matching their kinds or checking the grammar, so the slice
// has to be read before it is known to be JSON.
std::string_view Reader::locate()
{
    const char first = peek();
    const std::size_t start = m_at;
    if (first != '{' && first != '[') {
        placeholder(); // a scalar is small; reading it is checking it
        return m_text.substr(start, m_at - start);
    }
    std::size_t depth = 0;
    while (m_at < m_text.size()) {
        switch (m_text[m_at]) {
        case '"':
            // To the closing quote, over escaped ones.
            for (++m_at;;) {
                m_at = skipPlainText(m_text, m_at);
                if (m_at >= m_text.size())
                    fail("a string without its closing quote");
                if (m_text[m_at] == '"')
                    break;
                // A backslash takes the next character with it, so \" does not end the string.
                // After a backslash at the very end m_at passes the text's size, which the test
                // above and fail both allow for.
                m_at += m_text[m_at] == '\\' ? 2 : 1;
            }
            break;
        case '{':
        case '[':
            // Counts on top of the levels already open. m_depth itself stays as it is, so no leave
            // is needed.
            if (m_depth + ++depth > maxNestingDepth)
                fail("nested deeper than " + std::to_string(maxNestingDepth) + " levels",
                     FormatErrorKind::tooDeep);
            break;
        case '}':
        case ']':
            // The first character was an opening bracket, so depth is at least 1 here and cannot
            // wrap below zero. The closing bracket is part of the slice.
            if (--depth == 0)
                return m_text.substr(start, ++m_at - start);
            break;
        default:
            break;
        }
        ++m_at;
    }
    fail("an object or array without its end");
}

// Writes the next value as the Writer would write its tree, without building the tree: the
// text of a large unknown value is all the memory it takes.
void Reader::compact(std::string &out)
{
    switch (peek()) {
    case '{':
        return compactObject(out);
    case '[': {
        enter();
        ++m_at;
        out += '[';
        bool first = true;
        for (bool comma = false; nextItem(']', first); comma = true) {
            if (comma)
                out += ',';
            compact(out);
        }
        out += ']';
        leave();
        return;
    }
    case '"': {
        const std::size_t start = m_at;
        // string() returns a view of the text itself when it met no escape, and of m_scratch
        // otherwise; the address tells which. An empty string also points just after its quote.
        const std::string_view s = string(m_scratch);
        // Without escapes, the text between the quotes is the Writer's form already.
        if (s.data() == m_text.data() + start + 1)
            out.append(m_text, start, m_at - start);
        else
            appendEscapedString(out, s);
        return;
    }
    default: {
        // A number too large for int64 or double comes back as raw text and is copied digit for
        // digit.
        const Value v = value();
        if (v.isRaw())
            out += v.asRaw().text();
        else
            Writer(out).value(v);
    }
    }
}

void Reader::compactObject(std::string &out)
{
    enter();
    ++m_at;
    const std::size_t start = out.size();
    out += '{';
    // Where each member stands in `out`: its key (with the colon) and its value. A repeated key
    // takes the last value at the first key's place: the later value is written at the end and
    // the member's value moved there, and the object is put in order once, at its end, so any
    // number of repeats costs one pass.
    struct Placed {
        std::string key;
        // Offsets and not pointers, since `out` grows while members are written and may move.
        std::size_t keyBegin, keyEnd, valueBegin, valueEnd;
    };
    std::vector<Placed> placed;
    std::unordered_map<std::string, std::size_t> byKey; // filled once the object is large
    auto find = [&](std::string_view k) -> Placed * {
        // Up to 16 members a plain search is enough. The 17th makes the next lookup fill the map
        // from all of them, and after that each new member is entered as it is placed.
        if (placed.size() <= 16) {
            for (Placed &p : placed)
                if (p.key == k)
                    return &p;
            return nullptr;
        }
        if (byKey.empty())
            for (std::size_t i = 0; i < placed.size(); ++i)
                byKey.emplace(placed[i].key, i);
        const auto it = byKey.find(std::string(k));
        return it == byKey.end() ? nullptr : &placed[it->second];
    };

    bool repeated = false;
    bool first = true;
    while (nextItem('}', first)) {
        // A copy: compacting the value may read other keys into m_key.
        std::string k(key());
        if (Placed *earlier = find(k)) {
            repeated = true;
            // For {"a":1,"b":2,"a":3} the 3 is written right behind the 2, at offset 12 if `out`
            // was empty, and a's value range becomes 12 to 13. The old 1 stays in `out` until the
            // end, when the rebuilt text {"a":3,"b":2 replaces it all.
            earlier->valueBegin = out.size();
            compact(out);
            earlier->valueEnd = out.size();
            continue;
        }
        if (!placed.empty())
            out += ',';
        const std::size_t keyBegin = out.size();
        appendEscapedString(out, k);
        out += ':';
        const std::size_t keyEnd = out.size();
        compact(out);
        // Has to come before the push: placed.size() is then the new member's index, and k has not
        // been moved away yet.
        if (!byKey.empty())
            byKey.emplace(k, placed.size());
        placed.push_back({std::move(k), keyBegin, keyEnd, keyEnd, out.size()});
    }
    if (repeated) {
        std::string ordered = "{";
        for (const Placed &p : placed) {
            if (ordered.size() > 1)
                ordered += ',';
            ordered.append(out, p.keyBegin, p.keyEnd - p.keyBegin);
            // A member that repeated has its value further on; the others right after the key.
            ordered.append(out, p.valueBegin, p.valueEnd - p.valueBegin);
        }
        // Only the text from this object's start is replaced. An outer object takes the end of its
        // member after this call, so its offsets stay right.
        out.replace(start, std::string::npos, ordered);
    }
    out += '}';
    leave();
}

// Calls `member` with the cursor at each member's value, which the callback must read or skip
// completely, or nextItem finds no comma. Returns false, having crossed only blanks, when the next
// value is no object.
bool Reader::members(const std::function<void(std::string_view key)> &member)
{
    if (peek() != '{')
        return false;
    enter();
    ++m_at;
    bool first = true;
    // One for each call, so members nested inside a callback do not overwrite the key an outer
    // callback is still using.
    std::string held;
    while (nextItem('}', first)) {
        std::string_view k = key();
        // A decoded key lives in a buffer the member's own keys reuse.
        if (k.data() == m_key.data())
            k = held.assign(k);
        member(k);
    }
    leave();
    return true;
}

// The same contract as members: the callback reads exactly one value, and false means that no
// array stands here.
bool Reader::elements(const std::function<void()> &element)
{
    if (peek() != '[')
        return false;
    enter();
    ++m_at;
    bool first = true;
    while (nextItem(']', first))
        element();
    leave();
    return true;
}

void Reader::finish()
{
    // Both tests are needed: a NUL byte after the value also gives '\0', but then m_at is still
    // before the end.
    if (peek() != '\0' || m_at < m_text.size())
        fail("more text after the value");
}

// Keeps each key once: a repeat replaces the value at the first key's place. Small objects are
// searched directly; from linearLimit members on, an index from hash to position is used, so
// nothing else may insert or remove members while the builder is at work.
void ObjectBuilder::add(std::string_view key, Value value)
{
    const std::size_t hash = std::hash<std::string_view>{}(key);
    if (m_object.size() < linearLimit) {
        if (Value *existing = m_object.find(key)) {
            *existing = std::move(value);
            return;
        }
    } else {
        // Built once, from the members added so far, by the first call that finds the object at
        // the limit.
        if (m_index.empty()) {
            std::size_t position = 0;
            for (const auto &[k, v] : m_object)
                m_index.emplace(std::hash<std::string_view>{}(k), position++);
        }
        const auto [from, to] = m_index.equal_range(hash);
        for (auto it = from; it != to; ++it) {
            auto member = m_object.begin() + std::ptrdiff_t(it->second);
            // Different keys can share a hash, so each candidate's key is compared as well.
            if (member->first == key) {
                member->second = std::move(value);
                return;
            }
        }
    }
    // Entered before the append, while the size is still the new member's position.
    if (!m_index.empty())
        m_index.emplace(hash, m_object.size());
    m_object.append(std::string(key), std::move(value));
}

// Reads exactly one value and lets only blanks follow it. Strings, keys and oversized numbers are
// copied out of the text on the way.
Value parse(std::string_view text)
{
    Reader reader(text);
    Value value = reader.value();
    reader.finish();
    return value;
}

} // namespace kivora::json
