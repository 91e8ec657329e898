#pragma once

#include "models/ordered_map.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

struct WorkspaceStore;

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
class SearchIndex {
public:
    static constexpr std::size_t resultLimit = 20;

    // The pages whose title or listed blocks contain `query`, ignoring case: title matches
    // first (those that begin with it before the others), then block matches in page and
    // block order; at most `resultLimit`. A query of blanks finds nothing. Fills the cache
    // with the text of every block it reads.
    std::vector<SearchResult> search(const WorkspaceStore &store, std::string_view query);

    void forget(std::string_view blockId);
    void clear();
    std::size_t cachedBlocks() const { return m_positions.size(); }

private:
    // One cached block: its id, then its lower-cased text, side by side in m_arena.
    struct Entry {
        std::size_t offset = 0;
        std::size_t idLength = 0;
        std::size_t textLength = 0;
        bool alive = true;
    };
    std::string_view idOf(const Entry &e) const { return {m_arena.data() + e.offset, e.idLength}; }
    std::string_view textOf(const Entry &e) const
    {
        return {m_arena.data() + e.offset + e.idLength, e.textLength};
    }
    // The block's entry, or nullptr when it is not cached yet.
    const Entry *cached(std::string_view blockId);
    const Entry &add(std::string_view blockId, std::string_view blockJson);
    void compact();

    // Entries in the order they were first read, which is the order every search visits the
    // blocks in: each lookup first tries the entry after the previous one (m_cursor), so a
    // search streams through m_arena and rarely needs the hash table. A large workspace has
    // 200,000 blocks; one buffer for all texts also spares as many allocations.
    std::vector<Entry> m_entries;
    OrderedMap<std::size_t> m_positions; // block id -> index in m_entries
    std::string m_arena;
    std::size_t m_deadBytes = 0; // bytes of forgotten entries still in m_arena
    std::size_t m_cursor = 0;
    std::string m_lowered; // scratch for titles, reused across pages and queries
};

// The excerpt shown for a block match: the text from 20 code units before the match to 20
// after it, with "..." where it was cut. `position` and `length` are the match's in UTF-16
// code units, measured in the lower-cased text; the cut is made in `text` as stored. A
// position past the end (lower case can be longer) is clamped, and a cut never falls inside a
// character, even between the halves of a surrogate pair: it moves outward instead.
std::string buildSnippet(std::string_view text, std::size_t position, std::size_t length);

} // namespace kivora
