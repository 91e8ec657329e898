#include "erd/sql_lexer.h"

#include <algorithm>
#include <optional>

namespace kivora::sqlimport {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

class Lexer {
public:
    Lexer(std::string_view text, SqlDbType dialect) : m_text(text), m_dialect(dialect) {}

    std::vector<Token> run()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (isBlank(c)) {
                ++m_at;
                continue;
            }
            const std::size_t begin = m_at;
            Token token = next(c);
            token.begin = begin;
            token.end = m_at;
            m_tokens.push_back(std::move(token));
        }
        numberLines();
        return std::move(m_tokens);
    }

private:
    char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    bool mysql() const { return m_dialect == SqlDbType::mysql; }
    bool postgres() const { return m_dialect == SqlDbType::postgresql; }

    Token next(char c)
    {
        if (c == '-' && at(m_at + 1) == '-')
            return lineComment(2);
        if (c == '#' && mysql())
            return lineComment(1);
        if (c == '/' && at(m_at + 1) == '*')
            return blockComment();
        if (c == '\'')
            return string(0, mysql());
        if (c == '"')
            return quoted('"', '"');
        if (c == '`')
            return quoted('`', '`');
        if (c == '[' && (m_dialect == SqlDbType::sqlserver || m_dialect == SqlDbType::sqlite))
            return quoted('[', ']');
        if (c == '$' && postgres())
            if (auto dollar = dollarQuoted())
                return std::move(*dollar);
        if (isDigit(c) || (c == '.' && isDigit(at(m_at + 1))))
            return number();
        if (isLetter(c) || (c == '@' && m_dialect == SqlDbType::sqlserver) ||
            (c == '#' && m_dialect == SqlDbType::sqlserver))
            return wordOrPrefixedString();
        ++m_at;
        return {TokenKind::symbol, 0, 0, 1, std::string(1, c)};
    }

    Token lineComment(std::size_t opener)
    {
        m_at += opener;
        const std::size_t from = m_at;
        while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
            ++m_at;
        Token t{TokenKind::comment, 0, 0, 1, std::string(m_text.substr(from, m_at - from))};
        t.lineComment = true;
        return t;
    }

    Token blockComment()
    {
        // PostgreSQL nests block comments; the others end at the first "*/".
        m_at += 2;
        const std::size_t from = m_at;
        int depth = 1;
        std::size_t close = m_text.size();
        while (m_at < m_text.size()) {
            if (m_text[m_at] == '*' && at(m_at + 1) == '/') {
                if (--depth == 0) {
                    close = m_at;
                    m_at += 2;
                    break;
                }
                m_at += 2;
            } else if (postgres() && m_text[m_at] == '/' && at(m_at + 1) == '*') {
                ++depth;
                m_at += 2;
            } else {
                ++m_at;
            }
        }
        return {TokenKind::comment, 0, 0, 1, std::string(m_text.substr(from, close - from))};
    }

    // A '…' string from the quote at m_at + skip; a doubled quote is one quote, and with
    // `backslash` a backslash takes the next character as it is.
    Token string(std::size_t skip, bool backslash)
    {
        m_at += skip + 1;
        std::string content;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (backslash && c == '\\' && m_at + 1 < m_text.size()) {
                content += unescaped(m_text[m_at + 1]);
                m_at += 2;
                continue;
            }
            if (c == '\'') {
                if (at(m_at + 1) == '\'') {
                    content += '\'';
                    m_at += 2;
                    continue;
                }
                ++m_at;
                break;
            }
            content += c;
            ++m_at;
        }
        return {TokenKind::string, 0, 0, 1, std::move(content)};
    }

    static char unescaped(char c)
    {
        switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case '0':
            return '\0';
        default:
            return c;
        }
    }

    // Oracle's q'[…]': no escapes, ended by the closing mark and a quote.
    Token alternativeQuoted(std::size_t skip)
    {
        m_at += skip + 2; // q and the quote
        const char open = at(m_at);
        const char close = open == '['   ? ']'
                           : open == '{' ? '}'
                           : open == '(' ? ')'
                           : open == '<' ? '>'
                                         : open;
        const std::size_t from = ++m_at;
        while (m_at < m_text.size() && !(m_text[m_at] == close && at(m_at + 1) == '\''))
            ++m_at;
        Token t{TokenKind::string, 0, 0, 1, std::string(m_text.substr(from, m_at - from))};
        m_at = std::min(m_text.size(), m_at + 2);
        return t;
    }

    Token quoted(char open, char close)
    {
        (void)open;
        ++m_at;
        std::string name;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == close) {
                if (at(m_at + 1) == close) {
                    name += close;
                    m_at += 2;
                    continue;
                }
                ++m_at;
                break;
            }
            name += c;
            ++m_at;
        }
        return {TokenKind::quotedName, 0, 0, 1, std::move(name)};
    }

    std::optional<Token> dollarQuoted()
    {
        std::size_t j = m_at + 1;
        while (j < m_text.size() && (isLetter(m_text[j]) || (j > m_at + 1 && isDigit(m_text[j]))))
            ++j;
        if (at(j) != '$')
            return std::nullopt;
        const std::string_view tag = m_text.substr(m_at, j + 1 - m_at);
        const std::size_t from = j + 1;
        const std::size_t close = m_text.find(tag, from);
        const std::size_t stop = close == std::string_view::npos ? m_text.size() : close;
        m_at = close == std::string_view::npos ? m_text.size() : close + tag.size();
        return Token{TokenKind::string, 0, 0, 1, std::string(m_text.substr(from, stop - from))};
    }

    Token number()
    {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (isDigit(c) || c == '.') {
                ++m_at;
            } else if ((c == 'e' || c == 'E') &&
                       (isDigit(at(m_at + 1)) ||
                        ((at(m_at + 1) == '+' || at(m_at + 1) == '-') && isDigit(at(m_at + 2))))) {
                m_at += 2;
            } else {
                break;
            }
        }
        return {TokenKind::number, 0, 0, 1, {}};
    }

    Token wordOrPrefixedString()
    {
        // N'…' in every dialect, E'…' in PostgreSQL (where backslashes escape), q'[…]' and
        // Nq'[…]' in Oracle; X'…' and B'…' hold bytes and bits.
        const char c = m_text[m_at];
        const char upperC = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (at(m_at + 1) == '\'') {
            if (upperC == 'Q' && m_dialect == SqlDbType::oracle)
                return alternativeQuoted(0);
            if (upperC == 'N' || upperC == 'X' || upperC == 'B')
                return string(1, mysql());
            if (upperC == 'E' && postgres())
                return string(1, true);
        }
        if (upperC == 'N' && m_dialect == SqlDbType::oracle &&
            (at(m_at + 1) == 'q' || at(m_at + 1) == 'Q') && at(m_at + 2) == '\'')
            return alternativeQuoted(1);
        const std::size_t from = m_at;
        ++m_at;
        while (m_at < m_text.size()) {
            const char d = m_text[m_at];
            if (isLetter(d) || isDigit(d) || d == '$' ||
                (d == '#' && m_dialect != SqlDbType::mysql && m_dialect != SqlDbType::postgresql))
                ++m_at;
            else
                break;
        }
        return {TokenKind::word, 0, 0, 1, std::string(m_text.substr(from, m_at - from))};
    }

    void numberLines()
    {
        std::size_t line = 1;
        std::size_t scanned = 0;
        for (Token &t : m_tokens) {
            line += static_cast<std::size_t>(
                std::count(m_text.begin() + static_cast<std::ptrdiff_t>(scanned),
                           m_text.begin() + static_cast<std::ptrdiff_t>(t.begin), '\n'));
            scanned = t.begin;
            t.line = line;
        }
    }

    std::string_view m_text;
    SqlDbType m_dialect;
    std::size_t m_at = 0;
    std::vector<Token> m_tokens;
};

