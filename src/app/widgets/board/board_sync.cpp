// The board's re-sync: columns and cards kept by id, read again only when the controller names
// them, so a change to one card costs the same on a board of ten thousand as on a small one.

#include "widgets/board/board_body.h"

#include "controller_bridge.h"
#include "models/block_model.h"
#include "providers/workspace_changes.h"
#include "providers/workspace_provider.h"
#include "utils/text.h"
#include "widgets/board/board_column.h"
#include "widgets/board/card_list_view.h"
#include "widgets/board/card_modal.h"

#include <algorithm>

using kivora::WorkspaceChanges;

namespace {

std::optional<kivora::BlockModel> readBlock(const kivora::WorkspaceStore &store,
                                            const std::string &id)
{
    const kivora::RawBlock *raw = store.blocks.find(id);
    if (!raw)
        return std::nullopt;
    try {
        return raw->record();
    } catch (const std::exception &) {
        return std::nullopt; // a damaged block shows as if it were not there
    }
}

} // namespace

void BoardBody::onChanged(const WorkspaceChanges &changes)
{
    if (m_pageId.empty())
        return;
    if (changes.blockListChanged(m_pageId))
        sync(changes, true);
    else if (changes.has(WorkspaceChanges::blocks))
        sync(changes, false);
}

void BoardBody::sync(const WorkspaceChanges &changes, bool walkColumns)
{
    const kivora::WorkspaceStore &store = m_bridge.provider().store();
    const bool everything = changes.has(WorkspaceChanges::store);
    const auto changed = [&](const std::string &id) {
        return everything || changes.blockChanged(id);
    };
    std::unordered_set<BoardColumn *> touched; // columns whose cards changed in place

    // The cards named: their titles, emoji and content pages. A card not read yet is read when
    // it is shown, as it then is.
    const auto reread = [&](BoardCard &card) {
        if (!card.loaded)
            return;
        if (everything) {
            card.loaded = false;
            card.titleLayout.reset();
        } else {
            loadCard(card);
        }
        if (BoardColumn *column = columnById(card.columnId))
            touched.insert(column);
    };
    if (everything) {
        m_cardOfPage.clear();
        for (auto &[id, card] : m_cards)
            reread(card);
    } else {
        for (const std::string &id : changes.blockIds)
            if (const auto it = m_cards.find(id); it != m_cards.end())
                reread(it->second);
        // A block added to or taken from a card's page shows or hides its notes icon.
        for (const std::string &pageId : changes.blockListPages) {
            const auto it = m_cardOfPage.find(pageId);
            if (it == m_cardOfPage.end())
                continue;
            BoardCard &card = m_cards.at(it->second);
            card.readNotes(store);
            if (BoardColumn *column = columnById(card.columnId))
                touched.insert(column);
        }
    }

    // The columns: the whole list when it changed, else only the columns named.
    std::vector<std::string> released; // cards that some column stopped showing
    std::unordered_set<BoardColumn *> rereadColumns;
    bool columnsMoved = false;
    if (walkColumns) {
        const kivora::PageRecord *page = store.pages.find(m_pageId);
        std::vector<BoardColumn *> columns;
        std::unordered_set<std::string> listed;
        for (const std::string &id : page ? page->blockIds : std::vector<std::string>()) {
            if (!listed.insert(id).second)
                continue; // a column listed twice shows once
            BoardColumn *kept = columnById(id);
            if (kept && !changed(id)) {
                columns.push_back(kept);
                continue;
            }
            const std::optional<kivora::BlockModel> block = readBlock(store, id);
            if (!block || block->type != kivora::BlockType::boardColumn)
                continue; // other blocks on a board page are not shown
            BoardColumn *column = kept ? kept : makeColumn(*block);
            rereadColumn(column, *block, released);
            rereadColumns.insert(column);
            columns.push_back(column);
        }
        for (BoardColumn *column : m_columns)
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                removeColumn(column, released);
        columnsMoved = columns != m_columns;
        m_columns = std::move(columns);
    } else {
        for (const std::string &id : changes.blockIds) {
            BoardColumn *column = columnById(id);
            if (!column)
                continue;
            const std::optional<kivora::BlockModel> block = readBlock(store, id);
            if (!block || block->type != kivora::BlockType::boardColumn) {
                // Gone or no longer a column: only the board's list can say what stays.
                sync(changes, true);
                return;
            }
            rereadColumn(column, *block, released);
            rereadColumns.insert(column);
        }
    }
    for (BoardColumn *column : touched)
        if (!rereadColumns.contains(column))
            column->cardList()->cardsChanged();

    // A card that one column let go and no other took is gone from the board.
    for (const std::string &cardId : released) {
        const auto it = m_cards.find(cardId);
        if (it == m_cards.end() || it->second.shownIn > 0)
            continue;
        if (const auto page = m_cardOfPage.find(it->second.contentPageId);
            page != m_cardOfPage.end() && page->second == cardId)
            m_cardOfPage.erase(page);
        m_cards.erase(it);
    }
    if (m_drag && !m_cards.contains(m_drag->cardId))
        endDrag();
    if (columnsMoved) {
        placeColumns();
        updateTabOrder();
    }
}

