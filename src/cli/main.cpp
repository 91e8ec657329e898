// kivora-cli: checks and rewrites workspace documents without the app, for support staff,
// scripts and compatibility checks.

#include "calendar/ics.h"
#include "erd/sql_generator.h"
#include "markdown/markdown_folder.h"
#include "markdown/markdown_writer.h"
#include "erd/sql_import.h"
#include "models/page_model.h"
#include "offline_controller.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "search/search_index.h"
#include "services/file_io.h"
#include "services/storage_service.h"
#include "json/format_error.h"
#include "json/writer.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Printed to standard output for --help, and thrown as the message of a usage error, which main()
// sends to standard error. It ends with a line feed, which main() takes into account.
constexpr const char *usage =
    "usage: kivora-cli new\n"
    "       kivora-cli validate FILE\n"
    "       kivora-cli normalize FILE\n"
    "       kivora-cli search FILE QUERY [--json]\n"
    "       kivora-cli sql FILE PAGE --dialect mysql|postgresql|sqlite|oracle|sqlserver\n"
    "       kivora-cli sql --erd FILE --dialect DIALECT\n"
    "       kivora-cli markdown FILE PAGE [--dialect DIALECT]\n"
    "       kivora-cli markdown FILE --all DIR [--dialect DIALECT]\n"
    "       kivora-cli ics FILE\n"
    "       kivora-cli sql-import FILE --dialect DIALECT|auto [PAGE] < SCHEMA.sql\n"
    "       kivora-cli --help\n"
    "FILE may be - for standard input; files over 1 GB (10^9 bytes) are refused. PAGE is a\n"
    "page's id or title (for sql, a diagram page's).\n"
    "markdown prints a page as Markdown; with --all it writes every page outside the trash as\n"
    "a .md file under DIR, folders following the page tree. A diagram's SQL is written for\n"
    "DIALECT (postgresql unless told). ics prints the workspace's schedules as iCalendar.\n"
    "search prints one line per hit, best first: score, match type, page id, title and snippet,\n"
    "separated by tabs. Within a field, a backslash is written as \\\\, a tab as \\t, a line\n"
    "feed as \\n and a carriage return as \\r, so every hit is one line of five fields.\n"
    "With --json it prints a JSON array of the hits instead.\n"
    "sql-import reads SQL from standard input into the diagram page PAGE (tables of the same\n"
    "name are replaced), or into a new diagram page without PAGE, and prints the document;\n"
    "what was imported and skipped goes to standard error. auto guesses the dialect.\n";

// Exit codes: 0 success, 1 the document is not a workspace, 2 usage or input/output failure.
struct CliError {
    // main() returns this as the exit status of the process.
    int code;
    std::string message;
};

// A read failure leaves here as exit code 2, so callers need to handle only faults in the content
// itself.
std::string readInput(const std::string &file)
{
    try {
        return file == "-" ? kivora::readTextFile(STDIN_FILENO, "standard input")
                           : kivora::readTextFile(file);
    } catch (const kivora::FileError &e) {
        throw CliError{2, e.what()};
    }
}

// One field of a tab-separated line: the characters that would end the field or the line are
// escaped, and so is the escape character itself, so the field can be read back exactly.
std::string tabField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // A title made of a, a tab and b comes out as four characters: a, backslash, t, b. A
        // backslash already in the text is doubled, so it cannot be mistaken for the start of an
        // escape.
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Keeps the two kinds of failure apart: a file that cannot be read has already thrown code 2 in
// readInput(), while text that does not parse as a workspace throws code 1 here.
kivora::WorkspaceStore readWorkspace(const std::string &file, const kivora::Clock &clock)
{
    std::string text = readInput(file);
    try {
        return kivora::WorkspaceStore::fromJsonText(std::move(text), clock);
    } catch (const kivora::json::FormatError &e) {
        throw CliError{1, e.what()};
    }
}

void writeOutput(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Standard output is buffered, so text may reach its target only at the flush. A flush that
    // fails becomes exit code 2 rather than a silent success.
    if (std::fflush(stdout) != 0)
        throw CliError{2, "cannot write standard output"};
}

kivora::SqlDbType dialectArgument(const std::vector<std::string> &args, std::size_t at)
{
    // The option and its value must be the last two arguments, so with at = 4 exactly six are
    // needed: program, command, two operands, --dialect and the name. The size is tested first,
    // which also keeps both index reads in range.
    if (args.size() != at + 2 || args[at] != "--dialect")
        throw CliError{2, usage};
    if (const auto dialect = kivora::sqlDbTypeFromName(args[at + 1]))
        return *dialect;
    throw CliError{2, "unknown dialect: " + args[at + 1] + "\n" + usage};
}

