/*
 * Writes the workspace's pages as a tree of .md files. Planner first gives the pages that are not
 * archived their relative paths, and the plan is complete before the first write, because a page
 * may link to one that is written later. writeMarkdownFolder then follows the plan in order,
 * making folders as needed, while linksFrom turns page ids into addresses relative to the current
 * file.
 */
#include "markdown/markdown_folder.h"

#include "markdown/markdown_writer.h"
#include "platform/file_dialogs.h"
#include "services/file_io.h"
#include "text/lowercase.h"
#include "text/trim.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <unordered_set>

namespace kivora {

namespace {

constexpr std::string_view untitled = "제목 없음";

bool refusedByte(unsigned char c)
{
    // Bytes from 0x80 up pass, so replacing byte by byte cannot break a multibyte UTF-8 character.
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '<' || c == '>' || c == ':' ||
           c == '"' || c == '|' || c == '?' || c == '*';
}

bool isReservedOnWindows(std::string_view name)
{
    // The device names Windows reserves, with any extension after them.
    std::string stem(name.substr(0, name.find('.')));
    // Blanks before the dot do not count: "con .txt" gives the stem "con ", which ends up as
    // "CON".
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), stem) != plain.end())
        return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '0' && stem[3] <= '9';
}

void trimEnds(std::string &name)
{
    name = std::string(trimWhitespace(name));
    const std::size_t start = name.find_first_not_of(". ");
    name.erase(0, start == std::string::npos ? name.size() : start);
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
}

std::string parentFolder(std::string_view file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(file.substr(0, slash + 1));
}

// Good for one plan, as plan() moves the result out. A page's first placement counts, which is why
// the tree is walked from the roots before the sweep over all pages.
class Planner {
public:
    explicit Planner(const WorkspaceStore &store) : m_store(store) {}

    MarkdownFolderPlan plan()
    {
        for (const std::string &id : m_store.rootPageIds)
            place(id, "");
        // Pages the tree does not reach: their parent is gone, or they are a board's card
        // pages whose board is not written.
        for (const auto &[id, page] : m_store.pages)
            place(id, "");
        return std::move(m_plan);
    }

private:
    // The page and, depth first, everything under it; an explicit stack, as a damaged
    // document's tree can be as deep as it has pages.
    void place(const std::string &rootId, const std::string &rootFolder)
    {
        std::vector<std::pair<std::string, std::string>> pending{{rootId, rootFolder}};
        while (!pending.empty()) {
            auto [id, folder] = std::move(pending.back());
            pending.pop_back();
            const PageRecord *page = m_store.pages.find(id);
            // The fileOf test keeps a page that is listed twice, or is its own descendant, from
            // being placed again. An archived page is not descended into; its live children,
            // unless listed elsewhere, are placed at the top by the sweep in plan().
            if (!page || page->isArchived || m_plan.fileOf.contains(id))
                continue;
            const std::string name = uniqueName(folder, safeFileName(page->title));
            m_plan.fileOf.emplace(id, folder + name + ".md");
            m_plan.pageIds.push_back(id);
            const std::string inside = folder + name + "/";
            const std::vector<std::string> under = pagesUnder(*page);
            // Pushed in reverse, as the stack pops the last entry first: children A and B come out
            // as A, all that is under A, then B.
            for (auto child = under.rbegin(); child != under.rend(); ++child)
                pending.emplace_back(*child, inside);
        }
    }

    // A board reaches its card pages in steps: its blocks are columns, a column's children are
    // cards, and a card's linkedPageId names the page. The result may hold missing, archived or
    // repeated ids; place() drops them.
    std::vector<std::string> pagesUnder(const PageRecord &page) const
    {
        std::vector<std::string> out = page.children;
        if (page.pageType != PageType::board)
            return out;
        for (const std::string &columnId : page.blockIds) {
            const RawBlock *raw = m_store.blocks.find(columnId);
            try {
                if (!raw)
                    continue;
                for (const std::string &cardId : raw->record().children)
                    if (const RawBlock *card = m_store.blocks.find(cardId))
                        if (const BlockModel record = card->record(); record.linkedPageId)
                            out.push_back(*record.linkedPageId);
            } catch (const json::FormatError &) {
                // An unreadable column or card is shown by no view either.
            }
        }
        return out;
    }