std::string trimmed(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

// Whether only blanks stand between the line's start and `at`.
bool startsItsLine(std::string_view text, std::size_t at)
{
    for (std::size_t i = at; i > 0 && text[i - 1] != '\n'; --i)
        if (!isBlank(text[i - 1]))
            return false;
    return true;
}

// Whether only blanks stand between the line's start and `at`, and between `end` and the
// line's end: the token there has its line to itself.
bool aloneOnItsLine(std::string_view text, std::size_t at, std::size_t end)
{
    if (!startsItsLine(text, at))
        return false;
    for (std::size_t i = end; i < text.size() && text[i] != '\n'; ++i)
        if (!isBlank(text[i]))
            return false;
    return true;
}

} // namespace

bool Token::isWord(std::string_view upperCaseWord) const
{
    return kind == TokenKind::word && equalsIgnoringAsciiCase(text, upperCaseWord);
}

std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

std::vector<Token> tokenize(std::string_view text, SqlDbType dialect)
{
    return Lexer(text, dialect).run();
}

std::string commentAbove(const std::vector<Token> &tokens, std::string_view text, std::size_t at)
{
    // The last token that ends at or before `at`.
    auto it = std::upper_bound(tokens.begin(), tokens.end(), at,
                               [](std::size_t pos, const Token &t) { return pos < t.end; });
    std::vector<std::string> lines;
    std::size_t below = at;
    while (it != tokens.begin()) {
        const Token &t = *std::prev(it);
        if (t.kind != TokenKind::comment || !t.lineComment || !aloneOnItsLine(text, t.begin, t.end))
            break;
        const std::string_view gap = text.substr(t.end, below - t.end);
        if (std::count(gap.begin(), gap.end(), '\n') != 1 ||
            !std::all_of(gap.begin(), gap.end(), isBlank))
            break;
        lines.push_back(trimmed(t.text));
        below = t.begin;
        --it;
    }
    std::string out;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!out.empty())
            out += '\n';
        out += *line;
    }
    return out;
}