// The controller's search over a workspace file; one line per hit, or a JSON array.
int search(const std::vector<std::string> &args, const kivora::Clock &clock)
{
    // The program name counts as args[0], so a plain search has four arguments and one with --json
    // has five. Any other fifth argument is a usage error.
    const bool asJson = args.size() == 5 && args[4] == "--json";
    if (args.size() != 4 && !asJson)
        throw CliError{2, usage};
    const kivora::WorkspaceStore store = readWorkspace(args[2], clock);
    kivora::SearchIndex index;
    const std::vector<kivora::SearchResult> results = index.search(store, args[3]);
    std::string out;
    if (asJson) {
        // The writer appends to the same string that the text form fills, so both forms are
        // complete before anything is printed.
        kivora::json::Writer w(out);
        w.beginArray();
        for (const kivora::SearchResult &r : results) {
            w.beginObject();
            w.key("pageId");
            w.string(r.pageId);
            w.key("title");
            w.string(r.title);
            w.key("icon");
            w.optionalString(r.icon);
            w.key("snippet");
            w.optionalString(r.snippet);
            w.key("matchType");
            w.string(r.matchType);
            w.key("score");
            w.integer(r.score);
            w.endObject();
        }
        w.endArray();
        out += '\n';
    } else {
        // The hits keep the index's order. A hit without a snippet still gets its last tab and an
        // empty field, so a script can rely on five fields per line. The icon appears only in the
        // JSON form.
        for (const kivora::SearchResult &r : results) {
            out += std::to_string(r.score) + '\t' + tabField(r.matchType) + '\t' +
                   tabField(r.pageId) + '\t' + tabField(r.title) + '\t' +
                   tabField(r.snippet.value_or("")) + '\n';
        }
    }
    writeOutput(out);
    return 0;
}

// The SQL of a diagram page, found by id or title, the first match in page order.
int sql(const std::vector<std::string> &args, const kivora::Clock &clock)
{
    // In this form the file holds a diagram's own text, not a workspace, so no page is looked up.
    // The --erd word takes FILE's place and FILE takes PAGE's, which leaves --dialect at index 4
    // in both forms.
    if (args.size() > 2 && args[2] == "--erd") {
        // The dialect is checked before the input is read, so a mistyped name fails at once, even
        // when FILE is standard input.
        const kivora::SqlDbType dialect = dialectArgument(args, 4);
        try {
            writeOutput(kivora::generateSqlFromErdText(readInput(args[3]), dialect));
        } catch (const kivora::json::FormatError &e) {
            throw CliError{1, e.what()};
        } catch (const kivora::SqlRefusedError &e) {
            throw CliError{1, e.what()};
        }
        return 0;
    }
    if (args.size() < 4)
        throw CliError{2, usage};
    const kivora::SqlDbType dialect = dialectArgument(args, 4);
    const kivora::WorkspaceStore store = readWorkspace(args[2], clock);
    const std::string &wanted = args[3];
    for (const auto &[id, page] : store.pages) {
        // Id and title are tested together on each page, so an earlier page with the wanted title
        // wins over a later one with that id.
        if (id != wanted && page.title != wanted)
            continue;
        // The first match settles the command: if it has no canvas block the command fails,
        // without trying a later page of the same title.
        const auto canvas = store.firstBlockOfType(id, kivora::BlockType::erdCanvas);
        if (!canvas)
            throw CliError{1, "not a diagram page: " + wanted};
        try {
            writeOutput(kivora::generateSqlFromErdText(canvas->text, dialect));
        } catch (const kivora::json::FormatError &e) {
            throw CliError{1, "the diagram of " + wanted + " cannot be read: " + e.what()};
        } catch (const kivora::SqlRefusedError &e) {
            // The app's SQL dialog says the same.
            throw CliError{1, e.what()};
        }
        return 0;
    }
    throw CliError{1, "no page with that id or title: " + wanted};
}

// The first page whose id or title is `wanted`, in page order.
const kivora::PageRecord &pageNamed(const kivora::WorkspaceStore &store, const std::string &wanted)
{
    for (const auto &[id, page] : store.pages)
        if (id == wanted || page.title == wanted)
            return page;
    throw CliError{1, "no page with that id or title: " + wanted};
}

