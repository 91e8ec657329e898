/*
 * Plans a synthetic workspace in memory from a seed and turns it into JSON text. The page skeleton
 * comes first, because blocks need page ids, titles and board membership; favourite and archive
 * flags, blocks and calendar schedules follow. Page records move into the store last, since
 * writing blocks still appends block ids to them. All random values come from one shared source,
 * so the order of the draws is part of the result: adding, removing or moving a draw shifts the
 * values drawn after it for the same seed.
 */
#include "workspace_generator.h"

#include "sample_text.h"

#include "models/block_model.h"
#include "models/calendar_schedule.h"
#include "models/page_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kivora::bench {

namespace {

// Durations in microseconds, the unit of Timestamp::micros. A day is 86,400,000,000 of them, so
// sums need 64 bits.
constexpr std::int64_t second = 1'000'000;
constexpr std::int64_t minute = 60 * second;
constexpr std::int64_t day = 24 * 60 * minute;
// The span over which pages were created, and roughly the Unix time of the base instant in
// milliseconds (schedule ids are epoch milliseconds).
constexpr std::int64_t historyDays = 400;
constexpr std::int64_t baseEpochMillis = 1'704'153'600'000;

// Roots have depth 0 and a page takes children only while its depth is below this, so the deepest
// pages sit at depth 4, on the fifth level.
constexpr std::size_t maxTreeDepth = 4;
constexpr std::size_t columnsPerBoard = 3;
constexpr std::array<std::string_view, columnsPerBoard> columnTitles = {"할 일", "진행 중", "완료"};

// How often each kind of block appears on a note page, in percent.
struct BlockWeight {
    BlockType type;
    std::size_t percent;
};
// The percentages add up to 100, and addNoteBlock relies on it: it draws a number below 100 and
// walks the list. With a smaller sum the rest would become text blocks, with a larger one the last
// entries would be cut short. A new entry has to take its share from the others.
constexpr std::array<BlockWeight, 14> noteBlockWeights = {{
    {BlockType::text, 42},
    {BlockType::heading1, 3},
    {BlockType::heading2, 4},
    {BlockType::heading3, 4},
    {BlockType::todo, 10},
    {BlockType::bullet, 12},
    {BlockType::numbered, 7},
    {BlockType::toggle, 3},
    {BlockType::code, 3},
    {BlockType::quote, 3},
    {BlockType::divider, 2},
    {BlockType::image, 2},
    {BlockType::callout, 3},
    {BlockType::pageLink, 2},
}};

// Pages are named by their index in Generator::m_pages, which stays valid while that vector grows;
// a pointer or reference would not.
struct Board {
    std::size_t page = 0;
    // Per column, the indices of the content pages of its cards, top to bottom.
    std::array<std::vector<std::size_t>, columnsPerBoard> cards;
};

// Good for one run: run() moves the pages out into the store. Until then a page is known by its
// index, which is the same in m_pages, m_depth and m_inTree.
class Generator {
public:
    Generator(WorkspaceShape shape, std::uint64_t seed) : m_shape(shape), m_random(seed) {}

    std::string run()
    {
        planPages();
        markFavouritesAndArchive();
        m_store.blocks.reserve(m_shape.blocks);
        writeBlocks();
        writeSchedules();

        m_store.workspaceId = m_random.id("ws_");
        m_store.workspaceName = "김민지의 워크스페이스";
        m_store.settings.theme = "dark";
        // Day 420 after the base lies past every page's creation, which falls within the first 400
        // days.
        m_store.lastSyncedAt = Timestamp{m_base.micros + (historyDays + 20) * day};
        m_store.pages.reserve(m_pages.size());
        for (PageRecord &page : m_pages) {
            // Copied before the call, because the page is moved in that same call and the key must
            // not be read from a record already emptied.
            std::string id = page.id;
            m_store.pages.insertOrAssign(std::move(id), std::move(page));
        }
        return m_store.toJsonText();
    }

private:
    // A time `offset` after the base; half of them with microseconds, as a live clock gives.
    Timestamp at(std::int64_t offset)
    {
        std::int64_t micros = m_base.micros + offset;
        // Cuts to the whole millisecond: a time ending in 123'456 microseconds becomes 123'000.
        if (m_random.chance(0.5))
            micros -= micros % 1000;
        return Timestamp{micros};
    }

