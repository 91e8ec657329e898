/*
 * Reads and writes pages, icons and settings, writes whole workspace documents, and holds a block
 * as text, as a parsed record, or as both. An edit goes through editRecord, which drops the text,
 * and json() makes it again from the record on the next read. A save runs through appendJsonText,
 * which first sizes its buffer with estimatedDocumentSize; that pass already asks each block for
 * its text, so the writing pass finds it ready. json() stores the text from a const method without
 * a lock, so one block must not be read on two threads at once.
 */
#include "models/page_model.h"

#include "models/ids.h"
#include "models/record_fields.h"
#include "platform/clock.h"
#include "json/writer.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace kivora {

RawBlock::RawBlock(BlockModel record) : m_record(std::make_unique<BlockModel>(std::move(record))) {}

// The record sits in a unique_ptr, so a copy needs its own; the revision is carried over because
// the content is the same.
RawBlock::RawBlock(const RawBlock &other)
    : m_text(other.m_text),
      m_record(other.m_record ? std::make_unique<BlockModel>(*other.m_record) : nullptr),
      m_revision(other.m_revision)
{
}

std::uint64_t RawBlock::nextRevision()
{
    // Blocks are read on a worker as well as made on the window's thread.
    static std::atomic<std::uint64_t> last{0};
    // Relaxed order is enough: the numbers need only differ, and no other data is published
    // through them.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

RawBlock &RawBlock::operator=(const RawBlock &other)
{
    if (this != &other)
        *this = RawBlock(other);
    return *this;
}

RawBlock::~RawBlock() = default;

// A parse made here is not kept: a block held only as text is parsed again on each call, until
// editRecord makes it hold its record.
BlockModel RawBlock::record() const
{
    return m_record ? *m_record : BlockModel::fromJsonText(m_text.text());
}

// Make the changes before json() is next called. Once that has stored a text, later changes
// through the same reference do not show in it, so a further edit needs a new editRecord call.
BlockModel &RawBlock::editRecord()
{
    // Parsing comes before the text is cleared: if it throws, the block still has its text and its
    // revision.
    if (!m_record)
        m_record = std::make_unique<BlockModel>(BlockModel::fromJsonText(m_text.text()));
    m_text = json::RawText();
    m_revision = nextRevision();
    return *m_record;
}

std::string_view RawBlock::json() const
{
    if (m_record && m_text.text().empty())
        m_text = json::RawText(m_record->toJsonText());
    return m_text.text();
}

namespace {

// Indexed by the enum's value and cast back from the index, so the order must match PageType:
// "erd" is found at 2, which is PageType::erd.
constexpr std::array<std::string_view, 4> pageTypeNames = {"note", "board", "erd", "design"};

void writeTimestamp(json::Writer &w, std::string_view key, const std::optional<Timestamp> &t)
{
    w.key(key);
    if (t)
        w.string(formatTimestamp(*t));
    else
        w.null();
}

} // namespace

std::string_view pageTypeName(PageType type)
{
    return pageTypeNames[std::size_t(type)];
}

PageType pageTypeFromName(std::string_view name)
{
    for (std::size_t i = 0; i < pageTypeNames.size(); ++i)
        if (pageTypeNames[i] == name)
            return PageType(i);
    return PageType::note;
}

PageIcon defaultPageIcon(PageType type)
{
    switch (type) {
    case PageType::board:
        return {"emoji", "📋"};
    case PageType::erd:
        return {"emoji", "🗃️"};
    case PageType::design:
        return {"emoji", "🎨"};
    case PageType::note:
        break;
    }
    return {"emoji", "📄"};
}

PageIcon PageIcon::fromJson(const json::Value &value, const json::JsonPath &path)
{
    const json::FieldReader r(value, path);
    return PageIcon{r.requiredString("type"), r.requiredString("value")};
}

void PageIcon::writeJson(json::Writer &w) const
{
    w.beginObject();
    w.key("type");
    w.string(type);
    w.key("value");
    w.string(value);
    w.endObject();
}

PageRecord PageRecord::create(std::string title, const Clock &clock)
{
    PageRecord p;
    p.id = newId("page_");
    p.title = std::move(title);
    p.createdAt = p.updatedAt = clock.now();
    return p;
}

// A record without `id`, `createdAt` or `updatedAt` is refused; the other fields have a fallback,
// such as `note` for a missing page type.
PageRecord PageRecord::fromJson(json::Value &&value, const json::JsonPath &path)
{
    const json::FieldReader r(std::move(value), path);
    PageRecord p;
    p.id = r.requiredString("id");
    p.title = r.string("title", "제목 없음");
    if (const json::Value *icon = r.optionalObject("icon"))
        p.icon = PageIcon::fromJson(*icon, path.key("icon"));
    p.coverImage = r.optionalString("coverImage");
    p.parentId = r.optionalString("parentId");
    p.children = r.stringList("children");
    p.blockIds = r.stringList("blockIds");
    p.isArchived = r.boolean("isArchived", false);
    p.isFavorite = r.boolean("isFavorite", false);
    p.isFullWidth = r.boolean("isFullWidth", false);
    p.pageType = detail::enumeration(r, "pageType", pageTypeFromName, PageType::note);
    p.createdAt = detail::requiredTimestamp(r, "createdAt");
    p.updatedAt = detail::requiredTimestamp(r, "updatedAt");
    p.lastVisitedAt = detail::optionalTimestamp(r, "lastVisitedAt");
    return p;
}

void PageRecord::writeJson(json::Writer &w) const
{
    w.beginObject();
    w.key("id");
    w.string(id);
    w.key("title");
    w.string(title);
    w.key("icon");
    if (icon)
        icon->writeJson(w);
    else
        w.null();
    w.key("coverImage");
    w.optionalString(coverImage);
    w.key("parentId");
    w.optionalString(parentId);
    w.key("children");
    w.stringList(children);
    w.key("blockIds");
    w.stringList(blockIds);
    w.key("isArchived");
    w.boolean(isArchived);
    w.key("isFavorite");
    w.boolean(isFavorite);
    w.key("isFullWidth");
    w.boolean(isFullWidth);
    w.key("pageType");
    w.string(pageTypeName(pageType));
    writeTimestamp(w, "createdAt", createdAt);
    writeTimestamp(w, "updatedAt", updatedAt);
    writeTimestamp(w, "lastVisitedAt", lastVisitedAt);
    w.endObject();
}

WorkspaceSettings WorkspaceSettings::fromJson(const json::Value &value, const json::JsonPath &path)
{
    const json::FieldReader r(value, path);
    return WorkspaceSettings{r.string("theme", "system"), r.string("defaultFont", "Inter"),
                             r.string("timezone", "Asia/Seoul")};
}

void WorkspaceSettings::writeJson(json::Writer &w) const
{
    w.beginObject();
    w.key("theme");
    w.string(theme);
    w.key("defaultFont");
    w.string(defaultFont);
    w.key("timezone");
    w.string(timezone);
    w.endObject();
}

WorkspaceStore WorkspaceStore::create(const Clock &clock)
{
    WorkspaceStore s;
    s.workspaceId = newId("ws_");
    s.lastSyncedAt = clock.now();
    return s;
}

std::optional<std::string> WorkspaceStore::startPageId() const
{
    if (rootPageIds.empty())
        return std::nullopt;
    const PageRecord *newest = nullptr;
    // Only a strictly later visit replaces the candidate, so equal visits keep the page that comes
    // first in the map. With visits at 9:00, 11:00 (archived) and 9:00, the first page is chosen.
    for (const auto &[id, page] : pages)
        if (!page.isArchived && page.lastVisitedAt &&
            (!newest || *page.lastVisitedAt > *newest->lastVisitedAt))
            newest = &page;
    return newest ? newest->id : rootPageIds.front();
}

namespace {

// A little more than the document will take, so writing it never grows the buffer: growing a
// buffer of a hundred megabytes copies it and touches twice the memory.
std::size_t estimatedDocumentSize(const WorkspaceStore &s)
{
    std::size_t bytes = 4096;
    for (const auto &[id, page] : s.pages) {
        // The id counts twice, as the key in `pages` and again inside the record; the fixed 400
        // leaves room for what is not counted one by one, such as key names and timestamps.
        bytes += 2 * id.size() + page.title.size() + 400;
        for (const auto &list : {&page.children, &page.blockIds})
            for (const std::string &item : *list)
                bytes += item.size() + 3;
        if (page.icon)
            bytes += page.icon->value.size();
    }
    // Four more bytes hold the key's two quotes, the colon and a comma: an id of 10 bytes with a
    // text of 100 counts 114.
    for (const auto &[id, block] : s.blocks)
        bytes += id.size() + block.json().size() + 4;
    for (const std::string &id : s.rootPageIds)
        bytes += id.size() + 3;
    for (const auto &[day, schedules] : s.calendarSchedules)
        for (const json::RawText &schedule : schedules)
            bytes += schedule.text().size() + 1;
    // Titles may need escapes; a rare grow costs less than a tighter count.
    return bytes + bytes / 64;
}

} // namespace

std::optional<BlockModel> WorkspaceStore::firstBlockOfType(std::string_view pageId,
                                                           BlockType type) const
{
    const PageRecord *page = pages.find(pageId);
    if (!page)
        return std::nullopt;
    for (const std::string &blockId : page->blockIds) {
        const RawBlock *raw = blocks.find(blockId);
        if (!raw)
            continue;
        // Only format errors are passed over; any other exception, such as running out of memory,
        // still reaches the caller.
        try {
            BlockModel block = raw->record();
            if (block.type == type)
                return block;
        } catch (const json::FormatError &) {
        }
    }
    return std::nullopt;
}

std::string WorkspaceStore::toJsonText() const
{
    std::string out;
    appendJsonText(out);
    return out;
}

void WorkspaceStore::appendJsonText(std::string &out) const
{
    // Counts what `out` already holds, since the document goes after it; a buffer with enough
    // capacity from an earlier save is not reallocated.
    out.reserve(out.size() + estimatedDocumentSize(*this));
    json::Writer w(out);
    w.beginObject();
    w.key("version");
    w.string(version);
    w.key("workspaceId");
    w.string(workspaceId);
    w.key("workspaceName");
    w.string(workspaceName);
    w.key("pages");
    w.beginObject();
    for (const auto &[id, page] : pages) {
        w.key(id);
        page.writeJson(w);
    }
    w.endObject();
    w.key("blocks");
    w.beginObject();
    for (const auto &[id, block] : blocks) {
        w.key(id);
        // Goes in as it stands, which keeps the unknown keys of a block that was never edited; the
        // text must already be one whole JSON value.
        w.raw(block.json());
    }
    w.endObject();
    w.key("rootPageIds");
    w.stringList(rootPageIds);
    w.key("calendarSchedules");
    w.beginObject();
    for (const auto &[dateKey, schedules] : calendarSchedules) {
        w.key(dateKey);
        // A day whose list is empty still gets its key, with an empty array.
        w.beginArray();
        for (const json::RawText &schedule : schedules)
            w.raw(schedule.text());
        w.endArray();
    }
    w.endObject();
    w.key("settings");
    settings.writeJson(w);
    w.key("lastSyncedAt");
    // Writes the time the store holds; a save that should carry the current time must set it
    // before calling.
    w.string(formatTimestamp(lastSyncedAt));
    w.endObject();
}

} // namespace kivora
