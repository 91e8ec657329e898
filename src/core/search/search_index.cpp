#include "search/search_index.h"

#include "json/canonical.h"

#include "models/block_model.h"
#include "models/page_model.h"
#include "services/task.h"
#include "text/lowercase.h"
#include "text/trim.h"
#include "json/format_error.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <unordered_set>

namespace kivora {

namespace {

constexpr std::size_t snippetContext = 20;

// A block's stored text, or nothing when the stored object is not a block. Stored blocks are in
// the writer's compact form, so the text is cut out without decoding the whole block, and one
// without escapes is read where it stands in the document instead of copied: a block's text can
// be hundreds of megabytes. Anything unusual takes the full reader.
class BlockText {
public:
    explicit BlockText(std::string_view blockJson)
    {
        if (const auto quoted = json::compactStringMemberText(blockJson, "text")) {
            m_view = quoted->substr(1, quoted->size() - 2);
            if (m_view->find('\\') != std::string_view::npos)
                m_view = m_decoded = json::decodeCompactString(*quoted);
            return;
        }
        try {
            m_decoded = BlockModel::fromJsonText(blockJson).text;
            m_view = m_decoded;
        } catch (const json::FormatError &) {
        }
    }
    const std::optional<std::string_view> &text() const { return m_view; }

private:
    std::string m_decoded;
    std::optional<std::string_view> m_view;
};

// Appends a block's stored text, lower-cased, to `out`: read where it stands in the document,
// or decoded a piece at a time, so the cache never holds a second copy of a huge text beside
// its lowered one. Nothing for a stored object that is not a block.
void appendLoweredBlockText(std::string_view blockJson, std::string &out)
{
    const auto quoted = json::compactStringMemberText(blockJson, "text");
    if (!quoted) {
        const BlockText stored(blockJson);
        if (stored.text())
            appendLowerCase(*stored.text(), out);
        return;
    }
    const std::string_view inner = quoted->substr(1, quoted->size() - 2);
    if (inner.find('\\') == std::string_view::npos)
        return appendLowerCase(inner, out);
    // Room for all of it first: grown piece by piece, the cache would be copied as it doubles.
    if (out.capacity() - out.size() < inner.size())
        out.reserve(std::max(out.size() + inner.size(), 2 * out.capacity()));
    constexpr std::size_t pieceSize = std::size_t(1) << 20;
    json::decodeCompactStringInPieces(*quoted, pieceSize,
                                      [&out](std::string &piece) { appendLowerCase(piece, out); });
}

// The snippet of a match in a block's stored text, or nothing when the stored object is not a
// block. A text with escapes is decoded a piece at a time, and only the pieces the snippet shows
// are kept.
std::optional<std::string> snippetOfBlock(std::string_view blockJson, std::size_t position,
                                          std::size_t length)
{
    const auto quoted = json::compactStringMemberText(blockJson, "text");
    if (!quoted || quoted->find('\\') == std::string_view::npos) {
        const BlockText stored(blockJson);
        if (!stored.text())
            return std::nullopt;
        return buildSnippet(*stored.text(), position, length);
    }
    const std::size_t start = position > snippetContext ? position - snippetContext : 0;
    const std::size_t end = position + length + snippetContext;
    std::string shown;
    std::size_t before = 0; // code units before `shown`
    std::size_t passed = 0; // code units in the pieces so far
    bool moreAfter = false;
    constexpr std::size_t pieceSize = std::size_t(1) << 20;
    json::decodeCompactStringInPieces(*quoted, pieceSize, [&](std::string &piece) {
        const std::size_t units = utf16Length(piece);
        if (passed >= end) {
            moreAfter = true;
        } else if (passed + units > start) {
            if (shown.empty())
                before = passed;
            shown += piece;
        }
        passed += units;
    });
    if (shown.empty()) // a match past the end, as lower case can be longer: the end shows
        before = passed;
    return buildSnippet(shown, position, length, before, moreAfter);
}

// The pages a search reads: out of the trash and in the tree. Content pages of board cards and
// other pages outside the tree are never searched.
class SearchScope {
public:
    explicit SearchScope(const WorkspaceStore &store)
        : m_roots(store.rootPageIds.begin(), store.rootPageIds.end())
    {
    }
    bool includes(const PageRecord &page) const
    {
        return !page.isArchived && (page.parentId || m_roots.contains(page.id));
    }

private:
    std::unordered_set<std::string_view> m_roots;
};

} // namespace

std::string buildSnippet(std::string_view text, std::size_t position, std::size_t length,
                         std::size_t before, bool moreAfter)
{
    const std::size_t n = utf16Length(text);
    position = position > before ? position - before : 0;
    const std::size_t start =
        std::min(position > snippetContext ? position - snippetContext : 0, n);
    const std::size_t end = std::min(position + length + snippetContext, n);
    const std::size_t from = utf8OffsetOfUtf16(text, start, false);
    const std::size_t to = std::max(from, utf8OffsetOfUtf16(text, end, true));
    std::string snippet;
    snippet.reserve(to - from + 6);
    if (from > 0 || before > 0)
        snippet += "...";
    snippet += text.substr(from, to - from);
    if (to < text.size() || moreAfter)
        snippet += "...";
    return snippet;
}

// --- the cache

std::optional<std::string_view> SearchIndex::Cache::find(std::string_view blockId)
{
    if (m_cursor < m_entries.size()) {
        const Entry &next = m_entries[m_cursor];
        if (next.alive && idOf(next) == blockId) {
            ++m_cursor;
            return textOf(next);
        }
    }
    const std::size_t *position = m_positions.find(blockId);
    if (!position)
        return std::nullopt;
    m_cursor = *position + 1;
    return textOf(m_entries[*position]);
}

std::string_view SearchIndex::Cache::add(std::string_view blockId, std::string_view blockJson)
{
    // An unreadable block is remembered as empty text: it matches nothing, and is not decoded
    // again on every keystroke.
    const Entry entry{m_arena.size(), blockId.size(), 0};
    m_arena.append(blockId);
    appendLoweredBlockText(blockJson, m_arena);
    m_entries.push_back(entry);
    m_entries.back().textLength = m_arena.size() - entry.offset - entry.idLength;
    m_positions.insertOrAssign(std::string(blockId), m_entries.size() - 1);
    m_cursor = m_entries.size();
    return textOf(m_entries.back());
}

void SearchIndex::Cache::forget(std::string_view blockId)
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

void SearchIndex::Cache::compact()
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

// --- filling the cache on a worker

struct SearchIndex::Fill {
    // One block for the worker: its id and its stored text, each either in `copies` or in the
    // source document.
    struct Block {
        std::string_view id;
        std::string_view json;
    };

