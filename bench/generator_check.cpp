// Checks that the generated workspaces are what the benchmarks claim to measure: the app's own
// format, byte-identical after a load and a save, with every kind of page and block in it.
// Usage: kivora_generator_check [small|medium|large] (default small).

#include "sample_text.h"
#include "workspace_generator.h"

#include "models/block_model.h"
#include "models/calendar_schedule.h"
#include "models/page_model.h"
#include "json/reader.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;

// Failed checks add up here instead of stopping the run, so one run reports them all; main turns a
// count above zero into exit status 1.
int failures = 0;

// Called inside loops too, so the same message can appear once for each record that breaks the
// rule.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

// Counts the parent links from a page up to its root: 0 for a root, 2 for a page with a
// grandparent at the top. Each parentId on the way must name a page in the store.
std::size_t depthOf(const WorkspaceStore &store, const PageRecord &page)
{
    std::size_t depth = 0;
    // The bound ends the walk if parents form a cycle: the result is then 9, which fails the depth
    // check in checkPages instead of looping forever.
    for (const PageRecord *p = &page; p->parentId && depth <= 8; ++depth)
        p = store.pages.find(*p->parentId);
    return depth;
}

void checkPages(const WorkspaceStore &store)
{
    std::set<PageType> types;
    std::size_t favourites = 0, archived = 0, icons = 0, visited = 0, maxDepth = 0;
    for (const auto &[id, page] : store.pages) {
        types.insert(page.pageType);
        // A bool adds 0 or 1, so these sums count the pages that have the property.
        favourites += page.isFavorite;
        archived += page.isArchived;
        icons += page.icon.has_value();
        visited += page.lastVisitedAt.has_value();
        // Checks the link from the child's side: a child missing from the store, without a parent,
        // or naming another parent fails. The null test comes first because the lookup may find
        // nothing.
        for (const std::string &child : page.children) {
            const PageRecord *c = store.pages.find(child);
            check(c && c->parentId == id, "a child names its parent");
        }
        if (page.parentId)
            maxDepth = std::max(maxDepth, depthOf(store, page));
    }
    // The number is fixed here, so a generator that used one more page type would fail until it is
    // raised.
    check(types.size() == 4, "every page type is used");
    check(favourites > 0 && archived > 0 && icons > 0 && visited > 0,
          "favourites, archived pages, icons and visits occur");
    check(maxDepth >= 2 && maxDepth <= 4, "the page tree nests up to depth 4");
}

void checkBlocks(const WorkspaceStore &store)
{
    std::set<BlockType> types;
    std::size_t unknownKeys = 0, canvases = 0;
    for (const auto &[id, raw] : store.blocks) {
        // Goes through the typed model, whereas the store itself holds a block as raw JSON text.
        const BlockModel block = BlockModel::fromJsonText(raw.json());
        types.insert(block.type);
        // A block counts when the model writes it back differently. That stands for unknown keys
        // only while the model reproduces the remaining blocks byte for byte.
        unknownKeys += block.toJsonText() != raw.json();
        check(store.pages.contains(block.pageId), "a block's page exists");
        if (block.type == BlockType::erdCanvas || block.type == BlockType::designCanvas) {
            ++canvases;
            // A canvas keeps its drawing as a JSON document inside the block's text, so it takes a
            // second parse.
            const json::Value doc = json::parse(block.text);
            const char *key = block.type == BlockType::erdCanvas ? "entities" : "elements";
            const json::Value *items = doc.asObject().find(key);
            // A missing array counts as 0 shapes and so fails the range check below.
            const std::size_t n = items ? items->asArray().size() : 0;
            check(block.type == BlockType::erdCanvas ? n >= 10 && n <= 40 : n >= 20 && n <= 80,
                  "a canvas holds a plausible number of shapes");
        } else if (block.type <= BlockType::quote && block.type != BlockType::divider) {
            // This branch relies on the declaration order of BlockType: moving a type across quote
            // changes which blocks are measured. Length is in code points, as a Hangul syllable
            // alone takes three bytes.
            const std::size_t n = codePoints(block.text);
            check(n >= 10 && n <= 300, "a note block's text has 10 to 300 characters");
        }
    }
    check(types.size() == 18, "every block type is used");
    // Exact in integers, with no rounding: 400 blocks must hold 4 canvases, neither 3 nor 5.
    check(canvases * 100 == store.blocks.size(), "1 % of the blocks are canvases");
    // A loose bound, as the share is random: of 10,000 blocks, 1 to 399 pass.
    check(unknownKeys > 0 && unknownKeys * 100 < store.blocks.size() * 4,
          "about 2 % of the blocks carry unknown keys");
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<WorkspaceSize> size =
        argc > 1 ? sizeFromName(argv[1]) : std::optional(WorkspaceSize::small);
    if (!size) {
        std::fprintf(stderr, "usage: %s [small|medium|large]\n", argv[0]);
        return 2;
    }
    try {
        const std::string text = generateWorkspace(*size);
        const WorkspaceShape shape = shapeOf(*size);
        // Generates the whole document a second time and compares the bytes.
        check(text == generateWorkspace(*size), "one seed gives one document");
        if (*size == WorkspaceSize::small)
            check(text != generateWorkspace(*size, 2), "another seed gives another document");

        const WorkspaceStore store = WorkspaceStore::fromJsonText(text, FixedClock());
        check(store.pages.size() == shape.pages && store.blocks.size() == shape.blocks,
              "the document has the planned pages and blocks");
        check(store.toJsonText() == text, "a load and a save give the same bytes");
        check(!store.calendarSchedules.empty(), "calendar schedules occur");
        // Schedules are stored as raw text, so loading the workspace does not show that they parse
        // as CalendarSchedule; this does.
        for (const auto &[day, schedules] : store.calendarSchedules)
            for (const json::RawText &s : schedules)
                check(!CalendarSchedule::fromJsonText(s.text()).id.empty(),
                      "a schedule reads back");
        // The thumb is a base emoji plus a skin tone and the flag is two regional indicators, so
        // each is two code points.
        check(text.find("👍🏽") != std::string::npos && text.find("🇰🇷") != std::string::npos,
              "multi-code-point emoji occur");
        checkPages(store);
        checkBlocks(store);

        std::printf("%s: %zu pages, %zu blocks, %.1f MB, %s\n",
                    std::string(sizeName(*size)).c_str(), store.pages.size(), store.blocks.size(),
                    static_cast<double>(text.size()) / 1e6, failures ? "FAILED" : "ok");
    } catch (const std::exception &e) {
        // An exception ends the run without the summary line, though checks that failed earlier
        // have already been printed.
        std::fprintf(stderr, "FAILED: %s\n", e.what());
        return 1;
    }
    return failures ? 1 : 0;
}