// A page as Markdown, or every page as a folder of Markdown files.
int markdown(const std::vector<std::string> &args, const kivora::Clock &clock)
{
    if (args.size() < 4)
        throw CliError{2, usage};
    // The word is looked for in PAGE's place, so a page titled --all has to be named by its id.
    const bool all = args[3] == "--all";
    const std::size_t dialectAt = all ? 5 : 4;
    if (all && args.size() < 5)
        throw CliError{2, usage};
    // When the arguments end where the dialect would start, none was given and postgresql is used.
    // For example, markdown FILE --all DIR makes five arguments, equal to dialectAt; adding
    // --dialect mysql makes seven, which dialectArgument() accepts as 5 + 2.
    const kivora::SqlDbType dialect =
        args.size() == dialectAt ? kivora::SqlDbType::postgresql : dialectArgument(args, dialectAt);
    const kivora::WorkspaceStore store = readWorkspace(args[2], clock);
    if (all) {
        try {
            const std::size_t written = kivora::writeMarkdownFolder(store, args[4], dialect);
            // Here standard output carries only a count, since the Markdown itself went into the
            // files.
            writeOutput(std::to_string(written) + " pages written to " + args[4] + "\n");
        } catch (const kivora::FileError &e) {
            // Failing to write the folder is an input/output failure, not a fault of the document,
            // hence code 2.
            throw CliError{2, e.what()};
        }
        return 0;
    }
    const kivora::PageRecord &page = pageNamed(store, args[3]);
    // The whole folder is planned even for a single page, because linksFrom() works out this
    // page's links from that plan.
    const kivora::MarkdownFolderPlan plan = kivora::planMarkdownFolder(store);
    writeOutput(kivora::pageToMarkdown(store, page, {dialect, kivora::linksFrom(plan, page.id)}));
    return 0;
}

// Why an SQL text gave no diagram, in the words of the rest of the command line.
std::string importErrorText(const kivora::SqlImportError &e)
{
    // There is no default case: a kind not named here falls through to the exception's own text
    // below.
    switch (e.kind()) {
    case kivora::SqlImportErrorKind::noTable:
        return "no CREATE TABLE could be read (" + std::to_string(e.skippedStatements()) +
               " statements skipped)";
    case kivora::SqlImportErrorKind::tooLarge:
        return "the SQL is larger than " + std::to_string(kivora::maxSqlImportBytes) + " bytes";
    case kivora::SqlImportErrorKind::tooManyStatements:
        return "the SQL holds more than " + std::to_string(kivora::maxSqlImportStatements) +
               " statements";
    case kivora::SqlImportErrorKind::notText:
        return "the SQL is not UTF-8 text";
    }
    return e.what();
}

// What an import brought in and passed over, one fact a line, for standard error.
std::string importSummary(const kivora::SqlImportResult &result)
{
    std::string out = "imported " + std::to_string(result.tableCount()) + " tables, " +
                      std::to_string(result.relationCount()) + " relations; skipped " +
                      std::to_string(result.skippedStatements.size()) + " statements\n";
    // Names and SQL words may contain line feeds or tabs; tabField() escapes them so that each
    // fact stays on one line.
    for (const kivora::SqlSkippedStatement &s : result.skippedStatements)
        out += "skipped statement at line " + std::to_string(s.line) + ": " +
               tabField(s.firstWords) + '\n';
    for (const kivora::SqlSkippedClause &c : result.skippedClauses)
        out += "skipped " + c.clause + " of table " + tabField(c.table) + '\n';
    // The reference carries only the id of the table it starts from, so the name is looked up
    // among the imported entities. If no entity has that id, the name is left blank and the line
    // is still written.
    for (const kivora::SqlOutsideReference &o : result.outsideReferences) {
        std::string from;
        for (const kivora::ErdEntity &e : result.diagram.entities)
            if (e.id == o.fromEntityId)
                from = e.name;
        out += "foreign key of table " + tabField(from) +
               " to a table not in the diagram: " + tabField(o.table) + '\n';
    }
    return out;
}

