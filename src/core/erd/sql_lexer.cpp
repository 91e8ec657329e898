/*
 * Turns a script into tokens and cuts those into statements, keeping code only for the ones that
 * may add to a diagram. The lexer walks the text once and pushes each token to a callback; the
 * splitter takes it there, putting comments in one list and the code of kept statements in
 * another. Statements refer to that code list by index, and tokens to the text by byte offset, so
 * both make sense only beside the same script and text. After the last token the splitter has to
 * be told to finish, or a statement without a closing semicolon would be lost.
 */
#include "erd/sql_lexer.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace kivora::sqlimport {

namespace {

// A carriage return is blank too, so the line checks further down read CRLF line ends just as they
// read LF.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes from 0x80 up count as letters, so a UTF-8 name such as größe stays one word without being
// decoded. The cast matters: where char is signed, those bytes are negative and would fail the
// comparison.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

class Lexer {
public:
    Lexer(std::string_view text, SqlDbType dialect) : m_text(text), m_dialect(dialect) {}

    // Hands each token to `emit` in text order, its line counted as it goes.
    void run(const std::function<void(Token &&)> &emit)
    {
        std::size_t line = 1;
        std::size_t counted = 0; // newlines are counted up to here
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (isBlank(c)) {
                ++m_at;
                continue;
            }
            const std::size_t begin = m_at;
            Token token = next(c);
            // Counts the newlines from the previous token's start to this one's, so no stretch is
            // counted twice. A token that spans lines gets the number of its first line; the
            // newlines inside it count towards the token after it.
            line += static_cast<std::size_t>(
                std::count(m_text.begin() + static_cast<std::ptrdiff_t>(counted),
                           m_text.begin() + static_cast<std::ptrdiff_t>(begin), '\n'));
            counted = begin;
            // Byte offsets, with the end exclusive. 32 bits are enough for a text below 4 GiB, and
            // maxSqlImportBytes is 16 MiB.
            token.begin = static_cast<std::uint32_t>(begin);
            token.end = static_cast<std::uint32_t>(m_at);
            token.line = static_cast<std::uint32_t>(line);
            emit(std::move(token));
        }
    }

private:
    // Gives a NUL past the end, so the scanners can look a character or two ahead without a bounds
    // check of their own.
    char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    bool mysql() const { return m_dialect == SqlDbType::mysql; }
    bool postgres() const { return m_dialect == SqlDbType::postgresql; }

