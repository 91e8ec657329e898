// Reading a workspace document: the whole read, and the read for a first screen that only
// locates the blocks it does not need yet. The records themselves, and writing them, are in
// page_model.cpp.

#include "models/page_model.h"

#include "models/record_fields.h"
#include "platform/clock.h"
#include "json/reader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <span>
#include <unordered_map>

namespace kivora {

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

} // namespace

} // namespace kivora
