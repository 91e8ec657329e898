// Markdown and iCalendar in and out: the formats' own code lives in markdown/ and calendar/;
// here they meet the live workspace, each import one step of the one edit path.

#include "providers/workspace_provider.h"

#include "calendar/calendar_dates.h"
#include "markdown/markdown_folder.h"
#include "markdown/markdown_reader.h"
#include "markdown/markdown_writer.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "services/file_io.h"
#include "text/lowercase.h"
#include "json/canonical.h"
#include "json/writer.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <unordered_map>

namespace kivora {

namespace {

// Throws instead of repairing, so callers run it before they parse or change anything.
void requireUtf8(std::string_view text)
{
    if (!simdjson::validate_utf8(text.data(), text.size()))
        throw json::FormatError("", json::FormatErrorKind::notUtf8, "not UTF-8 text");
}

// Makes a new block with an id of its own. Text and depth are copied for all types, the other
// fields for the type that uses them; the remaining types keep what BlockModel::create gave them.
BlockModel blockFrom(const MarkdownBlock &m, const std::string &pageId, const Clock &clock)
{
    BlockModel b = BlockModel::create(pageId, m.type, clock);
    b.text = m.text;
    b.depth = m.depth;
    switch (m.type) {
    case BlockType::todo:
        b.checked = m.checked;
        break;
    case BlockType::code:
        b.language = m.language;
        break;
    case BlockType::callout:
        b.emoji = m.emoji;
        break;
    case BlockType::image:
        b.imageUrl = m.imageUrl;
        break;
    case BlockType::pageLink:
        b.linkedPageId = m.linkedPageId;
        break;
    default:
        break;
    }
    return b;
}

// The schedule's text with its UID after the six keys, as an unknown key is kept.
std::string scheduleText(const CalendarSchedule &schedule, std::string_view uid)
{
    std::string text = schedule.toJsonText();
    if (uid.empty())
        return text;
    // Reopens the finished object to add one member: {"id":"5"} with the UID a becomes
    // {"id":"5","uid":"a"}. The leading comma relies on the object having members already. The UID
    // comes from a file, so it is escaped.
    text.pop_back(); // the object's closing brace
    text += ",\"uid\":";
    json::appendEscapedString(text, uid);
    text += '}';
    return text;
}

} // namespace

// The folder plan covers the whole store although one page is written, because links to other
// pages are worked out from where the plan puts them relative to this one. It reads m_store as it
// stands, so a caller that needs the complete workspace calls _wholeStore first.
std::optional<std::string> WorkspaceProvider::pageMarkdown(std::string_view pageId,
                                                           SqlDbType dialect) const
{
    const PageRecord *page = m_store.pages.find(pageId);
    if (!page)
        return std::nullopt;
    const MarkdownFolderPlan plan = planMarkdownFolder(m_store);
    return pageToMarkdown(m_store, *page, {dialect, linksFrom(plan, page->id)});
}

// The callback tells the reader which page ids exist in this workspace. Text that is not UTF-8
// throws before parsing.
std::vector<MarkdownBlock> WorkspaceProvider::markdownBlocks(std::string_view markdown) const
{
    requireUtf8(markdown);
    return markdownToBlocks(markdown,
                            [this](std::string_view id) { return m_store.pages.contains(id); });
}

MarkdownDocument WorkspaceProvider::readMarkdownFile(const std::string &path) const
{
    return markdownDocument(readTextFile(path), path);
}

MarkdownDocument WorkspaceProvider::markdownDocument(std::string_view text,
                                                     const std::string &path) const
{
    // Bad text refuses the file, reported as a read error on its path. A bad file name is no
    // reason to refuse it: a fixed name takes its place below.
    if (!simdjson::validate_utf8(text.data(), text.size()))
        throw FileError(FileOperation::read, path, EILSEQ);
    std::string fileName = std::filesystem::path(path).filename().string();
    if (!simdjson::validate_utf8(fileName.data(), fileName.size()))
        fileName = "제목 없음";
    return readMarkdownDocument(text, fileName,
                                [this](std::string_view id) { return m_store.pages.contains(id); });
}

// Builds the page apart from the store and adds it once its block list is complete, all inside one
// _edit. Undo then removes the page and its root entry together.
std::string WorkspaceProvider::importMarkdownPage(std::string title,
                                                  const std::vector<MarkdownBlock> &blocks)
{
    return _edit(WorkspaceChanges::pages | WorkspaceChanges::navigation | WorkspaceChanges::blocks,
                 [&] {
                     PageRecord page = PageRecord::create(std::move(title), m_clock);
                     page.icon = defaultPageIcon(PageType::note);
                     // A copy, because the page is moved into the store below while its id is
                     // still needed for the view and the result.
                     const std::string id = page.id;
                     page.blockIds.reserve(blocks.size());
                     for (const MarkdownBlock &m : blocks) {
                         const BlockModel block = blockFrom(m, id, m_clock);
                         page.blockIds.push_back(block.id);
                         _putBlock(block);
                     }
                     _editRootPageIds().push_back(id);
                     _touchBlockList(id);
                     _addPage(std::move(page));
                     m_showCalendar = false;
                     m_currentPageId = id;
                     return id;
                 });
}

// Returns the new block ids in document order. An unknown page throws before a block is made. With
// a, b, c on the page and a as the block to follow, x and y give a, x, y, b, c; without that
// block, or when it is not on the page, they go to the end.
std::vector<std::string>
WorkspaceProvider::insertMarkdownBlocks(std::string_view pageId,
                                        std::optional<std::string_view> afterBlockId,
                                        const std::vector<MarkdownBlock> &blocks)
{
    return _edit(WorkspaceChanges::blocks, [&] {
        // _editPage records the page before its block list grows, which is what lets undo restore
        // the old list.
        PageRecord *page = _editPage(pageId);
        if (!page)
            throw WorkspaceError(WorkspaceErrorKind::pageNotFound, pageId);
        std::vector<std::string> made;
        made.reserve(blocks.size());
        for (const MarkdownBlock &m : blocks) {
            const BlockModel block = blockFrom(m, page->id, m_clock);
            made.push_back(block.id);
            _putBlock(block);
        }
        auto at = page->blockIds.end();
        if (afterBlockId) {
            const auto after =
                std::find(page->blockIds.begin(), page->blockIds.end(), *afterBlockId);
            if (after != page->blockIds.end())
                at = after + 1;
        }
        page->blockIds.insert(at, made.begin(), made.end());
        _touchBlockList(pageId);
        return made;
    });
}

// Replaces text just pasted into a block with the blocks it stands for. The Markdown is read
// first, so text that is refused throws with the block untouched. Whatever surrounds the paste
// stays in the block, and the new blocks follow it. An empty result means that nothing was
// converted.
std::vector<std::string> WorkspaceProvider::convertPastedMarkdown(std::string_view blockId,
                                                                  std::size_t position,
                                                                  std::string_view pasted)
{
    const std::vector<MarkdownBlock> blocks = markdownBlocks(pasted);
    return _edit(WorkspaceChanges::blocks, [&]() -> std::vector<std::string> {
        const std::optional<BlockModel> found = block(blockId);
        if (!found)
            return {};
        // Typed on, undone or changed elsewhere since the paste: what is there now is not what
        // the user was offered to convert, and stays.
        const TextSplice removal{position, utf16Length(pasted), {}};
        // Positions count UTF-16 units while the string holds UTF-8, so the range is converted
        // before comparing. In "가b" a paste of "b" at position 1 is byte 3 to 4.
        const auto [from, to] = splicedBytes(found->text, removal);
        if (std::string_view(found->text).substr(from, to - from) != pasted)
            return {};
        updateBlockText(blockId, removal);
        // `found` is a copy taken before the removal, so its page and block ids are still good
        // here.
        return insertMarkdownBlocks(found->pageId, found->id, blocks);
    });
}

std::string WorkspaceProvider::calendarIcs() const
{
    return schedulesToIcs(m_store.calendarSchedules, m_store.settings.timezone,
                          m_clock.epochMicros());
}

// Adds the file's schedules to their days, leaving out those a day already holds, and counts what
// was added and what was not. A file with no usable schedule returns before the edit begins, so it
// makes no undo step.
WorkspaceProvider::CalendarImport
WorkspaceProvider::importCalendarSchedules(std::string_view icsText)
{
    // Read whole before anything changes: a refused file leaves the workspace as it was.
    const IcsImport imported = icsToSchedules(icsText, m_store.settings.timezone, m_clock.now());
    CalendarImport result;
    result.eventsWithoutStart = imported.skippedEvents;
    result.occurrencesLeftOut = imported.occurrencesLeftOut;
    if (imported.schedules.empty())
        return result;
    _edit(WorkspaceChanges::schedules, [&] {
        // Per day: the UIDs it holds (those kept from an earlier import, and those the export
        // gives its own schedules, so a file exported from here does not come back twice), and
        // its schedule ids, which must stay unique within the day.
        struct Day {
            std::set<std::string> uids;
            std::set<std::string> ids;
        };
        std::unordered_map<std::string, Day> known;
        const auto dayOf = [&](const std::string &dateKey) -> Day & {
            auto [day, fresh] = known.try_emplace(dateKey);
            // A day's entries are read once, when the file first names that date. Later schedules
            // for the date use the same sets, which the loop below keeps up to date.
            if (fresh)
                if (const std::vector<json::RawText> *entries =
                        m_store.calendarSchedules.find(dateKey))
                    for (const json::RawText &entry : *entries) {
                        if (auto uid = json::compactStringMember(entry.text(), "uid"))
                            day->second.uids.insert(*uid);
                        if (auto id = json::compactStringMember(entry.text(), "id")) {
                            // An entry counts under its stored UID and also under the one derived
                            // from its date and id, so a schedule is recognised by either.
                            day->second.uids.insert(scheduleUid(dateKey, *id));
                            day->second.ids.insert(*id);
                        }
                    }
            return day->second;
        };
        // Ids are made as the schedule dialog makes them, from the time in milliseconds.
        std::int64_t idMillis = m_clock.epochMicros() / 1000;
        for (const ImportedSchedule &s : imported.schedules) {
            Day &day = dayOf(s.dateKey);
            // The insert both tests and records, so a UID repeated for one day within the file is
            // caught too. The same UID on another day is a separate entry, and schedules without a
            // UID are added without this test.
            if (!s.uid.empty() && !day.uids.insert(s.uid).second) {
                ++result.duplicates;
                continue;
            }
            CalendarSchedule schedule = s.schedule;
            // Counts up past ids the day already has: if 1000 is taken, the schedule gets 1001.
            // The counter is not reset between schedules, so ids made in one import differ across
            // days as well.
            do
                schedule.id = std::to_string(idMillis++);
            while (!day.ids.insert(schedule.id).second);
            // The UID is stored with the schedule, where dayOf finds it on the next import.
            _editScheduleDay(s.dateKey).emplace_back(scheduleText(schedule, s.uid));
            ++result.added;
        }
    });
    return result;
}

std::optional<std::string> WorkspaceProvider::exportPageToMarkdownFile(std::string_view pageId)
{
    _wholeStore();
    const PageRecord *page = m_store.pages.find(pageId);
    if (!page)
        return std::nullopt;
    // The optional can be dereferenced because the page was found just above, and an unknown page
    // is the one case in which pageMarkdown returns nothing.
    const std::string markdown = *pageMarkdown(pageId);
    return saveTextFile(m_fileDialogs, "Markdown으로 내보내기", safeFileName(page->title) + ".md",
                        {"md"}, markdown);
}

std::optional<std::string> WorkspaceProvider::exportCalendarToIcsFile()
{
    // calendarIcs is const and reads m_store directly, so the whole store has to be in place
    // first.
    _wholeStore();
    return saveTextFile(m_fileDialogs, "캘린더 내보내기", "kivora_calendar.ics", {"ics"},
                        calendarIcs());
}

std::optional<std::string> WorkspaceProvider::chooseMarkdownFile()
{
    // Without a dialog service the result is empty, so callers handle it as they do a missing
    // choice.
    return m_fileDialogs ? m_fileDialogs->openFile({"md", "markdown"}) : std::nullopt;
}

std::optional<std::string> WorkspaceProvider::chooseIcsFile()
{
    return m_fileDialogs ? m_fileDialogs->openFile({"ics"}) : std::nullopt;
}

std::optional<std::string> WorkspaceProvider::chooseMarkdownFolder()
{
    return m_fileDialogs ? m_fileDialogs->chooseFolder("워크스페이스를 Markdown으로 내보내기")
                         : std::nullopt;
}

// Returned by value: the caller gets a store of its own, copied once the whole workspace is there.
WorkspaceStore WorkspaceProvider::snapshot()
{
    return _wholeStore();
}

} // namespace kivora