    // Chooses the kind of token from its first characters. Whatever branch is taken has to move
    // m_at forward, or run would loop for ever. The dialect settles marks with two meanings: #
    // opens a comment in MySQL but a word such as #temp in SQL Server, and [ opens a name in SQL
    // Server and SQLite, while in PostgreSQL's integer[] it is a plain symbol.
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
        // A $ that opens no dollar quote, as in $1, leaves m_at where it was and falls through to
        // the single symbol at the end.
        if (c == '$' && postgres())
            if (auto dollar = dollarQuoted())
                return std::move(*dollar);
        if (isDigit(c) || (c == '.' && isDigit(at(m_at + 1))))
            return number();
        if (isLetter(c) || (c == '@' && m_dialect == SqlDbType::sqlserver) ||
            (c == '#' && m_dialect == SqlDbType::sqlserver))
            return wordOrPrefixedString();
        ++m_at;
        return {TokenKind::symbol, false, 0, 0, 1, std::string(1, c)};
    }

    Token lineComment(std::size_t opener)
    {
        m_at += opener;
        const std::size_t from = m_at;
        // The line break stays unread, because commentAbove looks for it in the gap between this
        // comment and what comes next.
        while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
            ++m_at;
        Token t{TokenKind::comment, false, 0, 0, 1, std::string(m_text.substr(from, m_at - from))};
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
        return {TokenKind::comment, false, 0, 0, 1, std::string(m_text.substr(from, close - from))};
    }

    // A '…' string from the quote at m_at + skip; a doubled quote is one quote, and with
    // `backslash` a backslash takes the next character as it is.
    Token string(std::size_t skip, bool backslash)
    {
        // `skip` is the length of a prefix such as N, and the 1 passes the opening quote. 'it''s'
        // gives it's. Without a closing quote the content runs to the end of the text.
        m_at += skip + 1;
        std::string content;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            // Tried before the quote, so that an escaped quote does not end the string. A
            // backslash that is the text's last character has nothing to escape and is kept as
            // content.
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
        return {TokenKind::string, false, 0, 0, 1, std::move(content)};
    }

    // A character without a case here stands for itself, which is how an escaped quote or
    // backslash comes out as just that character.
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
        // Four brackets are closed by their partner, another mark by itself: q'[it's]' gives it's,
        // and q'!a!' gives a. The quote inside it's ends nothing, since the character before it is
        // not the closing mark.
        const char close = open == '['   ? ']'
                           : open == '{' ? '}'
                           : open == '(' ? ')'
                           : open == '<' ? '>'
                                         : open;
        const std::size_t from = ++m_at;
        while (m_at < m_text.size() && !(m_text[m_at] == close && at(m_at + 1) == '\''))
            ++m_at;
        Token t{TokenKind::string, false, 0, 0, 1, std::string(m_text.substr(from, m_at - from))};
        m_at = std::min(m_text.size(), m_at + 2);
        return t;
    }

    // The name comes back without its quotes, and a doubled closing mark is read as one: [a]]b]
    // gives a]b. An opening bracket inside the name is an ordinary character.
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
        return {TokenKind::quotedName, false, 0, 0, 1, std::move(name)};
    }

    std::optional<Token> dollarQuoted()
    {
        std::size_t j = m_at + 1;
        // A tag may hold digits but not begin with one, which tells the parameter $1 from the tag
        // $a1$. It may also be empty, as in $$.
        while (j < m_text.size() && (isLetter(m_text[j]) || (j > m_at + 1 && isDigit(m_text[j]))))
            ++j;
        if (at(j) != '$')
            return std::nullopt;
        // The tag includes both dollar signs, so a body between two $fn$ marks can hold $$ or $x$
        // without ending there. If the tag does not come again, the body runs to the end of the
        // text.
        const std::string_view tag = m_text.substr(m_at, j + 1 - m_at);
        const std::size_t from = j + 1;
        const std::size_t close = m_text.find(tag, from);
        const std::size_t stop = close == std::string_view::npos ? m_text.size() : close;
        m_at = close == std::string_view::npos ? m_text.size() : close + tag.size();
        return Token{
            TokenKind::string, false, 0, 0, 1, std::string(m_text.substr(from, stop - from))};
    }

    // The token's text stays empty; the digits can be had from the source through begin and end,
    // as sourceOf does. An exponent is taken only when a digit follows: 1.5e-3 is one number,
    // while 1em gives the number 1 and the word em.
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
        return {TokenKind::number, false, 0, 0, 1, {}};
    }

    Token wordOrPrefixedString()
    {
        // N'…' in every dialect, E'…' in PostgreSQL (where backslashes escape), q'[…]' and
        // Nq'[…]' in Oracle; X'…' and B'…' hold bytes and bits.
        const char c = m_text[m_at];
        const char upperC = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        // The quote must touch the letter, so a column called n goes on to the word loop below.
        // This has to come before that loop, which would otherwise make the prefix a word of its
        // own and leave a plain string behind it.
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
        // Within a word # is refused for MySQL, where it opens a comment, and for PostgreSQL,
        // where it belongs to operators.
        while (m_at < m_text.size()) {
            const char d = m_text[m_at];
            if (isLetter(d) || isDigit(d) || d == '$' ||
                (d == '#' && m_dialect != SqlDbType::mysql && m_dialect != SqlDbType::postgresql))
                ++m_at;
            else
                break;
        }
        return {TokenKind::word, false, 0, 0, 1, std::string(m_text.substr(from, m_at - from))};
    }

    std::string_view m_text;
    SqlDbType m_dialect;
    std::size_t m_at = 0;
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

// The kind is compared as well as the text, so a quoted name spelled "CREATE" does not pass for
// the keyword.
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

// Folds a to z alone. The bytes of other letters must match exactly, and no locale plays a part.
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

void tokenize(std::string_view text, SqlDbType dialect, const std::function<void(Token &&)> &emit)
{
    Lexer(text, dialect).run(emit);
}

