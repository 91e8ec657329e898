#pragma once

#include "models/ordered_map.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

struct WorkspaceStore;
class Scheduler;

// One hit of a workspace search.
struct SearchResult {
    std::string pageId;
    std::string title;
    std::optional<std::string> icon;
    std::optional<std::string> snippet; // none for a title match
    std::string matchType;              // "title" or "content"
    int score = 0;                      // 100, 70 or 50
    friend bool operator==(const SearchResult &, const SearchResult &) = default;
};

// Lower-cased block texts kept for searching, so a query does not decode every block.
// The controller tells it about every block it writes or removes.
//
// Filling the cache reads every block once, about half a second on a large workspace; prepare()
// does that on a thread of its own after a workspace is loaded, so the first keystroke of a
// search finds the cache ready instead of freezing. Everything else runs on the caller's
// thread, which must be the one thread that uses the index and changes the store.
class SearchIndex {
public:
    static constexpr std::size_t resultLimit = 20;

    SearchIndex();
    // Stops a fill under way.
    ~SearchIndex();
    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;

    // The pages whose title or listed blocks contain `query`, ignoring case: title matches
    // first (those that begin with it before the others), then block matches in page and
    // block order; at most `resultLimit`. A query of blanks finds nothing. Waits for a fill
    // under way, then caches the text of every block it reads that is not cached yet.
    std::vector<SearchResult> search(const WorkspaceStore &store, std::string_view query);

    // Empties the cache and fills it again with the blocks a search reads, on a worker thread
    // at the lowest priority. Only a list of the blocks is made here: the worker reads their
    // text where the store's source document keeps it (or from a copy, for blocks written
    // since), so the store may change at once. A block forgotten before the fill is taken in
    // is left out of it and read again by the next search.
    // The worker is a task of `scheduler`'s (see Task).
    void prepare(const WorkspaceStore &store, Scheduler &scheduler);
    // A fill was started and its worker has not finished yet.
    bool isPreparing() const;

    void forget(std::string_view blockId);
    void clear();
    std::size_t cachedBlocks() const { return m_cache.size(); }

private:
    // Block id -> lower-cased text, in the order the blocks were added.
    class Cache {
    public:
        // The block's lower-cased text, or nothing when it is not cached yet.
        std::optional<std::string_view> find(std::string_view blockId);
        std::string_view add(std::string_view blockId, std::string_view blockJson);
        void forget(std::string_view blockId);
        // The next find() looks first at the oldest entry.
        void rewind() { m_cursor = 0; }
        std::size_t size() const { return m_positions.size(); }

    private:
        // One cached block: its id, then its lower-cased text, side by side in m_arena.
        struct Entry {
            std::size_t offset = 0;
            std::size_t idLength = 0;
            std::size_t textLength = 0;
            bool alive = true;
        };
        std::string_view idOf(const Entry &e) const
        {
            return {m_arena.data() + e.offset, e.idLength};
        }
        std::string_view textOf(const Entry &e) const
        {
            return {m_arena.data() + e.offset + e.idLength, e.textLength};
        }
        void compact();

        // Entries in the order they were first read, which is the order every search visits
        // the blocks in: each lookup first tries the entry after the previous one (m_cursor),
        // so a search streams through m_arena and rarely needs the hash table. A large
        // workspace has 200,000 blocks; one buffer for all texts also spares as many
        // allocations.
        std::vector<Entry> m_entries;
        OrderedMap<std::size_t> m_positions; // block id -> index in m_entries
        std::string m_arena;
        std::size_t m_deadBytes = 0; // bytes of forgotten entries still in m_arena
        std::size_t m_cursor = 0;
    };

    struct Fill; // a fill under way: its worker, what it reads and what it makes
    // Waits for a fill under way and takes its cache, less the blocks forgotten meanwhile.
    void takeFill();
    void stopFill();

    Cache m_cache;
    std::unique_ptr<Fill> m_fill;
    std::string m_lowered; // scratch for titles, reused across pages and queries
};

// The excerpt shown for a block match: the text from 20 code units before the match to 20
// after it, with "..." where it was cut. `position` and `length` are the match's in UTF-16
// code units, measured in the lower-cased text; the cut is made in `text` as stored. A
// position past the end (lower case can be longer) is clamped, and a cut never falls inside a
// character, even between the halves of a surrogate pair: it moves outward instead.
//
// `text` may be a stretch of a longer text that holds the match with its context: `before` is
// how many code units come before it, and `moreAfter` tells that more follows it.
std::string buildSnippet(std::string_view text, std::size_t position, std::size_t length,
                         std::size_t before = 0, bool moreAfter = false);

} // namespace kivora