// SQL from standard input into a diagram page of a workspace file, through the controller's
// own operations; the document goes to standard output.
int sqlImport(const std::vector<std::string> &args, const kivora::Clock &clock)
{
    // Five arguments create a new page; a sixth names an existing one.
    if (args.size() != 5 && args.size() != 6)
        throw CliError{2, usage};
    // The SQL takes up standard input, so the workspace cannot be read from there too.
    if (args[2] == "-")
        throw CliError{2, "the SQL comes from standard input: FILE must be a file\n" +
                              std::string(usage)};
    if (args[3] != "--dialect")
        throw CliError{2, usage};
    // The workspace is read before the SQL, so a faulty document is reported without waiting for
    // standard input. It is not const because it is moved into the controller further down.
    kivora::WorkspaceStore store = readWorkspace(args[2], clock);
    const std::string sql = readInput("-");
    // Both a failed guess and an unknown name give no value. The two checks after this tell them
    // apart so that each gets its own message.
    std::optional<kivora::SqlDbType> dialect =
        args[4] == "auto" ? kivora::guessSqlDialect(sql) : kivora::sqlDbTypeFromName(args[4]);
    if (!dialect && args[4] == "auto")
        throw CliError{2, "cannot tell the dialect of the SQL: name it with --dialect"};
    if (!dialect)
        throw CliError{2, "unknown dialect: " + args[4] + "\n" + usage};

    std::optional<std::string> pageId;
    if (args.size() == 6) {
        for (const auto &[id, page] : store.pages)
            if (id == args[5] || page.title == args[5]) {
                // The page type is checked before any import starts. As in the other commands the
                // first match decides, so a text page with the wanted title ends the command here.
                if (page.pageType != kivora::PageType::erd)
                    throw CliError{1, "not a diagram page: " + args[5]};
                // The id is copied rather than referred to, because the store it comes from is
                // moved away before the id is used.
                pageId = id;
                break;
            }
        if (!pageId)
            throw CliError{1, "no page with that id or title: " + args[5]};
    }

    // From here on the controller owns the workspace; the local store has been moved from, so the
    // result must be read through provider.store().
    kivora::cli::OfflineController controller(std::move(store), clock);
    kivora::WorkspaceProvider &provider = controller.provider();
    kivora::SqlImportResult result;
    try {
        if (pageId)
            result = provider.importSqlIntoPage(*pageId, sql, *dialect, true);
        else
            result = provider.createErdPageFromSql(sql, *dialect).result;
    } catch (const kivora::SqlImportError &e) {
        // SQL that cannot be imported ends with code 1, like a faulty document, and nothing has
        // been printed to standard output by then.
        throw CliError{1, importErrorText(e)};
    } catch (const kivora::json::FormatError &e) {
        throw CliError{1, "the diagram of " + args[5] + " cannot be read: " + e.what()};
    }
    writeOutput(provider.store().toJsonText());
    // The summary follows only once the document has been written, and it goes to standard error
    // so that a redirected output holds the document alone.
    std::cerr << importSummary(result);
    return 0;
}

int run(int argc, char **argv)
{
    // The program name is kept as args[0], so the indexes in the command functions match those of
    // argv: the command is 1 and its first operand 2.
    const std::vector<std::string> args(argv, argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    const kivora::SystemClock clock;
    // Commands tested together with argc accept that exact count only. For instance, --help with a
    // further word matches nothing here and ends in the usage error at the bottom.
    if ((command == "--help" || command == "-h") && argc == 2) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == "new" && argc == 2) {
        writeOutput(kivora::StorageService::createDefault(clock).toJsonText());
        return 0;
    }
    if (command == "validate" && argc == 3) {
        // Reading is the whole check: a faulty document throws out of readWorkspace(), and a good
        // one is dropped, leaving no output and exit code 0.
        readWorkspace(argv[2], clock);
        return 0;
    }
    if (command == "normalize" && argc == 3) {
        // Written as the app saves it, but lastSyncedAt keeps the document's own value:
        // normalising is not a sync.
        writeOutput(readWorkspace(argv[2], clock).toJsonText());
        return 0;
    }
    // The commands that take options are passed on whatever the number of arguments, and check it
    // themselves.
    if (command == "sql")
        return sql(args, clock);
    if (command == "search")
        return search(args, clock);
    if (command == "markdown")
        return markdown(args, clock);
    if (command == "ics" && argc == 3) {
        const kivora::WorkspaceStore store = readWorkspace(argv[2], clock);
        writeOutput(kivora::schedulesToIcs(store.calendarSchedules, store.settings.timezone,
                                           clock.epochMicros()));
        return 0;
    }
    if (command == "sql-import")
        return sqlImport(args, clock);
    // Reached by an unknown command, by a missing one, and by a known one whose argument count did
    // not match above.
    throw CliError{2, usage};
}

} // namespace

int main(int argc, char **argv)
{
    // CliError does not derive from std::exception, so it needs its own handler; without it the
    // error would escape main() and end the process without the intended exit code.
    try {
        return run(argc, argv);
    } catch (const CliError &e) {
        // The usage text already ends with a line feed and the short messages do not, so one is
        // added only where it is missing.
        std::cerr << e.message << (e.message.ends_with('\n') ? "" : "\n");
        return e.code;
    } catch (const std::exception &e) {
        // Whatever the commands did not translate themselves, such as running out of memory,
        // counts as code 2 and carries the program's name.
        std::cerr << "kivora-cli: " << e.what() << '\n';
        return 2;
    }
}
