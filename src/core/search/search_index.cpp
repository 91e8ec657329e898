#include "search/search_index.h"

#include "json/canonical.h"

#include "models/block_model.h"
#include "models/page_model.h"
#include "text/lowercase.h"
#include "text/trim.h"
#include "json/format_error.h"

#include <algorithm>
#include <unordered_set>

namespace kivora {

namespace {

constexpr std::size_t snippetContext = 20;

// The block's stored text, or nothing when the stored object is not a block.
std::optional<std::string> blockText(std::string_view blockJson)
{
    // Stored blocks are in the writer's compact form, so the text can be cut out without
    // decoding the whole block; anything unusual takes the full reader.
    if (std::optional<std::string> text = json::compactStringMember(blockJson, "text"))
        return text;
    try {
        return BlockModel::fromJsonText(blockJson).text;
    } catch (const json::FormatError &) {
        return std::nullopt;
    }
}

} // namespace

std::string buildSnippet(std::string_view text, std::size_t position, std::size_t length)
{
    const std::size_t n = utf16Length(text);
    const std::size_t start =
        std::min(position > snippetContext ? position - snippetContext : 0, n);
    const std::size_t end = std::min(position + length + snippetContext, n);
    const std::size_t from = utf8OffsetOfUtf16(text, start, false);
    const std::size_t to = std::max(from, utf8OffsetOfUtf16(text, end, true));
    std::string snippet;
    snippet.reserve(to - from + 6);
    if (from > 0)
        snippet += "...";
    snippet += text.substr(from, to - from);
    if (to < text.size())
        snippet += "...";
    return snippet;
}

const SearchIndex::Entry *SearchIndex::cached(std::string_view blockId)
{
    if (m_cursor < m_entries.size()) {
        const Entry &next = m_entries[m_cursor];
        if (next.alive && idOf(next) == blockId)
            return &m_entries[m_cursor++];
    }
    const std::size_t *position = m_positions.find(blockId);
    if (!position)
        return nullptr;
    m_cursor = *position + 1;
    return &m_entries[*position];
}

const SearchIndex::Entry &SearchIndex::add(std::string_view blockId, std::string_view blockJson)
{
    // An unreadable block is remembered as empty text: it matches nothing, and is not decoded
    // again on every keystroke.
    const std::optional<std::string> text = blockText(blockJson);
    toLowerCase(text ? std::string_view(*text) : std::string_view(), m_lowered);
    const Entry entry{m_arena.size(), blockId.size(), m_lowered.size()};
    m_arena.append(blockId).append(m_lowered);
    m_positions.insertOrAssign(std::string(blockId), m_entries.size());
    m_entries.push_back(entry);
    m_cursor = m_entries.size();
    return m_entries.back();
}

void SearchIndex::forget(std::string_view blockId)
{
    const std::size_t *position = m_positions.find(blockId);
    if (!position)
        return;
    Entry &entry = m_entries[*position];
    entry.alive = false;
    m_deadBytes += entry.idLength + entry.textLength;
    m_positions.erase(blockId);
    if (m_deadBytes > (1u << 20) && m_deadBytes > m_arena.size() / 2)
        compact();
}

void SearchIndex::compact()
{
    std::vector<Entry> entries;
    entries.reserve(m_positions.size());
    OrderedMap<std::size_t> positions;
    positions.reserve(m_positions.size());
    std::string arena;
    arena.reserve(m_arena.size() - m_deadBytes);
    for (const Entry &e : m_entries) {
        if (!e.alive)
            continue;
        positions.insertOrAssign(std::string(idOf(e)), entries.size());
        entries.push_back({arena.size(), e.idLength, e.textLength});
        arena.append(m_arena, e.offset, e.idLength + e.textLength);
    }
    m_entries = std::move(entries);
    m_positions = std::move(positions);
    m_arena = std::move(arena);
    m_deadBytes = 0;
    m_cursor = 0;
}

void SearchIndex::clear()
{
    m_entries = {};
    m_positions = {};
    m_arena = {};
    m_deadBytes = 0;
    m_cursor = 0;
}

std::vector<SearchResult> SearchIndex::search(const WorkspaceStore &store, std::string_view query)
{
    if (trimWhitespace(query).empty())
        return {};
    // Blanks around the words are part of what is looked for: only the case is ignored.
    const std::string q = toLowerCase(query);

    const std::unordered_set<std::string_view> roots(store.rootPageIds.begin(),
                                                     store.rootPageIds.end());
    // Content pages of board cards and other pages outside the tree are never searched.
    const auto searched = [&](const PageRecord &page) {
        return !page.isArchived && (page.parentId || roots.contains(page.id));
    };
    const auto resultFor = [](const PageRecord &page) {
        SearchResult r;
        r.pageId = page.id;
        r.title = page.title;
        if (page.icon)
            r.icon = page.icon->value;
        return r;
    };

    std::vector<SearchResult> titles;
    for (const auto &[id, page] : store.pages) {
        if (!searched(page))
            continue;
        toLowerCase(page.title, m_lowered);
        const std::size_t at = m_lowered.find(q);
        if (at == std::string::npos)
            continue;
        SearchResult r = resultFor(page);
        r.matchType = "title";
        r.score = at == 0 ? 100 : 70;
        titles.push_back(std::move(r));
    }
    std::stable_sort(
        titles.begin(), titles.end(),
        [](const SearchResult &a, const SearchResult &b) { return a.score > b.score; });
    if (titles.size() >= resultLimit) {
        titles.resize(resultLimit);
        return titles;
    }

    // Every block match scores below every title match, so only the first few block matches
    // in page and block order can make the cut, and the pass stops once it has them.
    std::vector<SearchResult> results = std::move(titles);
    const std::size_t queryUnits = utf16Length(q);
    m_cursor = 0;
    for (const auto &[id, page] : store.pages) {
        if (!searched(page))
            continue;
        for (const std::string &blockId : page.blockIds) {
            const RawBlock *raw = nullptr;
            const Entry *entry = cached(blockId);
            if (!entry) {
                raw = store.blocks.find(blockId);
                if (!raw)
                    continue;
                entry = &add(blockId, raw->json());
            }
            const std::string_view lowered = textOf(*entry);
            const std::size_t at = lowered.find(q);
            if (at == std::string_view::npos)
                continue;
            if (!raw)
                raw = store.blocks.find(blockId);
            if (!raw) // removed without the controller saying so
                continue;
            const std::optional<std::string> text = blockText(raw->json());
            if (!text)
                continue;
            SearchResult r = resultFor(page);
            r.matchType = "content";
            r.score = 50;
            r.snippet = buildSnippet(*text, utf16Length(lowered.substr(0, at)), queryUnits);
            results.push_back(std::move(r));
            if (results.size() == resultLimit)
                return results;
        }
    }
    return results;
}

} // namespace kivora
