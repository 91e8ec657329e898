#pragma once

#include "board/board_layout.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QScrollArea;
class ThemeState;
struct BoardCard;

// The cards of one board column, painted as one widget inside the column's scroll area: a
// widget per card would cost about a millisecond each on a board of ten thousand. relayout()
// stacks the tiles into the core's CardStack; painting and every hit test read it. Titles are
// laid out when a card first comes near the view; until then a card counts as one line high.
//
// The pointer hovers, clicks (open), closes (the mark) and drags cards; the keyboard walks them
// with Tab and the arrows, opens one with Enter or Space, deletes it with Delete and moves it
// to the next column with Control+Shift+Left or Right.
class CardListView final : public QWidget {
    Q_OBJECT
public:
    CardListView(const ThemeState &theme, QWidget *parent = nullptr);

    // The column's cards in order; the pointers stay valid until the next call.
    void setCards(std::vector<BoardCard *> cards);
    // Reads a card that is not loaded yet; called for each card as it first comes near the view.
    void setCardLoader(std::function<void(BoardCard &)> loader) { m_loader = std::move(loader); }
    // A card shown here changed (its title, emoji or notes): measure and paint again.
    void cardsChanged();
    // The scroll area that shows this view: the view takes its width and lays out the titles
    // near what it shows.
    void setScrollArea(QScrollArea *area);
    // The most of the cards the column can show: titles are laid out from the top down to that
    // far below the scroll position, so a column that fits knows its true height.
    void setRoom(int room);

    int cardCount() const { return int(m_cards.size()); }
    const std::string &cardIdAt(int index) const;
    int indexOf(const std::string &cardId) const;
    int contentHeight() const { return m_stack.contentHeight(); }
    // Where a card's tile and its parts lie, in this widget's coordinates; empty for a part the
    // card does not show.
    QRect cardRect(int index) const;
    QRect closeMarkRect(int index) const;
    QRect notesIconRect(int index) const;
    QRect emojiRect(int index) const;
    bool isCloseMarkShown(int index) const;
    // The title a tile shows: the card's, or "제목 없음" for an empty one.
    QString titleText(int index) const;
    // The keyboard's card (-1 for none) and whether its ring shows.
    int focusCard() const { return m_focus; }
    bool showsFocusRing() const;

    // Gives this view the keyboard on `cardId`'s tile, scrolled into sight; the ring shows when
    // `ring`, as after the keyboard brought it here.
    void focusCardId(const std::string &cardId, bool ring);
    // The card that is being dragged away: its place shows an empty tile.
    void setPlaceholder(std::optional<std::string> cardId);
    bool isDragging() const { return m_dragging; }

signals:
    void contentHeightChanged();
    void cardActivated(const QString &cardId, bool byKeyboard);
    void deleteRequested(const QString &cardId);
    // Control+Shift+Left (-1) or Right (+1) on a card.
    void moveRequested(const QString &cardId, int direction);
    // A drag: `grab` is the point of the tile under the pointer, positions are global.
    void dragStarted(const QString &cardId, const QPoint &grab, const QPoint &globalPos);
    void dragMoved(const QPoint &globalPos);
    void dragDropped(const QPoint &globalPos);
    void dragCancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Hit {
        int card = -1;
        bool closeMark = false;
        friend bool operator==(const Hit &, const Hit &) = default;
    };

    void relayout();
    void fitToViewport();
    int shownBottom() const;
    bool measure(std::size_t first, std::size_t last);
    kivora::board::CardTile tileOf(std::size_t index) const;
    int tileHeight(std::size_t index) const;
    QRect tileRect(std::size_t index) const;
    Hit hitTest(QPoint pos) const;
    void setHover(Hit hit);
    void setFocusIndex(int index, bool ring);
    void repaintCard(int index);
    void paintCard(QPainter &p, std::size_t index) const;
    void endPress();

    const ThemeState &m_theme;
    QPointer<QScrollArea> m_scrollArea;
    std::vector<BoardCard *> m_cards;
    std::function<void(BoardCard &)> m_loader;
    kivora::board::CardStack m_stack; // filled by relayout(), read by paint and hits
    std::optional<std::string> m_placeholder;
    int m_room = 0;

    Hit m_hover;
    int m_focus = -1;
    std::string m_focusId;
    bool m_keyboardActive = false;

    // The press that may become a click, a close or a drag, by card id: a re-sync between press
    // and release must not lose it.
    std::string m_pressedId;
    bool m_pressedClose = false;
    QPoint m_pressPos;
    bool m_dragging = false;
};
