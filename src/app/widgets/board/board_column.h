#pragma once

#include "board/board_layout.h"
#include "widgets/common/text_button.h"

#include "text/text_splice.h"

#include <QWidget>

#include <string>
#include <vector>

class CardListView;
class ComposingLineEdit;
class QAbstractButton;
class QLineEdit;
class QScrollArea;
class ThemeState;
struct BoardCard;

// The look the board's add buttons share ("카드 추가", "컬럼 추가"): a plus before the label,
// from the left, in the muted colour of secondary text.
TextButton::Style boardAddButtonStyle();

// One column of a board: a rounded panel with the title field, the card count and the delete
// button at the top, the cards (scrolling when the column reaches the bottom of the board) and
// "카드 추가" or the board's new-card input at the bottom. The title field is filled once, when
// the column is first shown, and then only the user writes in it.
class BoardColumn final : public QWidget {
    Q_OBJECT
public:
    BoardColumn(const ThemeState &theme, std::string columnId, const QString &title,
                QWidget *parent = nullptr);

    const std::string &columnId() const { return m_columnId; }
    QLineEdit *titleField() const;
    // The stored title, put in the field when it differs (an undo); typing never differs.
    void setTitle(const QString &title);
    CardListView *cardList() const { return m_cards; }
    QScrollArea *cardScroll() const { return m_scroll; }
    QAbstractButton *addCardButton() const { return m_addCard; }
    QAbstractButton *deleteButton() const { return m_delete; }
    int cardCount() const;

    void setCards(std::vector<BoardCard *> cards);
    // The board's new-card input while this is the column adding a card; null gives the footer
    // back to "카드 추가".
    void setInput(QWidget *input);
    bool showsInput() const { return m_input != nullptr; }
    // The height the board gives its columns; a taller column scrolls its cards.
    void setAvailableHeight(int height);
    // The frame of the column under a dragged card.
    void setDropHighlight(bool highlighted);
    bool isDropHighlighted() const { return m_highlighted; }

signals:
    // The change alone, as a field of a note reports it.
    void titleEdited(const kivora::TextSplice &change);
    void deleteClicked();
    void addCardClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void relayout();
    void applyPalette();
    QRect countRect() const;

    const ThemeState &m_theme;
    std::string m_columnId;
    ComposingLineEdit *m_title = nullptr;
    QString m_titleText; // as last reported or set, to tell what a key changed
    QAbstractButton *m_delete = nullptr;
    QScrollArea *m_scroll = nullptr;
    CardListView *m_cards = nullptr;
    QAbstractButton *m_addCard = nullptr;
    QWidget *m_input = nullptr;
    int m_availableHeight = 0;
    bool m_highlighted = false;
    kivora::board::ColumnLayout m_layout; // filled by relayout(), read by paint
};
