#pragma once

#include "models/block_model.h"
#include "models/ordered_map.h"
#include "models/timestamp.h"
#include "json/format_error.h"
#include "json/value.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

class Clock;
namespace json {
class Writer;
}

enum class PageType { note, board, erd, design };

std::string_view pageTypeName(PageType type);
// An unknown name reads as `note`.
PageType pageTypeFromName(std::string_view name);

struct PageIcon {
    std::string type = "emoji";
    std::string value;

    static PageIcon fromJson(const json::Value &value, const json::JsonPath &path);
    void writeJson(json::Writer &w) const;
    friend bool operator==(const PageIcon &, const PageIcon &) = default;
};

// The icon a new page of the kind gets, the same one the page type dialog shows.
PageIcon defaultPageIcon(PageType type);

// One page. Held live in the workspace and changed in place by the controller.
struct PageRecord {
    std::string id;
    std::string title;
    std::optional<PageIcon> icon;
    std::optional<std::string> coverImage;
    std::optional<std::string> parentId;
    std::vector<std::string> children;
    std::vector<std::string> blockIds;
    bool isArchived = false;
    bool isFavorite = false;
    bool isFullWidth = false;
    PageType pageType = PageType::note;
    Timestamp createdAt;
    Timestamp updatedAt;
    std::optional<Timestamp> lastVisitedAt;

    // A new page with a fresh id, created and updated now; other fields at their defaults.
    static PageRecord create(std::string title, const Clock &clock);
    // Takes the strings out of `value`.
    static PageRecord fromJson(json::Value &&value, const json::JsonPath &path);
    void writeJson(json::Writer &w) const;

    friend bool operator==(const PageRecord &, const PageRecord &) = default;
};

struct WorkspaceSettings {
    std::string theme = "system";
    std::string defaultFont = "Inter";
    std::string timezone = "Asia/Seoul";

    static WorkspaceSettings fromJson(const json::Value &value, const json::JsonPath &path);
    void writeJson(json::Writer &w) const;
    friend bool operator==(const WorkspaceSettings &, const WorkspaceSettings &) = default;
};

// A block as stored: its compact JSON object text, kept exactly as read or last written.
// A block read with its document is a slice of that document, which the store keeps alive.
//
// A block may instead be held as its record and written only when its text is first read (by a
// save, a search, an export): a canvas's text is a whole drawing that every edit replaces, a
// note's can be megabytes that a key changes in place, and writing it out (escaping megabytes)
// on every key would cost far more than the edit. The
// record is kept after the writing, so the next edit need not read the text back. Like the
// store, a block is read on one thread only.
class RawBlock {
public:
    explicit RawBlock(std::string json) : m_text(std::move(json)) {}
    explicit RawBlock(json::RawText text) : m_text(std::move(text)) {}
    explicit RawBlock(BlockModel record);
    RawBlock(const RawBlock &other);
    RawBlock &operator=(const RawBlock &other);
    RawBlock(RawBlock &&) noexcept = default;
    RawBlock &operator=(RawBlock &&) noexcept = default;
    ~RawBlock();

    std::string_view json() const;
    // The block's record: the one held, else read from the text; throws json::FormatError.
    BlockModel record() const;
    // The block's kind, without a copy of its record once it is held; throws json::FormatError.
    BlockType type() const { return m_record ? m_record->type : record().type; }
    // The block's record to change in place: held from now on, its text written again when
    // next read. A key in a block of megabytes changes the record, not a copy of it. Throws
    // json::FormatError when the text cannot be read.
    BlockModel &editRecord();
    // Tells this version of the block from any other without comparing texts, which can be
    // megabytes: a block made anew (read, written, replaced) gets a new number; a copy keeps it.
    std::uint64_t revision() const { return m_revision; }
    friend bool operator==(const RawBlock &a, const RawBlock &b) { return a.json() == b.json(); }

private:
    static std::uint64_t nextRevision();

    mutable json::RawText m_text; // empty until first read for a block held as its record
    std::unique_ptr<BlockModel> m_record;
    std::uint64_t m_revision = nextRevision();
};

// The blocks of a document, located but not yet read: each block's id and the slice of the
// document that holds it, in document order. Reading them (checking each and building the map)
// is most of the work of reading a large document, and can wait until after the first screen,
// on another thread.
struct LocatedBlocks {
    std::shared_ptr<const std::string> document; // what the slices point into
    std::vector<std::pair<std::string_view, std::string_view>> blocks;
    std::deque<std::string> escapedIds; // the rare ids that needed decoding; `blocks` views them

    // Every block, checked, as WorkspaceStore::fromJsonText reads them: the last of repeated ids
    // at the first one's place. Throws json::FormatError naming the bad block.
    OrderedMap<RawBlock> read() const;
};

// The whole workspace: the live state the controller owns and the document that is saved.
struct WorkspaceStore {
    std::string version = "1.0.0";
    std::string workspaceId;
    std::string workspaceName = "My Kivora";
    OrderedMap<PageRecord> pages;
    OrderedMap<RawBlock> blocks;
    std::vector<std::string> rootPageIds;
    // Date key -> that day's schedules in insertion order, each the compact text of its object,
    // kept as read (unknown keys survive) and parsed only on use, as blocks are.
    OrderedMap<std::vector<json::RawText>> calendarSchedules;
    WorkspaceSettings settings;
    Timestamp lastSyncedAt;

    // The document the blocks were read from: their text is sliced out of it, not copied.
    std::shared_ptr<const std::string> sourceDocument;
    // Set on a store read back from its own writing, stamped as a save stamps it (an import):
    // until it first changes, `sourceDocument` is exactly what a save would write, and the save
    // hands that text over instead of writing a second copy of a document of any size.
    bool sourceIsItsText = false;

    // An empty workspace with a fresh id, synced "now".
    static WorkspaceStore create(const Clock &clock);
    // Reads a whole document, keeping `text` as the blocks' source. `clock` gives
    // `lastSyncedAt` when the document lacks it. Throws json::FormatError naming the bad value.
    static WorkspaceStore fromJsonText(std::string text, const Clock &clock);
    static WorkspaceStore fromJsonText(std::shared_ptr<const std::string> text, const Clock &clock);
    // The same read for a first screen: every record but the blocks, which are only located,
    // into `rest`; the store holds just the blocks of its start page (with a board's cards).
    // A document this read cannot vouch for (a fault anywhere, or its blocks map twice, the
    // first only located) is read whole instead, with `rest` left without a document, so it is
    // accepted or refused exactly as by fromJsonText. Throws json::FormatError for all but
    // what reading `rest` finds.
    static WorkspaceStore fromJsonTextForFirstScreen(std::shared_ptr<const std::string> text,
                                                     const Clock &clock, LocatedBlocks &rest);

    // The page shown first: the most recently opened page outside the trash, else the first
    // top-level page; none while there are no top-level pages.
    std::optional<std::string> startPageId() const;

    // The first block of that type in the page's list, skipping ids without a block and blocks
    // that cannot be read: a damaged neighbour must not cost a page its canvas. Nothing when
    // the page is unknown or has no such block.
    std::optional<BlockModel> firstBlockOfType(std::string_view pageId, BlockType type) const;

    // The compact document text, with the nine keys in record order.
    std::string toJsonText() const;
    // The same, appended to `out`: a caller that keeps one buffer for every save spares the
    // memory system a fresh allocation of the whole document each time.
    void appendJsonText(std::string &out) const;
};

} // namespace kivora
