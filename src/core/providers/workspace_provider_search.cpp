// The workspace search over page titles and block texts.

#include "providers/workspace_provider.h"

namespace kivora {

std::vector<SearchResult> WorkspaceProvider::search(std::string_view query)
{
    // Every block, or a search right after the start would miss the ones not read yet. Reads
    // only; the index it fills is a cache of what the store already says.
    return m_searchIndex.search(_wholeStore(), query);
}

} // namespace kivora