    void planPages()
    {
        // At least two canvases, so that both canvas page types occur, and at least one board. For
        // 100 pages and 1,000 blocks this gives 10 canvases, 5 of each type, and 3 boards.
        const std::size_t canvases = std::max<std::size_t>(2, m_shape.blocks / 100);
        const std::size_t erdPages = canvases / 2;
        const std::size_t designPages = canvases - erdPages;
        const std::size_t boardPages = std::max<std::size_t>(1, m_shape.pages * 3 / 100);

        std::size_t cards = 0;
        std::vector<std::array<std::size_t, columnsPerBoard>> cardCounts(boardPages);
        for (auto &columns : cardCounts)
            for (std::size_t &count : columns) {
                // Zero to three cards per column. They are drawn before any page is made, because
                // each card costs one content page and one block, and the note pages and note
                // blocks are whatever remains.
                count = m_random.below(4);
                cards += count;
            }
        const std::size_t fixedPages = erdPages + designPages + boardPages + cards;
        const std::size_t fixedBlocks = canvases + boardPages * columnsPerBoard + cards;
        // Must come before the subtractions below, which are unsigned and would wrap round. Pages
        // are compared with >= so that at least one ordinary note page remains; having no blocks
        // left for notes is allowed here.
        if (fixedPages >= m_shape.pages || fixedBlocks > m_shape.blocks)
            throw std::invalid_argument("workspace shape too small for its boards and canvases");
        m_noteBlocks = m_shape.blocks - fixedBlocks;

        std::vector<PageType> kinds;
        kinds.insert(kinds.end(), erdPages, PageType::erd);
        kinds.insert(kinds.end(), designPages, PageType::design);
        kinds.insert(kinds.end(), boardPages, PageType::board);
        kinds.insert(kinds.end(), m_shape.pages - fixedPages, PageType::note);
        // A Fisher-Yates shuffle driven by m_random. The standard leaves open how std::shuffle
        // uses its random source, so that could order the same seed differently from one library
        // to another.
        for (std::size_t i = kinds.size(); i > 1; --i)
            std::swap(kinds[i - 1], kinds[m_random.below(i)]);

        // Root pages are the first ones made and all of them may take children, so `parents` is
        // not empty when the first child picks from it.
        const std::size_t roots = std::max<std::size_t>(3, kinds.size() / 12);
        const std::int64_t step = historyDays * day / static_cast<std::int64_t>(m_shape.pages);
        std::vector<std::size_t> parents; // tree pages that may take another child
        std::size_t board = 0;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::size_t index = addPage(kinds[i], step);
            m_inTree[index] = true;
            // This reference holds only until the next addPage, which may reallocate m_pages. The
            // board branch below adds pages, so it must not use `page` again.
            PageRecord &page = m_pages[index];
            if (i < roots) {
                m_store.rootPageIds.push_back(page.id);
                m_depth[index] = 0;
            } else {
                const std::size_t parent = parents[m_random.below(parents.size())];
                page.parentId = m_pages[parent].id;
                m_pages[parent].children.push_back(page.id);
                m_depth[index] = m_depth[parent] + 1;
            }
            if (m_depth[index] < maxTreeDepth)
                parents.push_back(index);
            if (kinds[i] != PageType::board)
                continue;
            // A card's content page is made with the card, right after its board, and stays
            // out of the tree.
            Board &b = m_boards.emplace_back(Board{index, {}});
            for (std::size_t c = 0; c < columnsPerBoard; ++c)
                for (std::size_t k = 0; k < cardCounts[board][c]; ++k) {
                    const std::size_t content = addPage(PageType::note, step);
                    PageRecord &contentPage = m_pages[content];
                    // addPage draws these extras for every page; the content page of a card
                    // carries none of them, so they are cleared afterwards.
                    contentPage.icon.reset();
                    contentPage.coverImage.reset();
                    contentPage.isFullWidth = false;
                    contentPage.lastVisitedAt.reset();
                    b.cards[c].push_back(content);
                }
            ++board;
        }
    }

