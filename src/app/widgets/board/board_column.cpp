/*
 * Builds, lays out and paints one column: title field, card count and delete button above a
 * scrolling card list, with an add button or a lent input below. The title, the cards, the input
 * and the available height come in through setters; the user's edits and clicks go out as signals.
 * Whatever can change a height ends in relayout(), which places the child widgets and sets the
 * column's own height. The panel, its frame and the count are not widgets but are painted in
 * paintEvent(), so changes to them need an update() instead.
 */
#include "widgets/board/board_column.h"

#include "theme/app_fonts.h"
#include "theme/palettes.h"
#include "utils/text.h"
#include "widgets/common/composing_line_edit.h"

#include "theme/theme_state.h"
#include "widgets/board/card_list_view.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/panel_paint.h"
#include "widgets/common/text_button.h"
#include "widgets/common/thin_scroll_bar.h"

#include <QLineEdit>

#include <utility>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace kivora::board;

namespace {

constexpr int titleLeft = 12;
constexpr int titleTop = 8;
constexpr int titleHeight = 28;
constexpr int deleteSide = 24;
constexpr int deleteIconSize = 16;
constexpr int headerRight = 8;
constexpr int countGap = 6;
constexpr int addIconSize = 16;
constexpr int highlightWidth = 2;

} // namespace

// Padding, height and radius are not set here: each caller adds its own before building the
// button, as the column's constructor does with 8, addCardHeight and 6.
TextButton::Style boardAddButtonStyle()
{
    TextButton::Style style;
    style.font = TextRole::label;
    style.icon = Icon::add;
    style.iconSize = addIconSize;
    style.iconGap = 6;
    style.alignment = Qt::AlignLeft;
    return style;
}

// The theme is kept by reference and must outlive the column. applyPalette() and relayout() come
// last because they use the child widgets created above them.
BoardColumn::BoardColumn(const ThemeState &theme, std::string columnId, const QString &title,
                         QWidget *parent)
    : QWidget(parent), m_theme(theme), m_columnId(std::move(columnId))
{
    setObjectName(QStringLiteral("boardColumn"));
    setFixedWidth(columnWidth);

    m_title = new ComposingLineEdit(title, this);
    m_title->setObjectName(QStringLiteral("columnTitle"));
    m_title->setFrame(false);
    m_title->setTextMargins(0, 0, 0, 0);
    m_title->setFont(textFont(TextRole::boardColumnTitle));
    m_title->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Shows a long title from its start rather than scrolled to its end.
    m_title->setCursorPosition(0);
    // textEdited, not textChanged: the user's edits, IME commits included, never a refill.
    m_title->setRecorded(true);
    // The text the first edit is compared with; without it the whole title would be reported as
    // newly typed.
    m_titleText = title;
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        emit titleEdited(textSpliceBetween(std::exchange(m_titleText, text), text));
    });

    m_delete = new IconButton(
        Icon::deleteBin,
        {deleteSide, deleteIconSize, &AppColors::mutedText, &AppColors::destructive, 6}, theme,
        this);
    m_delete->setObjectName(QStringLiteral("columnDelete"));
    m_delete->setToolTip(QStringLiteral("컬럼 삭제"));
    m_delete->setAccessibleName(QStringLiteral("컬럼 삭제"));
    m_delete->setFocusPolicy(Qt::StrongFocus);
    connect(m_delete, &QAbstractButton::clicked, this, &BoardColumn::deleteClicked);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("cardScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBar(m_scroll, theme, &AppColors::boardColumnBorder, 2);
    // Made without a parent because setWidget() takes ownership of it.
    m_cards = new CardListView(theme);
    m_scroll->setWidget(m_cards);
    m_cards->setAutoFillBackground(false); // setWidget() turned it on; the panel shows through
    m_cards->setScrollArea(m_scroll);
    connect(m_cards, &CardListView::contentHeightChanged, this, &BoardColumn::relayout);

    TextButton::Style addStyle = boardAddButtonStyle();
    addStyle.paddingX = 8;
    addStyle.height = addCardHeight;
    addStyle.radius = 6;
    auto *addCard = new TextButton(QStringLiteral("카드 추가"), addStyle, theme, this);
    addCard->setObjectName(QStringLiteral("addCardButton"));
    addCard->setFixedWidth(columnWidth - 2 * columnPaddingX);
    m_addCard = addCard;
    connect(m_addCard, &QAbstractButton::clicked, this, &BoardColumn::addCardClicked);

    applyPalette();
    connect(&theme, &ThemeState::changed, this, &BoardColumn::applyPalette);
    relayout();
}