    // The document the store was read from: it never changes, and the blocks not written
    // since are slices of it.
    std::shared_ptr<const std::string> source;
    std::string copies; // sized before the views into it are taken
    std::vector<Block> blocks;

    Cache made; // the worker's, until it is taken in
    std::atomic<bool> stop{false};
    // Blocks written or removed since the list was made (the caller's thread only).
    std::unordered_set<std::string> forgotten;
    std::unique_ptr<Task<bool>> task; // last: dropped first, joining the worker

    // True when every block was read.
    bool run()
    {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (i % 256 == 0 && stop.load(std::memory_order_relaxed))
                return false;
            if (!made.find(blocks[i].id)) // a block listed twice is read once
                made.add(blocks[i].id, blocks[i].json);
        }
        made.rewind();
        return true;
    }
};

SearchIndex::SearchIndex() = default;

SearchIndex::~SearchIndex()
{
    stopFill();
}

void SearchIndex::prepare(const WorkspaceStore &store, Scheduler &scheduler)
{
    clear();
    // The blocks a search reads, in the order it reads them: the worker caches them in that
    // order, so every search streams through the cache as after a fill by searching.
    const SearchScope scope(store);
    std::vector<std::pair<std::string_view, const RawBlock *>> listed;
    for (const auto &[pageId, page] : store.pages) {
        if (!scope.includes(page))
            continue;
        for (const std::string &blockId : page.blockIds)
            if (const RawBlock *raw = store.blocks.find(blockId))
                listed.emplace_back(blockId, raw);
    }
    if (listed.empty())
        return;

    auto fill = std::make_unique<Fill>();
    fill->source = store.sourceDocument;
    const std::string_view source =
        store.sourceDocument ? std::string_view(*store.sourceDocument) : std::string_view();
    const auto inSource = [&](std::string_view json) {
        const auto at = reinterpret_cast<std::uintptr_t>(json.data());
        const auto begin = reinterpret_cast<std::uintptr_t>(source.data());
        return !source.empty() && at >= begin && at + json.size() <= begin + source.size();
    };
    std::size_t copied = 0;
    for (const auto &[id, raw] : listed)
        copied += id.size() + (inSource(raw->json()) ? 0 : raw->json().size());
    fill->copies.reserve(copied);
    fill->blocks.reserve(listed.size());
    const auto copy = [&](std::string_view text) {
        const std::size_t at = fill->copies.size();
        fill->copies.append(text);
        return std::string_view(fill->copies).substr(at, text.size());
    };
    for (const auto &[id, raw] : listed) {
        const std::string_view json = raw->json();
        fill->blocks.push_back({copy(id), inSource(json) ? json : copy(json)});
    }
    // At the lowest priority: the fill must never take time from the window's start or from
    // typing. Nothing is handed back: the next search takes the cache in, waiting for the
    // worker if it has not finished.
    Fill *filling = fill.get();
    fill->task = std::make_unique<Task<bool>>(
        scheduler, [filling] { return filling->run(); }, nullptr, TaskPriority::lowest);
    m_fill = std::move(fill);
}