    // Appends to all three per-page vectors so that one index fits them all. The page starts at
    // depth 0 and outside the tree; planPages corrects both for tree pages.
    std::size_t addPage(PageType type, std::int64_t step)
    {
        const std::size_t index = m_pages.size();
        PageRecord page;
        page.id = m_random.id("page_");
        page.title = m_random.chance(0.01) ? std::string() : titleText(m_random);
        if (m_random.chance(0.6))
            page.icon = PageIcon{"emoji", std::string(emoji(m_random))};
        if (m_random.chance(0.03))
            page.coverImage = "https://images.example.com/covers/" + std::to_string(index) + ".jpg";
        page.isFullWidth = m_random.chance(0.05);
        page.pageType = type;
        // Each page owns one step of the history and is created in its first half, so creation
        // times rise with the index. With 100 pages a step is 4 days, and page 10 is created
        // between day 40 and day 42. A parent has a lower index than its children and is therefore
        // older.
        page.createdAt =
            at(static_cast<std::int64_t>(index) * step + m_random.between(0, step / 2));
        // The times build on one another: an update is not earlier than the creation, and a visit
        // is not earlier than the update.
        page.updatedAt = m_random.chance(0.5)
                             ? page.createdAt
                             : Timestamp{page.createdAt.micros + m_random.between(0, 30 * day)};
        if (m_random.chance(0.3))
            page.lastVisitedAt = Timestamp{page.updatedAt.micros + m_random.between(0, 10 * day)};
        m_pages.push_back(std::move(page));
        m_depth.push_back(0);
        m_inTree.push_back(false);
        return index;
    }