void BoardBody::rereadColumn(BoardColumn *column, const kivora::BlockModel &block,
                             std::vector<std::string> &released)
{
    const kivora::WorkspaceStore &store = m_bridge.provider().store();
    std::vector<BoardCard *> cards;
    cards.reserve(block.children.size());
    for (const std::string &id : block.children) {
        BoardCard *card = cardFor(id);
        if (!card) {
            if (!store.blocks.contains(id))
                continue; // a listed card without a block is not shown
            card = &m_cards[id];
            card->id = id;
        }
        card->columnId = block.id;
        ++card->shownIn;
        cards.push_back(card);
    }
    releaseCards(column, released);
    column->setCards(std::move(cards));
    column->setTitle(toQString(block.text));
}

void BoardBody::releaseCards(BoardColumn *column, std::vector<std::string> &released)
{
    CardListView *list = column->cardList();
    for (int i = 0; i < list->cardCount(); ++i) {
        BoardCard &card = m_cards.at(list->cardIdAt(i));
        if (--card.shownIn == 0)
            released.push_back(card.id);
    }
}

BoardCard *BoardBody::cardFor(const std::string &cardId)
{
    const auto it = m_cards.find(cardId);
    return it == m_cards.end() ? nullptr : &it->second;
}

BoardCard *BoardBody::loadedCard(const std::string &cardId)
{
    BoardCard *card = cardFor(cardId);
    if (card && !card->loaded)
        loadCard(*card);
    return card;
}

void BoardBody::loadCard(BoardCard &card)
{
    const kivora::WorkspaceStore &store = m_bridge.provider().store();
    m_cardOfPage.erase(card.contentPageId);
    if (const std::optional<kivora::BlockModel> block = readBlock(store, card.id))
        card.read(*block, store);
    else
        card.loaded = true; // gone from the store: its column's next re-read drops it
    if (!card.contentPageId.empty())
        m_cardOfPage[card.contentPageId] = card.id;
}

void BoardBody::removeColumn(BoardColumn *column, std::vector<std::string> &released)
{
    if (m_drag && m_drag->from == column)
        endDrag();
    if (addingColumn() == column)
        cancelAdding();
    releaseCards(column, released);
    column->setCards({});
    // Later: the column may be inside one of its own handlers (its title's last edit).
    column->hide();
    column->deleteLater();
}

void BoardBody::clearBoard()
{
    endDrag();
    if (m_addingColumn)
        cancelAdding();
    if (m_modal)
        m_modal->reject();
    std::vector<std::string> released;
    for (BoardColumn *column : m_columns)
        removeColumn(column, released);
    m_columns.clear();
    m_cards.clear();
    m_cardOfPage.clear();
    placeColumns();
}
