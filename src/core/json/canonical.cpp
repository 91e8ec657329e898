/*
 * Checks whether JSON text is already in the Writer's compact form, and reads strings straight out
 * of such text. A recursive scanner passes over one value without building anything;
 * canonicalValueEnd reports where it stopped, and isCanonicalCompact asks that this be the end of
 * the text. compactStringMemberText walks an object's members with the same check until it meets
 * the wanted key. The decoders check nothing themselves: they rely on a string that has the form
 * the scanner accepts, and read its escapes at fixed offsets.
 */
#include "json/canonical.h"

#include "json/escaping.h"
#include "json/limits.h"
#include "json/number.h"
#include "json/writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace kivora::json {

namespace {

// One scanner checks one value. A method starts with m_at on the first character of what it checks
// and leaves it just past the end on success; after a false, m_at means nothing and run gives npos
// instead. Blanks are not skipped, so one outside a string fails: [1, 2] stops at the space, which
// number() refuses.
class CanonicalScanner {
public:
    CanonicalScanner(std::string_view text, std::size_t from, std::size_t maxDepth)
        : m_text(text), m_maxDepth(maxDepth), m_at(from)
    {
    }

    std::size_t run() { return value(0) ? m_at : std::string_view::npos; }

private:
    bool more() const { return m_at < m_text.size(); }
    char peek() const { return m_text[m_at]; }

    bool literal(std::string_view word)
    {
        // substr stops at the end of the text, so a cut-off "tru" compares unequal instead of
        // being read past the end.
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    // The outermost value has depth 0 and each object or array around a value adds one. With a
    // maxDepth of 0 only scalars pass; with 1, [1] passes and [[1]] does not.
    bool value(std::size_t depth)
    {
        if (!more())
            return false;
        switch (peek()) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(std::size_t depth)
    {
        if (depth > m_maxDepth)
            return false;
        ++m_at; // '{'
        if (more() && peek() == '}') {
            ++m_at;
            return true;
        }
        // Keys in canonical form are equal exactly when their texts are equal.
        // Records have a handful of keys (a block has sixteen, and a few more when a newer
        // version added some); maps (pages by id) have thousands, which a pairwise comparison
        // would make quadratic. The set is only built past the records' size: built for every
        // block, it was the largest cost of checking a workspace.
        std::array<std::string_view, 32> keys;
        std::size_t keyCount = 0;
        std::unordered_set<std::string_view> manyKeys;
        for (;;) {
            const std::size_t keyStart = m_at;
            // The loop comes back here after a comma, so a trailing one, as in {"a":1,}, fails for
            // want of a quote.
            if (!more() || peek() != '"' || !string())
                return false;
            const std::string_view key = m_text.substr(keyStart, m_at - keyStart);
            if (keyCount < keys.size()) {
                for (std::size_t k = 0; k < keyCount; ++k)
                    if (keys[k] == key)
                        return false;
                keys[keyCount++] = key;
                // The 32nd key copies the whole array into the set, so from the 33rd on a single
                // insert finds a repeat of any earlier key.
                if (keyCount == keys.size())
                    manyKeys.insert(keys.begin(), keys.end());
            } else if (!manyKeys.insert(key).second) {
                return false;
            }
            if (!more() || peek() != ':')
                return false;
            ++m_at;
            if (!value(depth))
                return false;
            if (!more())
                return false;
            if (peek() == '}') {
                ++m_at;
                return true;
            }
            if (peek() != ',')
                return false;
            ++m_at;
        }
    }

    bool array(std::size_t depth)
    {
        if (depth > m_maxDepth)
            return false;
        ++m_at; // '['
        if (more() && peek() == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            if (!value(depth) || !more())
                return false;
            if (peek() == ']') {
                ++m_at;
                return true;
            }
            if (peek() != ',')
                return false;
            ++m_at;
        }
    }

    bool string()
    {
        ++m_at; // '"'
        for (;;) {
            m_at = skipPlainText(m_text, m_at);
            if (!more())
                return false;
            const char c = peek();
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c != '\\')
                return false; // a raw control character
            if (!escape())
                return false;
        }
    }

    // Only the escapes the Writer produces: the short ones, and \u00xx for other controls.
    bool escape()
    {
        // m_at is on the backslash; the character after it must exist before it can be looked at.
        if (m_at + 1 >= m_text.size())
            return false;
        switch (m_text[m_at + 1]) {
        case '"':
        case '\\':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_at += 2;
            return true;
        case 'u': {
            if (m_at + 6 > m_text.size() || m_text.substr(m_at + 2, 2) != "00")
                return false;
            const auto hexDigit = [](char h) {
                return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
            };
            const int hi = hexDigit(m_text[m_at + 4]), lo = hexDigit(m_text[m_at + 5]);
            if (hi < 0 || lo < 0)
                return false;
            const int code = hi * 16 + lo;
            if (code >= 0x20 || code == '\b' || code == '\f' || code == '\n' || code == '\r' ||
                code == '\t')
                return false;
            m_at += 6;
            return true;
        }
        default:
            return false;
        }
    }

    bool number()
    {
        const std::size_t end = numberEnd(m_text, m_at);
        // Following the grammar is not enough: -0 is a JSON number, but not the form its value is
        // written in.
        if (end == std::string_view::npos || !isWrittenForm(m_text.substr(m_at, end - m_at)))
            return false;
        m_at = end;
        return true;
    }

    std::string_view m_text;
    std::size_t m_maxDepth;
    std::size_t m_at;
};

} // namespace

bool isCanonicalCompact(std::string_view text, std::size_t maxDepth)
{
    // npos equals no text's size, so a failed scan gives false, and so does a canonical value with
    // anything after it, even a line break.
    return canonicalValueEnd(text, 0, maxDepth) == text.size();
}

std::size_t canonicalValueEnd(std::string_view text, std::size_t from, std::size_t maxDepth)
{
    return CanonicalScanner(text, from, maxDepth).run();
}

namespace {

// Expects 0 to 9 or a to f and does not check it; the scanner accepts no other digits in an
// escape.
int hexValue(char h)
{
    return h >= '0' && h <= '9' ? h - '0' : h - 'a' + 10;
}

} // namespace

// The Writer's only escapes are the short ones and \u00xx.
std::string decodeCompactString(std::string_view quoted)
{
    // Stays empty for an empty string, for which the callback is not called. Decoded text is
    // shorter than its quoted form, so the size given below is never reached and no cut is made.
    std::string out;
    // One piece, taken whole.
    decodeCompactStringInPieces(quoted, quoted.size(),
                                [&out](std::string &piece) { out = std::move(piece); });
    return out;
}

void decodeCompactStringInPieces(std::string_view quoted, std::size_t pieceSize,
                                 const std::function<void(std::string &piece)> &take)
{
    std::string out;
    out.reserve(std::min(quoted.size(), pieceSize) + 4);
    // UTF-8 continuation bytes have the form 10xxxxxx; a cut before one would split a character
    // between two pieces.
    const auto atCharacterStart = [&](std::size_t i) {
        return (static_cast<unsigned char>(quoted[i]) & 0xC0) != 0x80;
    };
    // Runs from after the opening quote to before the closing one. With a pieceSize of 4, "abcd
    // ef" goes out as "abcd " and "ef": at the blank the piece has its four bytes but ends in d,
    // and one step later it ends in the blank.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        // A piece ends after a blank, which no reader of pieces needs to look across, or, past
        // twice its size without one, before any character.
        if (out.size() >= pieceSize && atCharacterStart(i) &&
            (out.size() >= 2 * pieceSize || out.back() == ' ' || out.back() == '\n')) {
            take(out);
            // The callback may have moved the string away; clearing makes it empty and usable
            // again in either case.
            out.clear();
        }
        const char c = quoted[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = quoted[++i];
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u':
            // i is on the u, so the digits that count are three and four places on, after the 00.
            // Adding 4 puts i on the last digit, and the loop's own step moves past it.
            out += char(hexValue(quoted[i + 3]) * 16 + hexValue(quoted[i + 4]));
            i += 4;
            break;
        default: // '"' and '\\'
            out += e;
        }
    }
    if (!out.empty())
        take(out);
}

