#pragma once

#include "widgets/board/board_card.h"
#include "widgets/page_body.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class BoardColumn;
class CardGhost;
class CardModal;
class ControllerBridge;
class EdgeScroller;
class NewCardInput;
class QAbstractButton;
class QScrollArea;
class ThemeState;

namespace kivora {
class WorkspaceProvider;
struct BlockModel;
struct WorkspaceChanges;
} // namespace kivora

// The body of a board page: the page header over a row of columns that scrolls sideways, with
// "컬럼 추가" after the last column. Columns are widgets with a title field each; their cards
// are painted, one widget per column. It re-syncs keyed by id, for the blocks of its page (the
// columns and their cards) and the block lists of the cards' pages (the notes icon): a kept
// column keeps its title field, its scroll position and its cards' laid-out titles.
//
// A card is dragged with the mouse: a copy follows the pointer, the column under it is framed
// and a drop puts the card at that column's bottom; the board scrolls while the pointer is near
// its left or right edge, and Escape cancels. A click (or Enter or Space) opens the card window.
class BoardBody final : public PageBody {
    Q_OBJECT
public:
    BoardBody(const PageBodyContext &context, QWidget *parent = nullptr);
    ~BoardBody() override;

    void showPage(const kivora::PageRecord &page) override;
    void scrollToTop() override;

    const std::string &pageId() const { return m_pageId; }
    int columnCount() const { return int(m_columns.size()); }
    BoardColumn *column(int index) const { return m_columns.at(std::size_t(index)); }
    BoardColumn *columnById(const std::string &columnId) const;
    QScrollArea *scrollArea() const { return m_scroll; }
    QAbstractButton *addColumnButton() const { return m_addColumn; }
    NewCardInput *newCardInput() const { return m_input; }
    // The column showing the new-card input, or null.
    BoardColumn *addingColumn() const;
    CardModal *cardModal() const;
    // While a card is dragged: its copy, and the index of the column under it (-1 for none).
    CardGhost *dragGhost() const;
    int dropTarget() const;
    EdgeScroller *edgeScroller() const { return m_edgeScroller; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Re-sync (board_sync.cpp).
    void onChanged(const kivora::WorkspaceChanges &changes);
    void sync(const kivora::WorkspaceChanges &changes, bool walkColumns);
    // Shows the column's cards as `block` lists them; the cards it no longer shows and no other
    // column does are added to `released`.
    void rereadColumn(BoardColumn *column, const kivora::BlockModel &block,
                      std::vector<std::string> &released);
    void releaseCards(BoardColumn *column, std::vector<std::string> &released);
    BoardCard *cardFor(const std::string &cardId);
    // Reads a card's block and its page's blocks into what its tile shows.
    void loadCard(BoardCard &card);
    // The card, read if it was not yet; null when the board does not show it.
    BoardCard *loadedCard(const std::string &cardId);
    void removeColumn(BoardColumn *column, std::vector<std::string> &released);
    void clearBoard();

    // Layout and actions (board_body.cpp).
    BoardColumn *makeColumn(const kivora::BlockModel &block);
    void placeColumns();
    void updateTabOrder();
    void addColumn();
    void confirmDeleteColumn(const std::string &columnId);
    void startAdding(const std::string &columnId);
    void _submitNewCard();
    void leaveAdding();
    // Leaves adding with the input emptied: "취소", or its column went away.
    void cancelAdding();
    void openCard(const std::string &cardId, bool byKeyboard);
    void focusCard(const std::string &cardId, bool ring);
    void moveToNeighbour(const std::string &cardId, BoardColumn *from, int direction);
    BoardColumn *columnOfCard(const std::string &cardId) const;
    // Runs a controller operation; a failure is told in a toast titled `failure`.
    bool perform(const QString &failure,
                 const std::function<void(kivora::WorkspaceProvider &)> &operation);

    // Dragging a card (board_drag.cpp).
    void dragStarted(BoardColumn *from, const std::string &cardId, const QPoint &grab,
                     const QPoint &globalPos);
    void dragMoved(const QPoint &globalPos);
    void dragDropped(const QPoint &globalPos);
    void endDrag();
    int columnAtGlobal(const QPoint &globalPos) const;
    void setDropTarget(int index);

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    std::string m_pageId;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_row = nullptr; // the columns and "컬럼 추가", as wide as the board
    QAbstractButton *m_addColumn = nullptr;
    NewCardInput *m_input = nullptr;
    std::optional<std::string> m_addingColumn;

    std::vector<BoardColumn *> m_columns; // in the board's order
    // What the columns show of their cards, by card id; the columns point into it.
    std::unordered_map<std::string, BoardCard> m_cards;
    std::unordered_map<std::string, std::string> m_cardOfPage; // content page id -> card id

    QPointer<CardModal> m_modal;

    struct Drag {
        std::string cardId;
        QPointer<BoardColumn> from;
        QPoint grab;    // the point of the tile under the pointer
        QPoint pointer; // global
        int target = -1;
        QPointer<CardGhost> ghost;
    };
    std::optional<Drag> m_drag;
    EdgeScroller *m_edgeScroller = nullptr;
};
