// Page operations of the controller: creating, renaming, favourites, trash and deletion, and
// the lists the sidebar shows.

#include "providers/workspace_provider.h"

#include "platform/clock.h"

#include <algorithm>
#include <unordered_set>

namespace kivora {

namespace {

template <class Keep>
std::vector<const PageRecord *> pagesWhere(const WorkspaceStore &store, Keep keep)
{
    std::vector<const PageRecord *> out;
    for (const auto &[id, page] : store.pages)
        if (keep(page))
            out.push_back(&page);
    return out;
}

} // namespace

const PageRecord &WorkspaceProvider::createPage(PageType type, std::optional<std::string> parentId)
{
    return _edit(WorkspaceChanges::pages | WorkspaceChanges::navigation | WorkspaceChanges::blocks,
                 [&]() -> const PageRecord & {
                     PageRecord page = PageRecord::create("제목 없음", m_clock);
                     page.icon = defaultPageIcon(type);
                     page.pageType = type;
                     page.parentId = parentId;
                     const std::string id = page.id;

                     if (PageRecord *parent = parentId ? _editPage(*parentId) : nullptr)
                         parent->children.push_back(id);
                     else
                         _editRootPageIds().push_back(id);

                     auto addBlock = [&](BlockType blockType, const char *text) {
                         BlockModel block = BlockModel::create(id, blockType, m_clock);
                         block.text = text;
                         page.blockIds.push_back(block.id);
                         _putBlock(block);
                     };
                     switch (type) {
                     case PageType::board:
                         for (const char *column : {"할 일", "진행 중", "완료"})
                             addBlock(BlockType::boardColumn, column);
                         break;
                     case PageType::erd:
                         addBlock(BlockType::erdCanvas, "");
                         break;
                     case PageType::design:
                         addBlock(BlockType::designCanvas, "");
                         break;
                     case PageType::note:
                         break;
                     }
                     _touchBlockList(id);
                     // Inserting may move the parent record: it is not touched after this point.
                     const PageRecord &stored = _addPage(std::move(page));
                     m_showCalendar = false;
                     m_currentPageId = id;
                     return stored;
                 });
}

void WorkspaceProvider::updatePageTitle(std::string_view pageId, std::string title)
{
    _edit(WorkspaceChanges::pages, [&] {
        if (PageRecord *page = _editPage(pageId)) {
            page->title = std::move(title);
            page->updatedAt = m_clock.now();
        }
    });
}

void WorkspaceProvider::updatePageTitle(std::string_view pageId, const TextSplice &change)
{
    _edit(WorkspaceChanges::pages, [&] {
        PageRecord *page = m_store.pages.find(pageId);
        if (!page)
            return;
        _recordTyping(pageId, true, change, page->title, page->updatedAt);
        applyTextSplice(page->title, change);
        page->updatedAt = m_clock.now();
    });
}

void WorkspaceProvider::updatePageIcon(std::string_view pageId, std::string emoji)
{
    _edit(WorkspaceChanges::pages, [&] {
        if (PageRecord *page = _editPage(pageId)) {
            page->icon = PageIcon{"emoji", std::move(emoji)};
            page->updatedAt = m_clock.now();
        }
    });
}

void WorkspaceProvider::toggleFavorite(std::string_view pageId)
{
    _edit(WorkspaceChanges::pages, [&] {
        if (PageRecord *page = _editPage(pageId))
            page->isFavorite = !page->isFavorite;
    });
}

void WorkspaceProvider::archivePage(std::string_view pageId)
{
    _edit(WorkspaceChanges::pages | WorkspaceChanges::navigation, [&] {
        if (!m_store.pages.contains(pageId))
            return;
        // Depth first through the children. A damaged document may make a page its own
        // descendant; each page is visited once, so such a loop ends instead of hanging.
        std::unordered_set<std::string> visited;
        std::vector<std::string> pending{std::string(pageId)};
        while (!pending.empty()) {
            std::string id = std::move(pending.back());
            pending.pop_back();
            if (!m_store.pages.contains(id) || !visited.insert(id).second)
                continue;
            PageRecord *page = _editPage(id);
            page->isArchived = true;
            for (auto child = page->children.rbegin(); child != page->children.rend(); ++child)
                pending.push_back(*child);
        }

        if (m_currentPageId == pageId) {
            m_currentPageId.reset();
            for (const std::string &rootId : m_store.rootPageIds) {
                const PageRecord *root = m_store.pages.find(rootId);
                if (root && !root->isArchived) {
                    m_currentPageId = rootId;
                    break;
                }
            }
        }
    });
}

void WorkspaceProvider::restorePage(std::string_view pageId)
{
    _edit(WorkspaceChanges::pages, [&] {
        if (PageRecord *page = _editPage(pageId))
            page->isArchived = false;
    });
}

void WorkspaceProvider::deletePermanently(std::string_view pageId)
{
    // Deleting from the trash asks nothing and stays final: it leaves no step to undo.
    const PageRecord *found = m_store.pages.find(pageId);
    if (!found)
        return;
    const PageRecord page = *found;
    _edit(
        WorkspaceChanges::pages | WorkspaceChanges::navigation | WorkspaceChanges::blocks,
        [&] {
            for (const std::string &blockId : page.blockIds) {
                if (const std::optional<BlockModel> column = block(blockId);
                    column && column->type == BlockType::boardColumn) {
                    for (const std::string &cardId : column->children)
                        _deleteCardAndContentPage(cardId);
                }
                _removeBlock(blockId);
            }
            _touchBlockList(page.id);
            if (!page.parentId) {
                std::erase(_editRootPageIds(), page.id);
            } else if (PageRecord *parent = _editPage(*page.parentId)) {
                std::erase(parent->children, page.id);
            }
            _removePage(page.id);
        },
        History::none);
    // A step taken before may name what is now gone for good; taking it back would bring back
    // parts of the page without the rest.
    _forgetHistory();
}

void WorkspaceProvider::_deleteCardAndContentPage(std::string_view cardId)
{
    const std::optional<BlockModel> card = block(cardId);
    if (!card)
        return;
    if (card->linkedPageId) {
        if (const PageRecord *content = m_store.pages.find(*card->linkedPageId)) {
            const std::vector<std::string> blockIds = content->blockIds;
            for (const std::string &id : blockIds)
                _removeBlock(id);
            _touchBlockList(*card->linkedPageId);
            _removePage(*card->linkedPageId);
        }
    }
    _removeBlock(cardId);
}

std::vector<const PageRecord *> WorkspaceProvider::rootPages() const
{
    std::vector<const PageRecord *> out;
    for (const std::string &id : m_store.rootPageIds)
        if (const PageRecord *page = m_store.pages.find(id); page && !page->isArchived)
            out.push_back(page);
    return out;
}

std::vector<const PageRecord *> WorkspaceProvider::treeRootPages() const
{
    std::vector<const PageRecord *> tops = rootPages();
    // Every page the tree shows under the tops found so far. A restored page whose parent is
    // gone or still in the trash is reached by none of them, and would otherwise be found by
    // search alone.
    std::unordered_set<const PageRecord *> reached;
    reached.reserve(m_store.pages.size());
    std::vector<const PageRecord *> pending;
    const auto reach = [&](const PageRecord *top) {
        pending.push_back(top);
        while (!pending.empty()) {
            const PageRecord *page = pending.back();
            pending.pop_back();
            if (!reached.insert(page).second)
                continue; // a damaged document's loop
            for (const std::string &childId : page->children)
                if (const PageRecord *child = m_store.pages.find(childId);
                    child && !child->isArchived)
                    pending.push_back(child);
        }
    };
    for (const PageRecord *top : tops)
        reach(top);

    const auto lists = [](const PageRecord &parent, const std::string &childId) {
        return std::find(parent.children.begin(), parent.children.end(), childId) !=
               parent.children.end();
    };
    // Pages without a parent that are not top-level (the content pages of board cards) are
    // meant to stay out of the tree.
    for (const auto &[id, page] : m_store.pages) {
        if (page.isArchived || !page.parentId || reached.contains(&page))
            continue;
        // Up to the highest page it still hangs under, so a lost branch shows once, whole.
        const PageRecord *top = &page;
        std::unordered_set<const PageRecord *> climbed{top};
        while (const PageRecord *parent = m_store.pages.find(*top->parentId)) {
            if (parent->isArchived || !parent->parentId || !lists(*parent, top->id) ||
                !climbed.insert(parent).second)
                break;
            top = parent;
        }
        tops.push_back(top);
        reach(top);
    }
    return tops;
}

std::vector<const PageRecord *> WorkspaceProvider::favoritePages() const
{
    return pagesWhere(m_store, [](const PageRecord &p) { return p.isFavorite && !p.isArchived; });
}

std::vector<const PageRecord *> WorkspaceProvider::archivedPages() const
{
    return pagesWhere(m_store, [](const PageRecord &p) { return p.isArchived; });
}

std::vector<const PageRecord *> WorkspaceProvider::visibleChildren(std::string_view pageId) const
{
    std::vector<const PageRecord *> out;
    const PageRecord *page = m_store.pages.find(pageId);
    if (!page)
        return out;
    for (const std::string &childId : page->children)
        if (const PageRecord *child = m_store.pages.find(childId); child && !child->isArchived)
            out.push_back(child);
    return out;
}

std::vector<const PageRecord *> WorkspaceProvider::breadcrumb(std::string_view pageId) const
{
    std::vector<const PageRecord *> chain;
    const PageRecord *page = m_store.pages.find(pageId);
    // A parent chain that loops (a damaged document) stops at the first page already shown.
    while (page && std::find(chain.begin(), chain.end(), page) == chain.end()) {
        chain.push_back(page);
        page = page->parentId ? m_store.pages.find(*page->parentId) : nullptr;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace kivora