std::optional<std::string_view> compactStringMemberText(std::string_view object,
                                                        std::string_view key)
{
    constexpr std::size_t npos = std::string_view::npos;
    if (object.size() < 2 || object.front() != '{')
        return std::nullopt;
    std::size_t at = 1;
    while (at < object.size() && object[at] == '"') {
        // A key is a string and opens no level, so a depth of 0 is enough for it.
        const std::size_t keyEnd = canonicalValueEnd(object, at, 0);
        if (keyEnd == npos || keyEnd >= object.size() || object[keyEnd] != ':')
            return std::nullopt;
        const std::size_t valueStart = keyEnd + 1;
        const std::size_t valueEnd = canonicalValueEnd(object, valueStart, maxNestingDepth);
        if (valueEnd == npos)
            return std::nullopt;
        // at is on the opening quote and keyEnd just past the closing one: in {"ab":1} they are 1
        // and 5, so the two characters from 2 on are compared. The key is compared as it is
        // written, with its escapes not decoded.
        if (object.substr(at + 1, keyEnd - at - 2) == key) {
            // The search ends at the first match, whatever its type; the members after it are
            // neither read nor checked.
            if (object[valueStart] != '"')
                return std::nullopt;
            return object.substr(valueStart, valueEnd - valueStart);
        }
        // The closing brace ends the search here as well: the key was not among the members.
        if (valueEnd >= object.size() || object[valueEnd] != ',')
            return std::nullopt;
        at = valueEnd + 1;
    }
    return std::nullopt;
}

std::optional<std::string> compactStringMember(std::string_view object, std::string_view key)
{
    if (const std::optional<std::string_view> quoted = compactStringMemberText(object, key))
        return decodeCompactString(*quoted);
    return std::nullopt;
}

} // namespace kivora::json
