// Markdown and iCalendar through the controller: each import one undoable step and one save,
// a refused file changing nothing.

#include "calendar/calendar_dates.h"
#include "markdown/markdown_reader.h"
#include "platform/file_dialogs.h"
#include "support/provider_fixture.h"
#include "json/canonical.h"
#include "json/reader.h"

#include <cerrno>
#include <set>

namespace kivora::testing {
namespace {

using B = MarkdownBlock;

// The fixture reads a page back as MarkdownBlock values, so the fresh ids an import gives its
// blocks do not enter the comparison and pages built separately can be compared with ==.
struct InterchangeOperations : ProviderTest {
    std::vector<B> blocksOfPage(const std::string &pageId)
    {
        std::vector<B> out;
        for (const std::string &id : page(pageId).blockIds)
            out.push_back(B::of(blockOf(id)));
        return out;
    }
};

TEST_F(InterchangeOperations, AnImportedPageIsOneStepThatUndoTakesBack)
{
    const std::size_t pagesBefore = store().pages.size();
    const std::vector<B> blocks = {{.type = BlockType::heading2, .text = "소제목"},
                                   {.type = BlockType::todo, .text = "할 일", .checked = true}};
    const std::string id = provider->importMarkdownPage("회의록", blocks);
    EXPECT_EQ(page(id).title, "회의록");
    EXPECT_EQ(blocksOfPage(id), blocks);
    EXPECT_EQ(provider->currentPageId(), id);
    EXPECT_EQ(store().rootPageIds.back(), id);
    EXPECT_TRUE(saveScheduled());
    EXPECT_EQ(provider->historyStepCount(), 1u);

    // The ids are copied before the undo, because the page that lists them is gone afterwards and
    // each block must be looked up by itself.
    const std::vector<std::string> blockIds = page(id).blockIds;
    provider->undo();
    EXPECT_EQ(store().pages.size(), pagesBefore);
    for (const std::string &blockId : blockIds)
        EXPECT_FALSE(provider->block(blockId)) << blockId;
}

TEST_F(InterchangeOperations, APasteGoesAfterItsBlockInOneStep)
{
    const std::string pageId = provider->createPage(PageType::note).id;
    const BlockModel first = provider->createBlock(pageId);
    const BlockModel last = provider->createBlock(pageId, first.id);
    // Counted after the setup, so the steps made by creating the page and its two blocks stay out
    // of the comparison with steps + 1.
    const std::size_t steps = provider->historyStepCount();
    const std::vector<std::string> made = provider->insertMarkdownBlocks(
        pageId, first.id, provider->markdownBlocks("- 하나\n- 둘\n"));
    // Two list items give two blocks, in text order, between first and last; an insert that
    // ignored first.id and appended would put them after last.
    EXPECT_EQ(page(pageId).blockIds,
              (std::vector<std::string>{first.id, made[0], made[1], last.id}));
    EXPECT_EQ(blockOf(made[1]).text, "둘");
    EXPECT_EQ(provider->historyStepCount(), steps + 1);
    EXPECT_THROW(provider->insertMarkdownBlocks("page_none", std::nullopt, {B{}}), WorkspaceError);
}

TEST_F(InterchangeOperations, APageComesBackFromItsMarkdownWithItsLinks)
{
    const std::string target = provider->createPage(PageType::note).id;
    // The slash and the spaces matter: the link's file name turns "/" into "_" and each space into
    // %20, giving 대상%20_%20페이지.md, while the Korean letters stay as they are.
    provider->updatePageTitle(target, "대상 / 페이지");
    const std::vector<B> blocks = {
        {.type = BlockType::toggle, .text = "토글"},
        {.type = BlockType::pageLink, .text = "대상", .linkedPageId = target, .depth = 1},
        {.type = BlockType::callout, .text = "참고 *별*", .emoji = "📌"},
        {.type = BlockType::code, .text = "SELECT 1;", .language = "sql"},
    };
    const std::string source = provider->importMarkdownPage("원본", blocks);
    const std::string markdown = *provider->pageMarkdown(source);
    EXPECT_NE(markdown.find("대상%20_%20페이지.md"), std::string::npos) << markdown;
    // The predicate tells the reader which page ids exist. With the target still in the store, the
    // link must come back as a pageLink with the same linkedPageId.
    const std::string again = provider->importMarkdownPage(
        "사본", readMarkdownDocument(markdown, "x.md", [this](std::string_view id) {
                    return store().pages.contains(id);
                }).blocks);
    EXPECT_EQ(blocksOfPage(again), blocks);
}

// A paste taken as Markdown: the pasted text leaves its block and comes back as blocks after
// it, one step that one undo takes back whole; a text that no longer holds the paste is left.
TEST_F(InterchangeOperations, APasteConvertedToBlocksIsOneStep)
{
    const std::string pageId = provider->createPage(PageType::note).id;
    const std::string block = provider->createBlock(pageId).id;
    const std::string last = provider->createBlock(pageId, block).id;
    provider->updateBlockText(block, "앞😀뒤");
    const std::string pasted = "# 제목\n- 하나";
    // After the emoji: positions count UTF-16 units, two for it.
    provider->updateBlockText(block, TextSplice{3, 0, pasted});
    ASSERT_EQ(blockOf(block).text, "앞😀" + pasted + "뒤");
    const std::size_t steps = provider->historyStepCount();

    // Three near misses: other text at the right position, the right text at position 2, which
    // falls inside the emoji's surrogate pair, and an unknown block. Each returns an empty list
    // rather than throwing, and adds no step.
    EXPECT_TRUE(provider->convertPastedMarkdown(block, 3, "# 다른 것").empty());
    EXPECT_TRUE(provider->convertPastedMarkdown(block, 2, pasted).empty());
    EXPECT_TRUE(provider->convertPastedMarkdown("block_none", 3, pasted).empty());
    EXPECT_EQ(provider->historyStepCount(), steps);

    const std::vector<std::string> made = provider->convertPastedMarkdown(block, 3, pasted);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(page(pageId).blockIds, (std::vector<std::string>{block, made[0], made[1], last}));
    EXPECT_EQ(blockOf(block).text, "앞😀뒤");
    // The heading and the bullet lose their Markdown marks and become block types. The empty last
    // entry is the block created before the paste, equal to a default MarkdownBlock.
    EXPECT_EQ(blocksOfPage(pageId), (std::vector<B>{{.text = "앞😀뒤"},
                                                    {.type = BlockType::heading1, .text = "제목"},
                                                    {.type = BlockType::bullet, .text = "하나"},
                                                    {}}));
    EXPECT_EQ(provider->historyStepCount(), steps + 1);

    provider->undo();
    EXPECT_EQ(page(pageId).blockIds, (std::vector<std::string>{block, last}));
    // Undo goes back to the text with the paste still in it, not to the text before the paste,
    // since the conversion is a step of its own.
    EXPECT_EQ(blockOf(block).text, "앞😀" + pasted + "뒤");
    EXPECT_FALSE(provider->block(made[0]));
}

TEST_F(InterchangeOperations, AMarkdownFileThatIsNoUtf8IsRefusedAsAFile)
{
    // Byte 0xE9 opens a three-byte UTF-8 sequence, and nothing follows it. FAIL() ends the test
    // when no exception comes, so an accepted file cannot slip past the handler's checks.
    try {
        provider->markdownDocument("caf\xe9", "/in/notes.md");
        FAIL() << "accepted";
    } catch (const FileError &e) {
        EXPECT_EQ(e.path(), "/in/notes.md");
        EXPECT_EQ(e.errorNumber(), EILSEQ);
        EXPECT_EQ(e.operation(), FileOperation::read);
    }
    EXPECT_EQ(provider->markdownDocument("본문\n", "/in/노트.md").title, "노트");
}

// One timed event and one all-day event, on neighbouring days and with different UIDs, so a lookup
// by the first date must give one schedule, not two.
const char *twoEvents = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
                        "BEGIN:VEVENT\r\nUID:a@x\r\nSUMMARY:하나\r\nDTSTART:20250307T090000\r\n"
                        "END:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:b@x\r\nSUMMARY:둘\r\nDTSTART;VALUE=DATE:20250308\r\n"
                        "END:VEVENT\r\nEND:VCALENDAR\r\n";

TEST_F(InterchangeOperations, ImportedEventsKeepTheirUidAndComeInOnce)
{
    const auto first = provider->importCalendarSchedules(twoEvents);
    EXPECT_EQ(first.added, 2u);
    EXPECT_EQ(first.duplicates, 0u);
    const std::vector<json::RawText> &day = *store().calendarSchedules.find("2025-03-07");
    ASSERT_EQ(day.size(), 1u);
    // The uid is read from the stored JSON text, which shows that it was saved with the schedule
    // and not just used during the import.
    EXPECT_EQ(json::compactStringMember(day[0].text(), "uid"), "a@x");
    EXPECT_EQ(CalendarSchedule::fromJsonText(day[0].text()).title, "하나");
    EXPECT_EQ(provider->historyStepCount(), 1u);

    const auto second = provider->importCalendarSchedules(twoEvents);
    EXPECT_EQ(second.added, 0u);
    EXPECT_EQ(second.duplicates, 2u);
    EXPECT_EQ(store().calendarSchedules.find("2025-03-07")->size(), 1u);
}

TEST_F(InterchangeOperations, TheWorkspacesOwnExportDoesNotComeBackTwice)
{
    provider->addCalendarSchedule("2025-03-07",
                                  CalendarSchedule{"1", "회의", TimeOfDay{9, 0}, {}, 1, {10}});
    // This schedule was added directly and not imported, so the export itself must give it an
    // identity that a later import recognises.
    const std::string ics = provider->calendarIcs();
    const auto again = provider->importCalendarSchedules(ics);
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.duplicates, 1u);
}

TEST_F(InterchangeOperations, ARefusedCalendarFileChangesNothing)
{
    // The refused text uses the same BEGIN/END lines as a calendar but holds no VCALENDAR.
    // Comparing the whole store as text catches a change in whatever part it writes out.
    const std::string before = store().toJsonText();
    const std::size_t steps = provider->historyStepCount();
    EXPECT_THROW(provider->importCalendarSchedules("BEGIN:VCARD\r\nEND:VCARD\r\n"), IcsError);
    EXPECT_EQ(store().toJsonText(), before);
    EXPECT_EQ(provider->historyStepCount(), steps);
    // Nothing earlier in this test edits the store, so a pending save could come from the refused
    // import alone.
    EXPECT_FALSE(saveScheduled());
}

TEST_F(InterchangeOperations, ImportedSchedulesGetIdsUniqueInTheirDay)
{
    std::string body;
    // The UIDs e0, e1 and e2 differ, so no event counts as a repeat of another; date and summary
    // are equal, which leaves the schedule ids to tell the three apart.
    for (int i = 0; i < 3; ++i)
        body += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) +
                "\r\nSUMMARY:같은 날\r\nDTSTART;VALUE=DATE:20250307\r\nEND:VEVENT\r\n";
    provider->importCalendarSchedules("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n" +
                                      body + "END:VCALENDAR\r\n");
    std::set<std::string> ids;
    for (const CalendarSchedule &s : readSchedules(*store().calendarSchedules.find("2025-03-07")))
        ids.insert(s.id);
    EXPECT_EQ(ids.size(), 3u);
}

} // namespace
} // namespace kivora::testing