    std::vector<std::size_t> treePages() const
    {
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < m_pages.size(); ++i)
            if (m_inTree[i])
                indices.push_back(i);
        return indices;
    }

    // About 3 % favourites and 4 % of the pages in the trash, at least one of each.
    void markFavouritesAndArchive()
    {
        // Only tree pages are candidates; the content pages of cards are left out.
        const std::vector<std::size_t> tree = treePages();
        for (std::size_t n = std::max<std::size_t>(1, tree.size() * 3 / 100); n > 0; --n)
            m_pages[tree[m_random.below(tree.size())]].isFavorite = true;
        // The same page may be drawn twice, which merely sets its flag again, so the number of
        // draws is not an exact count. Each draw also takes the page's descendants along and can
        // archive far more than one page.
        for (std::size_t n = std::max<std::size_t>(1, tree.size() / 50); n > 0; --n)
            archive(tree[m_random.below(tree.size())]);
    }

    // Goes down the child lists, so no descendant of an archived page stays active. The recursion
    // is shallow because maxTreeDepth bounds the tree. Content pages of a board's cards are in no
    // child list and keep their flag.
    void archive(std::size_t index)
    {
        PageRecord &page = m_pages[index];
        page.isArchived = true;
        for (const std::string &child : page.children)
            archive(indexOf(child));
    }

    // The lookup table is built on the first call, so call this only once planPages has added
    // every page; later ones would be missing. The id must belong to a known page, as the result
    // is dereferenced unchecked.
    std::size_t indexOf(const std::string &pageId)
    {
        if (m_indexById.empty())
            for (std::size_t i = 0; i < m_pages.size(); ++i)
                m_indexById.insertOrAssign(m_pages[i].id, i);
        return *m_indexById.find(pageId);
    }

    // Note pages get their blocks by a skewed weight (many short pages, some long ones, a few
    // empty), so page sizes look like a real notebook's.
    std::vector<std::size_t> noteBlockCounts()
    {
        std::vector<double> cumulative(m_pages.size(), 0.0);
        double total = 0;
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            // A weight between 1 and about 55 (e to the 4th), with small ones far more common.
            // Pages of other types and the 8 % left empty add nothing, so their running total
            // equals that of the page before.
            if (m_pages[i].pageType == PageType::note && !m_random.chance(0.08))
                total += std::exp(4.0 * m_random.unit());
            cumulative[i] = total;
        }
        std::vector<std::size_t> counts(m_pages.size(), 0);
        // Happens when no note page received a weight, which a shape with few of them can hit by
        // chance. Without this check the search below would run past the end of the counts.
        if (total == 0)
            throw std::invalid_argument("workspace shape has no note page to hold blocks");
        for (std::size_t n = 0; n < m_noteBlocks; ++n) {
            const double r = m_random.unit() * total;
            // Finds the first page whose running total exceeds r. Weights 2, 0, 3 give totals 2,
            // 2, 5: r = 1.9 picks the first page and r = 2 the third, so a page without weight
            // gets no block. It needs unit() to stay below 1, since r equal to the total would
            // find the end.
            const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), r);
            ++counts[static_cast<std::size_t>(it - cumulative.begin())];
        }
        return counts;
    }

    void writeBlocks()
    {
        const std::vector<std::size_t> counts = noteBlockCounts();
        std::size_t board = 0;
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            switch (m_pages[i].pageType) {
            case PageType::note:
                for (std::size_t k = 0; k < counts[i]; ++k)
                    addNoteBlock(i, k);
                break;
            case PageType::erd:
            case PageType::design:
                addCanvasBlock(i);
                break;
            case PageType::board:
                // planPages appended the boards in page order, so a running counter pairs each
                // board page with its entry.
                addBoardBlocks(m_boards[board++]);
                break;
            }
        }
    }

    BlockModel newBlock(std::size_t page, BlockType type, std::size_t position)
    {
        BlockModel block;
        block.id = m_random.id("block_");
        block.type = type;
        block.pageId = m_pages[page].id;
        // One minute per position plus at most 50 seconds: the block at position 3 is made 3:00 to
        // 3:50 after its page, so later positions have later times.
        block.createdAt = Timestamp{m_pages[page].createdAt.micros +
                                    static_cast<std::int64_t>(position) * minute +
                                    m_random.between(0, 50 * second)};
        // at() expects an offset from the base, hence the subtraction. The gap of at least one
        // second outweighs the cut to milliseconds, so the update stays after the creation.
        block.updatedAt =
            m_random.chance(0.5)
                ? block.createdAt
                : at(block.createdAt.micros - m_base.micros + m_random.between(second, 30 * day));
        // A card starts without an emoji; addBoardBlocks gives one to about half of them.
        if (type == BlockType::boardCard)
            block.emoji.clear();
        return block;
    }

    // Writes the block into the store as text, so it must be complete by now: later changes to the
    // model are lost. Pass `listed` as false for a block reached through its parent instead of the
    // page's own list.
    void store(std::size_t page, const BlockModel &block, bool listed = true)
    {
        std::string json = block.toJsonText();
        if (m_random.chance(0.02)) {
            // Keys an import or a newer version left behind; they must survive load and save.
            const std::string extra = unknownMembers(m_random);
            // Splices two JSON objects: the closing brace goes, a comma follows, and `extra` is
            // added from its second character on, bringing its own closing brace. {"a":1} and
            // {"x":2} become {"a":1,"x":2}. Both must have members, or the comma would be left
            // dangling.
            json.pop_back();
            json += ',';
            json.append(extra, 1);
        }
        if (listed)
            m_pages[page].blockIds.push_back(block.id);
        m_store.blocks.insertOrAssign(block.id, RawBlock{std::move(json)});
    }

    std::string noteText(BlockType type)
    {
        const std::size_t band = m_random.below(100);
        // 60 % of the texts may reach 80 characters, 30 % reach 180 and 10 % reach 300; a band of
        // 75 gives 180. Headings, code and dividers ignore the limit, but the draw is made for
        // them too.
        const std::size_t maxChars = band < 60 ? 80 : band < 90 ? 180 : 300;
        switch (type) {
        case BlockType::heading1:
        case BlockType::heading2:
        case BlockType::heading3:
            return mixedText(m_random, 10, 40);
        case BlockType::code:
            return codeText(m_random, 30, 300);
        case BlockType::divider:
            return {};
        default:
            return mixedText(m_random, 10, maxChars);
        }
    }

    void addNoteBlock(std::size_t page, std::size_t position)
    {
        std::size_t roll = m_random.below(100);
        BlockType type = BlockType::text;
        // Subtracts each weight until the roll fits. A roll of 47 passes text (42) and leaves 5,
        // passes heading1 (3) and leaves 2, which is below 4 and gives heading2.
        for (const BlockWeight &w : noteBlockWeights) {
            if (roll < w.percent) {
                type = w.type;
                break;
            }
            roll -= w.percent;
        }
        BlockModel block = newBlock(page, type, position);
        block.text = noteText(type);
        if (type == BlockType::todo)
            block.checked = m_random.chance(0.4);
        if (type == BlockType::callout)
            block.emoji = emoji(m_random);
        if (type == BlockType::image)
            block.imageUrl = m_random.chance(0.5)
                                 ? "https://images.example.com/" + m_random.id("img_") + ".png"
                                 : "/home/minji/사진/IMG_" + std::to_string(position) + ".jpg";
        if (type == BlockType::pageLink) {
            // Any page can be the target, including this one, an archived one or a card's content
            // page. All pages exist by now, so the link resolves, and the title replaces the text
            // drawn above.
            const PageRecord &target = m_pages[m_random.below(m_pages.size())];
            block.linkedPageId = target.id;
            block.text = target.title;
        }
        store(page, block);
    }

    // A canvas page holds exactly this one block, which planPages has already set aside from the
    // note blocks.
    void addCanvasBlock(std::size_t page)
    {
        const bool erd = m_pages[page].pageType == PageType::erd;
        BlockModel block = newBlock(page, erd ? BlockType::erdCanvas : BlockType::designCanvas, 0);
        // Canvas ids carry the creation time in microseconds.
        const std::int64_t micros = block.createdAt.micros;
        block.text = erd ? erdDocument(m_random, m_random.between(10, 40), micros)
                         : designDocument(m_random, m_random.between(20, 80), micros);
        store(page, block);
    }

    void addBoardBlocks(const Board &board)
    {
        // Cards wait here until the columns are stored. A card needs its column's id and the
        // column needs the ids of its cards, so the column can be written only after its cards are
        // made.
        std::vector<BlockModel> cards;
        for (std::size_t c = 0; c < columnsPerBoard; ++c) {
            BlockModel column = newBlock(board.page, BlockType::boardColumn, c);
            column.text = columnTitles[c];
            for (const std::size_t content : board.cards[c]) {
                // The number of cards so far keeps rising across columns, so cards are created in
                // board order: two cards in the first column get positions 0 and 1, and the first
                // card of the next gets 3.
                BlockModel card = newBlock(board.page, BlockType::boardCard, c + cards.size());
                card.parentBlockId = column.id;
                card.linkedPageId = m_pages[content].id;
                card.text = m_pages[content].title;
                if (m_random.chance(0.5))
                    card.emoji = emoji(m_random);
                column.children.push_back(card.id);
                cards.push_back(std::move(card));
            }
            store(board.page, column);
        }
        // Cards hang under their column; the page lists only the columns.
        for (const BlockModel &card : cards)
            store(board.page, card, false);
    }

    void writeSchedules()
    {
        const std::size_t days = std::max<std::size_t>(8, m_shape.pages / 25);
        std::set<std::int64_t> used;
        std::int64_t scheduleMillis = baseEpochMillis;
        for (std::size_t d = 0; d < days; ++d) {
            std::int64_t offset = 0;
            do {
                // Redraws until the day is new, so no two rounds share a key. This ends only while
                // `days` stays below the roughly 700 offsets to choose from; 10,000 pages ask for
                // 400.
                offset = m_random.between(0, historyDays + 300);
            } while (!used.insert(offset).second);
            // Offset 0 gives the key 2024-01-02 and offset 30 gives 2024-02-01.
            const DateTimeFields f = toFields(Timestamp{m_base.micros + offset * day});
            char key[16];
            std::snprintf(key, sizeof key, "%d-%02d-%02d", f.year, f.month, f.day);

            std::vector<json::RawText> schedules;
            // A day whose schedules were all deleted keeps its key with an empty list.
            const std::int64_t count = m_random.chance(0.03) ? 0 : m_random.between(1, 4);
            for (std::int64_t s = 0; s < count; ++s) {
                CalendarSchedule schedule;
                // The counter runs on across all days and grows by at least 1,000, which keeps ids
                // unique over the whole calendar. An id therefore says nothing about the day its
                // schedule is on.
                scheduleMillis += m_random.between(1'000, 3 * day / 1000);
                schedule.id = std::to_string(scheduleMillis);
                schedule.title = titleText(m_random);
                if (m_random.chance(0.8)) {
                    // Drawn in steps of five minutes, from 07:00 to 20:00: a draw of 100 is minute
                    // 500, which is 08:20.
                    const int start = static_cast<int>(m_random.between(7 * 12, 20 * 12)) * 5;
                    schedule.startTime = TimeOfDay{start / 60, start % 60};
                    if (m_random.chance(0.7)) {
                        // Lasts 30 to 180 minutes, so the latest end is 23:00 and a schedule does
                        // not run past midnight.
                        const int end = start + static_cast<int>(m_random.between(6, 36)) * 5;
                        schedule.endTime = TimeOfDay{std::min(end / 60, 23), end % 60};
                    }
                }
                schedule.colorIndex = m_random.between(0, 4);
                // Each reminder is decided separately, so the list may be empty, and it comes out
                // ascending without duplicates.
                for (const std::int64_t minutes : {0, 5, 10, 30, 60, 1440})
                    if (m_random.chance(0.2))
                        schedule.reminderMinutes.push_back(minutes);
                schedules.emplace_back(schedule.toJsonText());
            }
            m_store.calendarSchedules.insertOrAssign(key, std::move(schedules));
        }
    }

    WorkspaceShape m_shape;
    Random m_random;
    Timestamp m_base = generatorBaseTime();
    // Blocks left for note pages once canvases, columns and cards have theirs; set by planPages
    // and spent by noteBlockCounts.
    std::size_t m_noteBlocks = 0;
    std::vector<PageRecord> m_pages;
    std::vector<std::size_t> m_depth;
    std::vector<bool> m_inTree; // false for the content pages of cards
    std::vector<Board> m_boards;
    OrderedMap<std::size_t> m_indexById;
    WorkspaceStore m_store;
};

} // namespace