// `comments` must be in text order, since the search is binary; it may hold comments that come
// after `at`. The walk goes upwards from there and the lines are joined top to bottom: "-- a" and
// "-- b" on the two lines above a statement give "a" and "b" with a newline between.
std::string commentAbove(const std::vector<Token> &comments, std::string_view text, std::size_t at)
{
    // The last comment that ends at or before `at`; only blanks may stand between them, which
    // the gap's check below makes sure of.
    auto it = std::upper_bound(comments.begin(), comments.end(), at,
                               [](std::size_t pos, const Token &t) { return pos < t.end; });
    std::vector<std::string> lines;
    std::size_t below = at;
    while (it != comments.begin()) {
        const Token &t = *std::prev(it);
        if (t.kind != TokenKind::comment || !t.lineComment || !aloneOnItsLine(text, t.begin, t.end))
            break;
        // One newline means the comment is on the line directly above. A second one is an empty
        // line, which parts the comment from the statement, and code in the gap fails the blank
        // test.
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

namespace {

// Whether a statement that starts with `word` can add to a diagram: the readers look no
// further into any other, so its tokens are not kept.
bool mayAddToADiagram(const Token &word)
{
    return word.isWord("CREATE") || word.isWord("ALTER") || word.isWord("COMMENT") ||
           word.isWord("EXEC") || word.isWord("EXECUTE");
}

// Splits as the lexer goes, keeping the tokens of the statements that may add to a diagram
// only: a data dump of many megabytes then costs little more than its text.
class Splitter {
public:
    Splitter(std::string_view text, SqlDbType dialect, Script &script)
        : m_text(text), m_dialect(dialect), m_script(script)
    {
    }

    void take(Token &&t)
    {
        // Comments leave before the other tests, so one in the middle of a statement neither ends
        // it nor counts as one of its tokens.
        if (t.kind == TokenKind::comment) {
            m_script.comments.push_back(std::move(t));
            return;
        }
        // A meta-command ends at the first code token on a later line. That token is not used up:
        // it goes on through the tests below and may start the next statement.
        if (m_metaLine) {
            if (t.line == m_metaLine) {
                extend(t);
                return;
            }
            close();
        }
        // psql's meta-commands (\connect, \restrict in pg_dump's output) take the rest of
        // their line and no semicolon: a statement of their own, which no parser reads.
        if (m_dialect == SqlDbType::postgresql && t.isSymbol('\\') &&
            startsItsLine(m_text, t.begin)) {
            close();
            // Set after close, which puts it back to 0. Lines count from 1, so 0 is free to mean
            // that no meta-command is being read.
            m_metaLine = t.line;
            extend(t);
            return;
        }
        // Having the line to itself is what tells a batch separator from a column named go or a
        // division sign. It ends the statement whatever the depths are. Where a semicolon has just
        // closed the statement, as in END; followed by /, it adds nothing.
        if (((m_dialect == SqlDbType::sqlserver && t.isWord("GO")) ||
             (m_dialect == SqlDbType::oracle && t.isSymbol('/'))) &&
            aloneOnItsLine(m_text, t.begin, t.end)) {
            close();
            return;
        }
        // The depths describe the tokens before this one. The semicolon reaches neither track nor
        // extend, so a statement's end lies before it.
        const bool semicolon = t.isSymbol(';') && m_depth == 0 && m_bodyDepth == 0;
        if (semicolon) {
            close();
            return;
        }
        // track has to come first: it reads m_count as the number of tokens before this one, and
        // extend raises it.
        track(t);
        extend(t);
    }

    void finish() { close(); }

private:
    // Parentheses, and a trigger's or a block's BEGIN … END, whose semicolons are its own.
    void track(const Token &t)
    {
        // In CREATE DEFINER = u@h TRIGGER six tokens come before TRIGGER, so it falls within the
        // eight looked at. The test for depth 0 keeps a column named function, inside a table's
        // parentheses, from being taken for the kind of statement.
        if (m_count < 8 && t.kind == TokenKind::word) {
            // CREATE [OR REPLACE] [TEMP] [DEFINER = user@host] TRIGGER | PROCEDURE | …
            // (PostgreSQL's triggers call a function and have no such body.)
            if (m_firstIsCreate && m_dialect != SqlDbType::postgresql && m_depth == 0 &&
                (t.isWord("TRIGGER") || t.isWord("PROCEDURE") || t.isWord("FUNCTION") ||
                 t.isWord("PACKAGE")))
                m_body = true;
        }
        // Settled before the count below, so that the BEGIN which opens an Oracle block also
        // raises m_bodyDepth to 1 itself.
        if (m_count == 0) {
            m_firstIsCreate = t.isWord("CREATE");
            // Oracle's anonymous blocks; elsewhere BEGIN starts a transaction.
            m_body = m_dialect == SqlDbType::oracle && (t.isWord("BEGIN") || t.isWord("DECLARE"));
        }
        // CASE counts because it has an END of its own: in BEGIN SET x = CASE WHEN a THEN 1 END;
        // END; the depth goes 1, 2, 1, 0, so the first semicolon, met at 1, does not split. A
        // stray closing parenthesis leaves m_depth at 0, as a negative depth would keep the next
        // semicolon from ending the statement.
        if (m_body && (t.isWord("BEGIN") || t.isWord("CASE")))
            ++m_bodyDepth;
        else if (m_body && t.isWord("END") && m_bodyDepth > 0)
            --m_bodyDepth;
        else if (t.isSymbol('('))
            ++m_depth;
        else if (t.isSymbol(')'))
            m_depth = std::max(0, m_depth - 1);
    }

    void extend(const Token &t)
    {
        if (m_count == 0) {
            m_statement = Statement{};
            m_statement.begin = t.begin;
            m_statement.line = t.line;
            m_statement.kept = mayAddToADiagram(t);
            // `first` to `last` is a half-open range in m_script.code. It stays empty for a
            // statement that is not kept, of which the position, first words and leading comment
            // remain.
            m_statement.first = m_statement.last = m_script.code.size();
        }
        if (m_count < 2)
            m_words.push_back(t);
        ++m_count;
        m_statement.end = t.end;
        if (m_statement.kept) {
            m_script.code.push_back(t);
            m_statement.last = m_script.code.size();
        }
    }

    void close()
    {
        // Without tokens there is nothing to record, so ;; makes no empty statement. Comments read
        // since the statement began are already in the list; commentAbove passes over them by
        // their position.
        if (m_count > 0) {
            m_statement.firstWords = firstWords(m_words, 0, m_words.size());
            m_statement.leadingComment = commentAbove(m_script.comments, m_text, m_statement.begin);
            m_script.statements.push_back(std::move(m_statement));
        }
        // Reset even when nothing was recorded. A depth left over, say from a parenthesis still
        // open at GO, would hide the semicolons of the next statement.
        m_words.clear();
        m_count = 0;
        m_depth = 0;
        m_bodyDepth = 0;
        m_body = false;
        m_firstIsCreate = false;
        m_metaLine = 0;
    }

    std::string_view m_text;
    SqlDbType m_dialect;
    Script &m_script;
    Statement m_statement;
    std::vector<Token> m_words; // the first two, for the list of what was skipped
    std::size_t m_count = 0;    // tokens in the statement so far
    int m_depth = 0;
    int m_bodyDepth = 0;
    bool m_body = false;
    bool m_firstIsCreate = false;
    std::uint32_t m_metaLine = 0; // the line of the meta-command being read, if any
};

} // namespace

Script splitScript(std::string_view text, SqlDbType dialect)
{
    Script script;
    Splitter splitter(text, dialect, script);
    tokenize(text, dialect, [&](Token &&t) { splitter.take(std::move(t)); });
    splitter.finish();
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

// Needs at least one token, since code[first] is read at once; close calls it only when it has
// one. INSERT INTO t gives "INSERT INTO", and SELECT * gives "SELECT", because the second token is
// not a word.
std::string firstWords(const std::vector<Token> &code, std::size_t first, std::size_t last)
{
    // A psql meta-command by its name: "\connect".
    if (code[first].isSymbol('\\') && first + 1 < last && code[first + 1].begin == code[first].end) {
        // Appended piece by piece: g++ 12 at -O3 warns falsely on "literal" + string.
        std::string command = "\\";
        command += std::string_view(code[first + 1].text).substr(0, 40);
        return command;
    }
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
