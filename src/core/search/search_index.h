#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kivora {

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
    void forget(std::string_view blockId);
    void clear();
};

} // namespace kivora