WorkspaceShape shapeOf(WorkspaceSize size)
{
    switch (size) {
    case WorkspaceSize::small:
        return {100, 1'000};
    case WorkspaceSize::medium:
        return {2'000, 40'000};
    case WorkspaceSize::large:
        return {10'000, 200'000};
    }
    // Reached only by a value outside the enum. The shape then has no pages, which planPages
    // rejects with an exception.
    return {};
}

std::string_view sizeName(WorkspaceSize size)
{
    switch (size) {
    case WorkspaceSize::small:
        return "small";
    case WorkspaceSize::medium:
        return "medium";
    case WorkspaceSize::large:
        return "large";
    }
    return {};
}

// Compares with sizeName, so the spelling lives in one place. The match is exact, including case,
// and a new size must also be added to this list.
std::optional<WorkspaceSize> sizeFromName(std::string_view name)
{
    for (const WorkspaceSize size :
         {WorkspaceSize::small, WorkspaceSize::medium, WorkspaceSize::large})
        if (sizeName(size) == name)
            return size;
    return std::nullopt;
}

std::string generateWorkspace(WorkspaceShape shape, std::uint64_t seed)
{
    return Generator(shape, seed).run();
}

std::string generateWorkspace(WorkspaceSize size, std::uint64_t seed)
{
    return generateWorkspace(shapeOf(size), seed);
}

// Moving this instant moves page and block times and the schedule days with it, but not the
// schedule ids, which count from baseEpochMillis.
Timestamp generatorBaseTime()
{
    return fromFields({.year = 2024, .month = 1, .day = 2, .hour = 9});
}

} // namespace kivora::bench