int BoardColumn::cardCount() const
{
    return m_cards->cardCount();
}

QLineEdit *BoardColumn::titleField() const
{
    return m_title;
}

// An equal text returns early, which keeps the caret where the user is typing. For a different one
// m_titleText is moved along too, so the next edit is compared with the new title.
// QLineEdit::setText() does not emit textEdited, so nothing is reported back as an edit.
void BoardColumn::setTitle(const QString &title)
{
    if (title == m_title->text())
        return;
    m_titleText = title;
    m_title->setText(title);
    m_title->setCursorPosition(0);
}

void BoardColumn::setCards(std::vector<BoardCard *> cards)
{
    // Read before the new cards go in. The number is painted by the column, not the list, so it
    // needs its own repaint, and only when it differs.
    const int before = cardCount();
    m_cards->setCards(std::move(cards));
    if (cardCount() != before)
        update(countRect());
}

// The input becomes a child of the column and takes the add button's place. The former input is
// neither hidden nor deleted here. m_input is a plain pointer that relayout() uses, so pass null,
// or another input, before deleting the current one.
void BoardColumn::setInput(QWidget *input)
{
    if (input == m_input)
        return;
    m_input = input;
    if (input) {
        input->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        input->show();
    }
    m_addCard->setVisible(!input);
    relayout();
}

void BoardColumn::setAvailableHeight(int height)
{
    if (height == m_availableHeight)
        return;
    m_availableHeight = height;
    relayout();
}

void BoardColumn::setDropHighlight(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    // Only the frame changes: the cards inside need no repaint.
    update(QRegion(rect()) - QRegion(rect().adjusted(4, 4, -4, -4)));
}

// Recomputes everything from the card list's height, the footer in use and the available height.
// It runs at construction, on a new input or available height, and whenever the list reports
// another content height.
void BoardColumn::relayout()
{
    const int footer = m_input ? newCardFooterHeight : addCardFooterHeight;
    // Until the board sets a height, m_availableHeight is 0 and the difference would be negative;
    // the list is then given no room at all.
    m_cards->setRoom(std::max(0, m_availableHeight - columnHeaderHeight - footer));
    m_layout = layoutColumn(m_cards->contentHeight(), footer, m_availableHeight);

    const QRect removeBox(columnWidth - headerRight - deleteSide,
                          (columnHeaderHeight - deleteSide) / 2, deleteSide, deleteSide);
    m_delete->setGeometry(removeBox);
    // The title takes what the count leaves, ending countGap before it. If five digits measure 40
    // pixels, the count starts at columnWidth - 74 and the title ends at columnWidth - 80.
    m_title->setGeometry(titleLeft, titleTop, countRect().left() - countGap - titleLeft,
                         titleHeight);
    m_scroll->setGeometry(0, m_layout.cardsTop, columnWidth, m_layout.cardsHeight);
    const QPoint footerAt(columnPaddingX, m_layout.footerTop + footerPaddingTop);
    if (m_input)
        m_input->setGeometry(
            QRect(footerAt, QSize(columnWidth - 2 * columnPaddingX,
                                  newCardFooterHeight - footerPaddingTop - footerPaddingBottom)));
    else
        m_addCard->move(footerAt);
    if (height() != m_layout.height)
        setFixedHeight(m_layout.height);
    update();
}