Script splitScript(std::string_view text, SqlDbType dialect)
{
    Script script;
    script.tokens = tokenize(text, dialect);
    for (const Token &t : script.tokens)
        if (t.kind != TokenKind::comment)
            script.code.push_back(t);
    const std::vector<Token> &code = script.code;

    std::size_t first = 0;
    int depth = 0;
    int bodyDepth = 0; // BEGIN … END of a trigger's or block's body
    bool body = false; // the statement has a body that holds semicolons
    auto close = [&](std::size_t last) {
        if (last > first) {
            Statement s;
            s.first = first;
            s.last = last;
            s.begin = code[first].begin;
            s.end = code[last - 1].end;
            s.line = code[first].line;
            s.leadingComment = commentAbove(script.tokens, text, s.begin);
            script.statements.push_back(std::move(s));
        }
        depth = 0;
        bodyDepth = 0;
        body = false;
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
        const Token &t = code[i];
        if (i == first) {
            // CREATE [OR REPLACE] [TEMP] TRIGGER … BEGIN …; …; END: the body's semicolons belong
            // to it. (PostgreSQL's triggers call a function and have no such body.)
            std::size_t k = i;
            if (t.isWord("CREATE")) {
                ++k;
                if (k + 1 < code.size() && code[k].isWord("OR") && code[k + 1].isWord("REPLACE"))
                    k += 2;
                if (k < code.size() && (code[k].isWord("TEMP") || code[k].isWord("TEMPORARY")))
                    ++k;
                // MySQL's DEFINER = user@host stands here too.
                if (k < code.size() && code[k].isWord("DEFINER"))
                    while (k < code.size() && !code[k].isWord("TRIGGER") &&
                           !code[k].isWord("PROCEDURE") && !code[k].isWord("FUNCTION"))
                        ++k;
                body = k < code.size() &&
                       (code[k].isWord("TRIGGER") || code[k].isWord("PROCEDURE") ||
                        code[k].isWord("FUNCTION") || code[k].isWord("PACKAGE")) &&
                       dialect != SqlDbType::postgresql;
            } else {
                // Oracle's anonymous blocks; elsewhere BEGIN starts a transaction.
                body = dialect == SqlDbType::oracle && (t.isWord("BEGIN") || t.isWord("DECLARE"));
            }
        }
        // psql's meta-commands (\connect, \restrict in pg_dump's output) take the rest of
        // their line and no semicolon: a statement of their own, which no parser reads.
        if (dialect == SqlDbType::postgresql && t.isSymbol('\\') && startsItsLine(text, t.begin)) {
            close(i);
            std::size_t k = i + 1;
            while (k < code.size() && code[k].line == t.line)
                ++k;
            first = i;
            close(k);
            first = k;
            i = k - 1;
            continue;
        }
        const bool ownLine = aloneOnItsLine(text, t.begin, t.end);
        if ((dialect == SqlDbType::sqlserver && t.isWord("GO") && ownLine) ||
            (dialect == SqlDbType::oracle && t.isSymbol('/') && ownLine)) {
            close(i);
            first = i + 1;
            continue;
        }
        if (body && (t.isWord("BEGIN") || t.isWord("CASE"))) {
            ++bodyDepth;
        } else if (body && t.isWord("END") && bodyDepth > 0) {
            --bodyDepth;
        } else if (t.isSymbol('(')) {
            ++depth;
        } else if (t.isSymbol(')')) {
            depth = std::max(0, depth - 1);
        } else if (t.isSymbol(';') && depth == 0 && bodyDepth == 0) {
            close(i);
            first = i + 1;
        }
    }
    close(code.size());
    return script;
}

std::string sourceOf(const std::vector<Token> &code, std::size_t first, std::size_t last,
                     std::string_view text)
{
    std::string out;
    for (std::size_t k = first; k < last; ++k) {
        if (k > first && code[k].begin > code[k - 1].end)
            out += ' ';
        out += text.substr(code[k].begin, code[k].end - code[k].begin);
    }
    return out;
}

std::string firstWords(const std::vector<Token> &code, std::size_t first, std::size_t last)
{
    // A psql meta-command by its name: "\connect".
    if (code[first].isSymbol('\\') && first + 1 < last && code[first + 1].begin == code[first].end)
        return "\\" + code[first + 1].text.substr(0, 40);
    std::string out;
    for (std::size_t k = first; k < last && k < first + 2; ++k) {
        if (code[k].kind != TokenKind::word) {
            if (k == first)
                out = code[k].text.substr(0, 40);
            break;
        }
        if (!out.empty())
            out += ' ';
        out += code[k].text.substr(0, 40);
    }
    return out;
}

} // namespace kivora::sqlimport
