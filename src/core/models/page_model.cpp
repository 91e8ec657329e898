#include "models/page_model.h"

#include "models/ids.h"
#include "models/record_fields.h"
#include "platform/clock.h"
#include "json/reader.h"
#include "json/writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <span>
#include <unordered_map>

namespace kivora {

RawBlock::RawBlock(BlockModel record) : m_record(std::make_unique<BlockModel>(std::move(record))) {}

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
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

RawBlock &RawBlock::operator=(const RawBlock &other)
{
    if (this != &other)
        *this = RawBlock(other);
    return *this;
}

RawBlock::~RawBlock() = default;

BlockModel RawBlock::record() const
{
    return m_record ? *m_record : BlockModel::fromJsonText(m_text.text());
}

BlockModel &RawBlock::editRecord()
{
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

namespace {

// The members each record's reader looks at. The document reader builds trees of these only:
// every other member of the root, of a page, of its icon and of the settings is checked and
// passed over, since those records drop unknown members anyway, so a large unknown value costs
// no memory. (A key missing here would read as absent; the round-trip tests would show it.)
constexpr std::string_view rootKeys[] = {
    "version",     "workspaceId",       "workspaceName", "pages",       "blocks",
    "rootPageIds", "calendarSchedules", "settings",      "lastSyncedAt"};
constexpr std::string_view pageKeys[] = {"id",         "title",        "icon",     "coverImage",
                                         "parentId",   "children",     "blockIds", "isArchived",
                                         "isFavorite", "isFullWidth",  "pageType", "createdAt",
                                         "updatedAt",  "lastVisitedAt"};
constexpr std::string_view iconKeys[] = {"type", "value"};
constexpr std::string_view settingsKeys[] = {"theme", "defaultFont", "timezone"};

bool isOneOf(std::span<const std::string_view> keys, std::string_view key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The object that comes next with only the members in `keys`, each read by `read(key)`; what
// comes next when it is no object, for the record's reader to refuse by its type.
template <class Read>
json::Value knownMembers(json::Reader &r, std::span<const std::string_view> keys, Read read)
{
    json::Object object;
    const bool isObject = r.members([&](std::string_view key) {
        if (isOneOf(keys, key))
            object.set(std::string(key), read(key));
        else
            r.skip();
    });
    return isObject ? json::Value(std::move(object)) : r.placeholder();
}

json::Value page(json::Reader &r)
{
    return knownMembers(r, pageKeys, [&](std::string_view key) {
        return key == "icon"
                   ? knownMembers(r, iconKeys, [&](std::string_view) { return r.value(); })
                   : r.value();
    });
}

// A map of id -> value in document order, the last of repeated ids at the first one's place.
template <class Read> json::Value map(json::Reader &r, Read read)
{
    json::Object object;
    json::ObjectBuilder builder(object);
    const bool isObject = r.members([&](std::string_view key) { builder.add(key, read()); });
    return isObject ? json::Value(std::move(object)) : r.placeholder();
}

json::FormatError notABlock(std::string_view id, std::string_view text)
{
    return json::FormatError::wrongType(json::JsonPath().key("blocks").key(id), "an object",
                                        json::Value(json::RawText::slice(text)));
}

// The pages of a document, read into their records.
struct PagesRead {
    OrderedMap<PageRecord> pages;
    // The pages that could not be read, in the pages' order: reported once the members before
    // them are checked, as when every record is read from its tree.
    std::vector<std::pair<std::string, json::FormatError>> badPages;
    // What stands for them in the root: an empty object, or what the document has there
    // instead of an object, for the root's reader to refuse by its type.
    json::Value inRoot = json::Object();
};

// A document read, its records not all checked yet.
struct DocumentRead {
    // The known members as trees the records read; the pages and the blocks, read already,
    // stand there as empty objects (or what the document has instead of an object).
    json::Value root;
    PagesRead pages;
};

// Each page becomes its record as soon as it is read: its tree is freed at once and its strings
// move into the record, where a tree of all pages and then copies of their hundreds of thousands
// of ids would be memory touched for nothing. The last of repeated ids counts, at the first
// one's place.
PagesRead readPages(json::Reader &r)
{
    PagesRead read;
    auto &[pages, badPages, inRoot] = read;
    const json::JsonPath rootPath;
    const json::JsonPath pagesPath = rootPath.key("pages");
    const bool isMap = r.members([&](std::string_view id) {
        json::Value value = page(r);
        const auto bad = std::find_if(badPages.begin(), badPages.end(),
                                      [&](const auto &entry) { return entry.first == id; });
        try {
            pages.insertOrAssign(std::string(id),
                                 PageRecord::fromJson(std::move(value), pagesPath.key(id)));
            if (bad != badPages.end())
                badPages.erase(bad);
        } catch (const json::FormatError &e) {
            pages.insertOrAssign(std::string(id), PageRecord()); // keeps the page's place
            if (bad != badPages.end())
                bad->second = e;
            else
                badPages.emplace_back(id, e);
        }
    });
    if (!isMap)
        inRoot = r.placeholder();
    return read;
}

// Thrown by a read for a first screen that meets a second "blocks" map: the first one was only
// located, so its faults were never looked for, and the whole read must give the verdict.
struct RepeatedBlocksMap {};

// Reads the document: pages into their records, blocks straight into `s.blocks` or only into
// `located` when it is given, the other known members as trees the records read, schedules as
// compact text, as the store keeps them.
//
// With `located`, for a first screen, the pages are read on another thread while the blocks are
// located: the two are most of the work, about even, and the window is built by then.
DocumentRead readDocument(std::string_view text, WorkspaceStore &s,
                          LocatedBlocks *located = nullptr)
{
    json::Reader r(text);
    DocumentRead read;
    std::future<PagesRead> pages;
    json::Object root;
    json::ObjectBuilder builder(root);
    bool hasBlocks = false;
    const auto readMembers = [&](std::string_view key) {
        if (key == "pages") {
            if (pages.valid())
                read.pages = pages.get(); // a repeated "pages" replaces the earlier map
            if (located)
                pages = std::async(std::launch::async, [part = r.readerOf(r.locate())]() mutable {
                    PagesRead read = readPages(part);
                    part.finish();
                    return read;
                });
            else
                read.pages = readPages(r);
        } else if (key == "blocks") {
            // A repeated "blocks" replaces the earlier map, as for any repeated key.
            if (located && hasBlocks)
                throw RepeatedBlocksMap();
            hasBlocks = true;
            s.blocks = {};
            const bool isMap = r.members([&](std::string_view id) {
                if (!located) {
                    s.blocks.insertOrAssign(std::string(id), RawBlock(r.raw()));
                    return;
                }
                // An id with an escape in it was decoded into a buffer of the reader's.
                if (id.data() < text.data() || id.data() >= text.data() + text.size())
                    id = located->escapedIds.emplace_back(id);
                located->blocks.emplace_back(id, r.locate());
            });
            builder.add(key, isMap ? json::Value(json::Object()) : r.placeholder());
        } else if (key == "calendarSchedules") {
            builder.add(key, map(r, [&] {
                            json::Array day;
                            if (!r.elements([&] { day.emplace_back(r.raw()); }))
                                return r.placeholder();
                            return json::Value(std::move(day));
                        }));
        } else if (key == "settings") {
            builder.add(key,
                        knownMembers(r, settingsKeys, [&](std::string_view) { return r.value(); }));
        } else if (isOneOf(rootKeys, key)) {
            builder.add(key, r.value());
        } else {
            r.skip();
        }
    };
    // A fault is told by the whole read, which a first screen's read falls back on (the future
    // waits for the pages' thread as it goes).
    const bool isObject = r.members(readMembers);
    if (pages.valid())
        read.pages = pages.get();
    builder.add("pages", std::move(read.pages.inRoot));
    if (!isObject) {
        const json::Value found = r.placeholder();
        r.finish();
        throw json::FormatError::wrongType({}, "an object", found);
    }
    r.finish();
    // Checked once the map is complete: only the last of repeated ids counts.
    for (const auto &[id, block] : s.blocks)
        if (!block.json().starts_with('{'))
            throw notABlock(id, block.json());
    read.root = json::Value(std::move(root));
    return read;
}

WorkspaceStore readWorkspace(DocumentRead read, WorkspaceStore s, const Clock &clock);

} // namespace

WorkspaceStore WorkspaceStore::fromJsonText(std::string text, const Clock &clock)
{
    return fromJsonText(std::make_shared<const std::string>(std::move(text)), clock);
}

WorkspaceStore WorkspaceStore::fromJsonText(std::shared_ptr<const std::string> text,
                                            const Clock &clock)
{
    WorkspaceStore s;
    DocumentRead read = readDocument(*text, s);
    s = readWorkspace(std::move(read), std::move(s), clock);
    s.sourceDocument = std::move(text);
    return s;
}

namespace {

// One located block, read as the whole document's reader reads it.
RawBlock readLocatedBlock(std::string_view id, std::string_view slice)
{
    if (!slice.starts_with('{'))
        throw notABlock(id, slice);
    json::Reader reader(slice);
    json::RawText raw = reader.raw();
    reader.finish();
    return RawBlock(std::move(raw));
}

} // namespace

OrderedMap<RawBlock> LocatedBlocks::read() const
{
    OrderedMap<RawBlock> map;
    map.reserve(blocks.size());
    for (const auto &[id, slice] : blocks)
        map.insertOrAssign(std::string(id), readLocatedBlock(id, slice));
    return map;
}

namespace {

void readStartPageBlocks(WorkspaceStore &s, const LocatedBlocks &rest)
{
    // The start page's blocks, and for a board the cards its columns list: what the first
    // screen shows. Where an id repeats, the last one counts, as in the whole read.
    std::unordered_map<std::string_view, std::string_view> wanted;
    const auto findWanted = [&](const std::vector<std::string> &ids) {
        for (const std::string &id : ids)
            wanted.emplace(id, std::string_view());
        for (const auto &[id, slice] : rest.blocks)
            if (auto it = wanted.find(id); it != wanted.end())
                it->second = slice;
    };
    const std::optional<std::string> start = s.startPageId();
    const PageRecord *page = start ? s.pages.find(*start) : nullptr;
    if (!page)
        return;
    findWanted(page->blockIds);
    std::vector<std::string> cards;
    for (const std::string &id : page->blockIds) {
        const std::string_view slice = wanted[id];
        if (slice.empty())
            continue;
        RawBlock &block = s.blocks.insertOrAssign(id, readLocatedBlock(id, slice));
        if (page->pageType != PageType::board)
            continue;
        // A column that cannot be read shows no cards, as the board will find; it is no reason
        // to refuse the document, which reading does not look inside blocks for.
        try {
            const BlockModel column = BlockModel::fromJsonText(block.json());
            if (column.type == BlockType::boardColumn)
                cards.insert(cards.end(), column.children.begin(), column.children.end());
        } catch (const json::FormatError &) {
        }
    }
    if (cards.empty())
        return;
    findWanted(cards);
    for (const std::string &id : cards)
        if (const std::string_view slice = wanted[id]; !slice.empty())
            s.blocks.insertOrAssign(id, readLocatedBlock(id, slice));
}

} // namespace

WorkspaceStore WorkspaceStore::fromJsonTextForFirstScreen(std::shared_ptr<const std::string> text,
                                                          const Clock &clock, LocatedBlocks &rest)
{
    WorkspaceStore s;
    rest = {};
    rest.document = text;
    try {
        DocumentRead read = readDocument(*text, s, &rest);
        s = readWorkspace(std::move(read), std::move(s), clock);
        readStartPageBlocks(s, rest);
    } catch (const RepeatedBlocksMap &) {
        // Only a damaged or hand-made document repeats the map: read all of it now, so that it
        // is accepted or refused exactly as the whole read would, before anything is saved.
        rest = {};
        return fromJsonText(std::move(text), clock);
    } catch (const json::FormatError &) {
        // A fault inside a block this read only located may come before the one it found: the
        // whole read names the first, as it would have without a first screen.
        rest = {};
        return fromJsonText(std::move(text), clock);
    }
    s.sourceDocument = std::move(text);
    return s;
}

std::optional<std::string> WorkspaceStore::startPageId() const
{
    if (rootPageIds.empty())
        return std::nullopt;
    const PageRecord *newest = nullptr;
    for (const auto &[id, page] : pages)
        if (!page.isArchived && page.lastVisitedAt &&
            (!newest || *page.lastVisitedAt > *newest->lastVisitedAt))
            newest = &page;
    return newest ? newest->id : rootPageIds.front();
}

namespace {

WorkspaceStore readWorkspace(DocumentRead read, WorkspaceStore s, const Clock &clock)
{
    const json::JsonPath rootPath;
    const json::FieldReader r(read.root, rootPath);
    s.version = r.string("version", "1.0.0");
    s.workspaceId = r.requiredString("workspaceId");
    s.workspaceName = r.string("workspaceName", "My Kivora");

    // The reader read the pages; only the map's own type and the pages' own faults are left.
    r.optionalObject("pages");
    if (!read.pages.badPages.empty())
        throw read.pages.badPages.front().second;
    s.pages = std::move(read.pages.pages);

    // The reader handed the blocks over; only the map's own type is left to check.
    r.optionalObject("blocks");

    s.rootPageIds = r.stringList("rootPageIds");

    if (const json::Value *days = r.optionalObject("calendarSchedules")) {
        const json::JsonPath daysPath = rootPath.key("calendarSchedules");
        for (const auto &[dateKey, list] : days->asObject()) {
            const json::JsonPath dayPath = daysPath.key(dateKey);
            if (!list.isArray())
                throw json::FormatError::wrongType(dayPath, "an array", list);
            std::vector<json::RawText> schedules;
            schedules.reserve(list.asArray().size());
            for (const json::Value &item : list.asArray()) {
                // The reader kept each entry as compact text; only objects are schedules.
                if (!item.asRaw().text().starts_with('{'))
                    throw json::FormatError::wrongType(dayPath.index(schedules.size()), "an object",
                                                       item);
                schedules.push_back(item.asRaw());
            }
            s.calendarSchedules.insertOrAssign(dateKey, std::move(schedules));
        }
    }

    if (const json::Value *settings = r.get("settings"))
        s.settings = WorkspaceSettings::fromJson(*settings, rootPath.key("settings"));
    s.lastSyncedAt = detail::optionalTimestamp(r, "lastSyncedAt").value_or(clock.now());
    return s;
}

// A little more than the document will take, so writing it never grows the buffer: growing a
// buffer of a hundred megabytes copies it and touches twice the memory.
std::size_t estimatedDocumentSize(const WorkspaceStore &s)
{
    std::size_t bytes = 4096;
    for (const auto &[id, page] : s.pages) {
        bytes += 2 * id.size() + page.title.size() + 400;
        for (const auto &list : {&page.children, &page.blockIds})
            for (const std::string &item : *list)
                bytes += item.size() + 3;
        if (page.icon)
            bytes += page.icon->value.size();
    }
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
        w.raw(block.json());
    }
    w.endObject();
    w.key("rootPageIds");
    w.stringList(rootPageIds);
    w.key("calendarSchedules");
    w.beginObject();
    for (const auto &[dateKey, schedules] : calendarSchedules) {
        w.key(dateKey);
        w.beginArray();
        for (const json::RawText &schedule : schedules)
            w.raw(schedule.text());
        w.endArray();
    }
    w.endObject();
    w.key("settings");
    settings.writeJson(w);
    w.key("lastSyncedAt");
    w.string(formatTimestamp(lastSyncedAt));
    w.endObject();
}

} // namespace kivora