// Shared by relayout(), setCards() and paintEvent(), so the title's edge, the repainted area and
// the drawn number agree. The width does not depend on the current count, so the title keeps its
// width as cards come and go.
QRect BoardColumn::countRect() const
{
    // Wide enough for a five-digit count; the title gives way to it.
    const int width =
        QFontMetrics(textFont(TextRole::boardCount)).horizontalAdvance(QStringLiteral("00000"));
    const int right = columnWidth - headerRight - deleteSide - 2;
    return {right - width, 0, width, columnHeaderHeight};
}

void BoardColumn::paintEvent(QPaintEvent *event)
{
    const AppColors &colors = m_theme.colors();
    const QColor &edge = m_highlighted ? colors.boardDropFrame : colors.boardColumnBorder;
    const int edgeWidth = m_highlighted ? highlightWidth : 1;
    const QRect exposed = event->rect();
    QPainter p(this);
    // The straight middle of the panel is filled without antialiasing, and only its rounded ends
    // are drawn as shapes, each inside its own band: a repaint of a few cards (which show the
    // panel through their gaps) never rasterizes the whole panel.
    const int band = columnRadius + edgeWidth;
    // The top and bottom bands are left out; the loop below draws them with the rounded corners.
    const QRect middle = rect().adjusted(0, band, 0, -band);
    if (exposed.intersects(middle)) {
        p.fillRect(middle.intersected(exposed), colors.boardColumnBg);
        p.fillRect(QRect(0, middle.top(), edgeWidth, middle.height()), edge);
        p.fillRect(QRect(width() - edgeWidth, middle.top(), edgeWidth, middle.height()), edge);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(rect());
    for (const QRect &end :
         {QRect(0, 0, width(), band), QRect(0, height() - band, width(), band)}) {
        if (!exposed.intersects(end))
            continue;
        p.save();
        // The whole panel shape is drawn but cut to this band. restore() lifts the clip, without
        // which the second band and the count would be cut off as well.
        p.setClipRect(end);
        if (m_highlighted) {
            QPainterPath path;
            path.addRoundedRect(panel, columnRadius, columnRadius);
            p.fillPath(path, colors.boardColumnBg);
            // A pen is centred on its path. At a width of 2 the path lies 1 pixel inside the
            // panel, so the stroke reaches exactly to the panel's edge and is not cut in half
            // there.
            const qreal inset = highlightWidth / 2.0;
            QPainterPath frame;
            frame.addRoundedRect(panel.adjusted(inset, inset, -inset, -inset), columnRadius - inset,
                                 columnRadius - inset);
            p.strokePath(frame, QPen(edge, highlightWidth));
        } else {
            paintPanel(p, panel, columnRadius, colors.boardColumnBg, edge);
        }
        p.restore();
    }
    p.setFont(textFont(TextRole::boardCount));
    p.setPen(colors.mutedText);
    p.drawText(countRect(), Qt::AlignRight | Qt::AlignVCenter, QString::number(cardCount()));
}

// Wheel events arrive here when the widgets inside leave them unaccepted, as a scroll area does
// once it can go no further.
void BoardColumn::wheelEvent(QWheelEvent *event)
{
    // A column whose cards scroll keeps the wheel, at its ends too; over one that does not, the
    // wheel goes on to the board, which scrolls sideways.
    if (m_scroll->verticalScrollBar()->maximum() > 0)
        event->accept();
    else
        event->ignore();
}

void BoardColumn::applyPalette()
{
    const AppColors &colors = m_theme.colors();
    QPalette palette = themedPalette(m_title->palette(), colors, colors.boardColumnBg);
    // The field has no background of its own, so the painted panel shows behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_title->setPalette(palette);
    // The panel and the count read their colours while painting, so a theme change needs only a
    // repaint.
    update();
}