bool SearchIndex::isPreparing() const
{
    return m_fill && !m_fill->task->waitFor(std::chrono::milliseconds(0));
}

void SearchIndex::takeFill()
{
    if (!m_fill)
        return;
    m_fill->task->finishNow();
    m_cache = std::move(m_fill->made);
    for (const std::string &id : m_fill->forgotten)
        m_cache.forget(id);
    m_fill.reset();
}

void SearchIndex::stopFill()
{
    if (!m_fill)
        return;
    m_fill->stop.store(true, std::memory_order_relaxed);
    m_fill.reset();
}

void SearchIndex::forget(std::string_view blockId)
{
    if (m_fill)
        m_fill->forgotten.emplace(blockId);
    m_cache.forget(blockId);
}

void SearchIndex::clear()
{
    stopFill();
    m_cache = Cache();
}

std::vector<SearchResult> SearchIndex::search(const WorkspaceStore &store, std::string_view query)
{
    if (trimWhitespace(query).empty())
        return {};
    // Blanks around the words are part of what is looked for: only the case is ignored.
    const std::string q = toLowerCase(query);

    const SearchScope scope(store);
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
        if (!scope.includes(page))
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
    takeFill();
    m_cache.rewind();
    for (const auto &[id, page] : store.pages) {
        if (!scope.includes(page))
            continue;
        for (const std::string &blockId : page.blockIds) {
            const RawBlock *raw = nullptr;
            std::optional<std::string_view> lowered = m_cache.find(blockId);
            if (!lowered) {
                raw = store.blocks.find(blockId);
                if (!raw)
                    continue;
                lowered = m_cache.add(blockId, raw->json());
            }
            const std::size_t at = lowered->find(q);
            if (at == std::string_view::npos)
                continue;
            if (!raw)
                raw = store.blocks.find(blockId);
            if (!raw) // removed without the controller saying so
                continue;
            std::optional<std::string> snippet =
                snippetOfBlock(raw->json(), utf16Length(lowered->substr(0, at)), queryUnits);
            if (!snippet)
                continue;
            SearchResult r = resultFor(page);
            r.matchType = "content";
            r.score = 50;
            r.snippet = std::move(snippet);
            results.push_back(std::move(r));
            if (results.size() == resultLimit)
                return results;
        }
    }
    return results;
}

} // namespace kivora
