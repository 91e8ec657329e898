#pragma once

#include "erd/sql_generator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora::sqlimport {

// The words, names, strings and marks of a SQL text, as the importer's readers see them. Each
// dialect quotes a little differently (MySQL's backslash escapes and `names`, SQL Server's
// [names], PostgreSQL's dollar quotes and E'…' strings, Oracle's q'[…]'); a token keeps where it
// stands so a type can be copied exactly as it was written.
enum class TokenKind {
    word,       // a keyword or an unquoted name, as written
    quotedName, // "x", `x` or [x]; `text` holds the name with its quotes undone
    string,     // '…' with any prefix (N, E, q); `text` holds the content
    number,
    symbol,  // one character: ( ) , ; . = and the rest
    comment, // -- … or /* … */ (or # … in MySQL); `text` holds what is inside
};

// Positions are 32 bits: the importer takes at most 16 MB, and a text of that size may hold
// millions of tokens.
struct Token {
    TokenKind kind = TokenKind::symbol;
    bool lineComment = false; // a comment that runs to the end of its line
    std::uint32_t begin = 0;  // byte offsets into the text
    std::uint32_t end = 0;
    std::uint32_t line = 1; // of the first byte, from 1
    std::string text;

    bool isWord(std::string_view upperCaseWord) const;
    bool isSymbol(char c) const
    {
        return kind == TokenKind::symbol && text.size() == 1 && text[0] == c;
    }
    // A name in either form: a word or a quoted name.
    bool isName() const { return kind == TokenKind::word || kind == TokenKind::quotedName; }
};

// Every token of `text`, comments included, handed to `emit` one by one. Never fails: an
// unclosed quote or comment runs to the end of the text.
void tokenize(std::string_view text, SqlDbType dialect, const std::function<void(Token &&)> &emit);

// One statement: where it stands, the words it starts with, the comment lines written
// directly above it, and, when it may add to a diagram (CREATE, ALTER, COMMENT, EXEC), its
// tokens without comments in [first, last) of the script's code.
struct Statement {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t begin = 0; // byte offset of its first token
    std::size_t end = 0;   // just past its last token
    std::size_t line = 1;
    bool kept = false; // its tokens are in the code
    std::string firstWords;
    // "--" lines right above the first token with no blank line between: what Kivora writes a
    // table's comment as.
    std::string leadingComment;
};

// The statements of a text, split at semicolons outside quotes and brackets; a line holding
// only GO (SQL Server) or "/" (Oracle's SQL*Plus) ends one too, a psql meta-command (a line
// starting with a backslash) is one of its own, and a trigger's body runs to its END.
struct Script {
    std::vector<Token> comments; // in text order
    std::vector<Token> code;     // the tokens of the statements kept, without comments
    std::vector<Statement> statements;
};
Script splitScript(std::string_view text, SqlDbType dialect);

// The comment lines directly above byte offset `at`, joined by line feeds.
std::string commentAbove(const std::vector<Token> &comments, std::string_view text, std::size_t at);

// The source of code tokens [first, last) with every run of blanks, line breaks and comments
// between two tokens written as one space: a type "as written", on one line.
std::string sourceOf(const std::vector<Token> &code, std::size_t first, std::size_t last,
                     std::string_view text);

// Up to two words a statement starts with, for the list of what was skipped: "CREATE INDEX",
// "INSERT INTO", "SET".
std::string firstWords(const std::vector<Token> &code, std::size_t first, std::size_t last);

// ASCII upper case, for comparing keywords and folding Oracle's unquoted names.
std::string asciiUpper(std::string_view s);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace kivora::sqlimport