    // A name claims two lower-case entries in its folder, "x" for the subfolder and "x.md" for the
    // file, and a candidate needs both free. With "Plan" taken, "plan" becomes "plan (2)".
    std::string uniqueName(const std::string &folder, const std::string &base)
    {
        std::unordered_set<std::string> &used = m_used[folder];
        std::string name = base;
        for (int n = 2;; ++n) {
            const std::string lower = toLowerCase(name);
            // A folder "X.md" would stand where another page's file "X.md" is.
            if (!used.contains(lower) && !used.contains(lower + ".md")) {
                used.insert(lower);
                used.insert(lower + ".md");
                return name;
            }
            name = base + " (" + std::to_string(n) + ")";
        }
    }

    const WorkspaceStore &m_store;
    MarkdownFolderPlan m_plan;
    std::unordered_map<std::string, std::unordered_set<std::string>> m_used;
};

} // namespace

std::string safeFileName(std::string_view title)
{
    std::string name;
    name.reserve(title.size());
    for (const char c : title)
        name += refusedByte(static_cast<unsigned char>(c)) ? '_' : c;
    trimEnds(name);
    if (name.size() > maxFileNameBytes) {
        // name[cut] is the first byte dropped; if it continues a character, the cut would split
        // that character. One ASCII letter and 40 Hangul syllables make 121 bytes: the cut moves
        // from 120 to 118, and 39 syllables stay.
        std::size_t cut = maxFileNameBytes;
        // Back to the first byte of a character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
        trimEnds(name);
    }
    if (name.empty())
        return std::string(untitled);
    if (isReservedOnWindows(name))
        name += '_';
    return name;
}

MarkdownFolderPlan planMarkdownFolder(const WorkspaceStore &store)
{
    return Planner(store).plan();
}

// Climbs one "../" for each folder of `fromFile` that is not shared, then goes down. From
// "A/B/x.md" to "A/C/y.md" the shared run is "A/", so the link is "../C/y.md". "Ab/" and "Ac/"
// share nothing, as only a '/' moves `common`.
std::string relativeLink(std::string_view fromFile, std::string_view toFile)
{
    const std::string from = parentFolder(fromFile);
    std::size_t common = 0;
    // The longest shared run of whole folders.
    for (std::size_t i = 0; i < from.size() && i < toFile.size() && from[i] == toFile[i]; ++i)
        if (from[i] == '/')
            common = i + 1;
    std::string link;
    for (std::size_t i = common; i < from.size(); ++i)
        if (from[i] == '/')
            link += "../";
    link += toFile.substr(common);
    return link;
}

std::function<std::string(std::string_view)> linksFrom(const MarkdownFolderPlan &plan,
                                                       std::string_view pageId)
{
    const auto self = plan.fileOf.find(std::string(pageId));
    std::string from = self == plan.fileOf.end() ? std::string() : self->second;
    // Refers to the plan without copying it, so the plan must outlive the returned function. An id
    // that has no file gives an empty string.
    return [&plan, from = std::move(from)](std::string_view id) -> std::string {
        const auto to = plan.fileOf.find(std::string(id));
        return to == plan.fileOf.end() ? std::string() : relativeLink(from, to->second);
    };
}

std::size_t writeMarkdownFolder(const WorkspaceStore &store, const std::filesystem::path &directory,
                                SqlDbType dialect, MarkdownFolderProgress *progress)
{
    const MarkdownFolderPlan plan = planMarkdownFolder(store);
    if (progress)
        progress->total = plan.pageIds.size();
    std::filesystem::path madeFolder;
    for (const std::string &id : plan.pageIds) {
        const std::string &file = plan.fileOf.at(id);
        const std::filesystem::path path = directory / file;
        // Skips the call while the folder stays the same; coming back to a folder made earlier
        // repeats it, which is no error.
        if (path.parent_path() != madeFolder) {
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            if (error)
                throw FileError(FileOperation::write, path.parent_path().string(), error.value());
            madeFolder = path.parent_path();
        }
        const PageMarkdownOptions options{dialect, linksFrom(plan, id)};
        // The lookup finds its page, since place() plans only pages it found in this store.
        writeExportedFile(path.string(), pageToMarkdown(store, *store.pages.find(id), options));
        if (progress)
            ++progress->written;
    }
    return plan.pageIds.size();
}

} // namespace kivora
