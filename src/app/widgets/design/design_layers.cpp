/*
 * Paints the elements of a design document as rows and turns mouse and keyboard input on them into
 * signals; it changes neither the document nor its own selection. The owner acts on a signal and
 * reports back through setSelectedId, elementChanged or countChanged, which repaint what is
 * affected. Signals and stored state carry element indices, while scrolling, painting and dropping
 * work in rows, which run the opposite way, so each crossing goes through layerRowOf or
 * elementIndexOfRow. A press, the moves after it and the release share m_pressed and m_dropSlot to
 * make a drag.
 */
#include "widgets/design/design_layers.h"

#include "design/canvas_geometry.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/thin_scroll_bar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

namespace {

constexpr int rowPaddingX = 12;
constexpr int iconSize = 16;
constexpr int iconGap = 8;
constexpr int eyeSize = 16;
constexpr int eyeBox = 24;

// A type not listed here still gets a row, with the general layers icon.
Icon layerIcon(const std::string &type)
{
    if (type == "rect")
        return Icon::cropSquare;
    if (type == "ellipse")
        return Icon::circleOutline;
    if (type == "text")
        return Icon::textFields;
    if (type == "line")
        return Icon::horizontalRule;
    return Icon::layers;
}

} // namespace

DesignLayerList::DesignLayerList(const kivora::DesignDocument &document,
                                 const ThemeState &theme, QWidget *parent)
    : QAbstractScrollArea(parent), m_document(document), m_theme(theme)
{
    setObjectName(QStringLiteral("designLayerList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab can bring the focus here but a click does not, so clicking a row leaves the keyboard
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, moves would arrive only while a button is held and no row would light up
    // under the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    useThinScrollBar(this, theme, &AppColors::secondaryText, 2);
    verticalScrollBar()->setSingleStep(rowHeight);
    connect(&theme, &ThemeState::changed, viewport(), qOverload<>(&QWidget::update));
    updateRange();
}

// The range ends where the last row meets the bottom of the viewport: 5 rows are 160 high, so a
// viewport of 100 scrolls from 0 to 60. Rows that fit give a range of 0. It depends on both the
// count and the height, so countChanged and resizeEvent both come here.
void DesignLayerList::updateRange()
{
    const int content = int(elements().size()) * rowHeight;
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void DesignLayerList::countChanged()
{
    // The hovered index may now belong to another element or to none; the next mouse move finds it
    // afresh.
    m_hover.reset();
    updateRange();
    viewport()->update();
}

void DesignLayerList::elementChanged(std::size_t index)
{
    viewport()->update(rowRect(index));
}

void DesignLayerList::setSelectedId(std::optional<std::string> id)
{
    if (id == m_selectedId)
        return;
    // Only the rows of the old and the new selection change.
    for (std::size_t i = 0; i < elements().size(); ++i)
        if ((m_selectedId && elements()[i].id == *m_selectedId) || (id && elements()[i].id == *id))
            viewport()->update(rowRect(i));
    // Assigned after the loop, which needs the old id to find the row that loses its highlight. An
    // id that matches no element simply has no row to repaint.
    m_selectedId = std::move(id);
}

// Rows run against the stacking order: of 3 elements, index 2 is row 0. Scrolled by 10, that row
// starts at y = -10, so the result can lie outside the viewport.
QRect DesignLayerList::rowRect(std::size_t index) const
{
    const std::size_t row = kivora::layerRowOf(index, elements().size());
    return {0, int(row) * rowHeight - verticalScrollBar()->value(), viewport()->width(), rowHeight};
}

QRect DesignLayerList::eyeRect(std::size_t index) const
{
    const QRect row = rowRect(index);
    // The box is larger than the icon to give the click some room. In a viewport 200 wide it
    // starts at 199 - 12 - 24 + 6 = 169, and it sits 4 below the top of the row.
    return {row.right() - rowPaddingX - eyeBox + 6, row.top() + (rowHeight - eyeBox) / 2, eyeBox,
            eyeBox};
}

std::optional<std::size_t> DesignLayerList::indexAt(QPoint pos) const
{
    // A drag can report points above the viewport. They must not hit rows scrolled out of view,
    // nor become a huge row number when a negative sum is cast to an unsigned type.
    if (pos.y() < 0)
        return std::nullopt;
    const std::size_t row = std::size_t(pos.y() + verticalScrollBar()->value()) / rowHeight;
    if (row >= elements().size())
        return std::nullopt;
    return kivora::elementIndexOfRow(row, elements().size());
}

void DesignLayerList::paintEvent(QPaintEvent *event)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(viewport());
    const QRect exposed = event->rect();
    if (elements().empty()) {
        p.setFont(textFont(TextRole::label));
        p.setPen(colors.mutedText);
        // Taking half the height off the bottom centres the text in the upper half of the list.
        p.drawText(viewport()->rect().adjusted(0, 0, 0, -viewport()->height() / 2), Qt::AlignCenter,
                   QStringLiteral("요소 없음"));
        return;
    }
    const int scroll = verticalScrollBar()->value();
    const std::size_t count = elements().size();
    // The rows to paint are [first, last). Unscrolled, an exposed strip from y = 40 to 99 gives
    // first = 1 and last = 99 / 32 + 1 = 4, thus rows 1 to 3; the count caps it when the strip
    // reaches below the last row.
    const std::size_t first = std::size_t(std::max(0, exposed.top() + scroll) / rowHeight);
    const std::size_t last =
        std::min(count, std::size_t(std::max(0, exposed.bottom() + scroll) / rowHeight) + 1);
    const QFont nameFont = textFont(TextRole::designLayerName);
    const QFontMetrics metrics(nameFont);
    p.setFont(nameFont);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t row = first; row < last; ++row) {
        const std::size_t index = kivora::elementIndexOfRow(row, count);
        const kivora::DesignElement &e = elements()[index];
        const QRect box = rowRect(index);
        const bool selected = m_selectedId && e.id == *m_selectedId;
        // The selection wins over the hover, so a selected row looks the same under the pointer.
        if (selected)
            p.fillRect(box, colors.designLayerSelectedBg);
        else if (m_hover == index)
            p.fillRect(box, colors.buttonHoverBg);
        const QColor &ink = selected ? colors.accent : colors.primaryText;
        paintIcon(p, layerIcon(e.type),
                  QRectF(box.left() + rowPaddingX, box.top(), iconSize, box.height()), iconSize,
                  selected ? colors.accent : colors.icon);
        const QRect eye = eyeRect(index);
        const int nameLeft = box.left() + rowPaddingX + iconSize + iconGap;
        const QRect nameBox(nameLeft, box.top(), eye.left() - 4 - nameLeft, box.height());
        p.setPen(ink);
        p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(toQString(e.name), Qt::ElideRight, nameBox.width()));
        paintIcon(p, e.visible ? Icon::visibility : Icon::visibilityOff, eye, eyeSize,
                  e.visible ? colors.icon : colors.mutedText);
    }
    // Where a dragged row would drop: a line in the gap.
    if (m_dropSlot)
        p.fillRect(QRect(rowPaddingX / 2, int(*m_dropSlot) * rowHeight - scroll - 1,
                         viewport()->width() - rowPaddingX, 2),
                   colors.accent);
}

void DesignLayerList::resizeEvent(QResizeEvent *)
{
    updateRange();
}

void DesignLayerList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const std::optional<std::size_t> index = indexAt(pos);
    if (!index)
        return;
    // The eye is tested first and returns before m_pressed is set: a press on it neither clicks
    // the row nor starts a drag.
    if (eyeRect(*index).contains(pos)) {
        emit eyeClicked(*index);
        return;
    }
    emit rowClicked(*index);
    m_pressed = index;
    m_pressAt = pos;
}

std::size_t DesignLayerList::dropSlotAt(QPoint pos) const
{
    // Half a row is added to round to the nearest gap: y = 40 gives 56 / 32 = 1, the gap above row
    // 1, and y = 50 gives 66 / 32 = 2, the gap below it. Points beyond either end are clamped to
    // the first or last gap.
    const int y = pos.y() + verticalScrollBar()->value() + rowHeight / 2;
    return std::min(elements().size(), std::size_t(std::max(0, y) / rowHeight));
}

void DesignLayerList::mouseReleaseEvent(QMouseEvent *event)
{
    // Both are cleared before any return, so whatever button is released, the drag ends here. No
    // slot means the pointer did not travel far enough, and the press stays a plain click.
    const std::optional<std::size_t> pressed = std::exchange(m_pressed, std::nullopt);
    const std::optional<std::size_t> slot = std::exchange(m_dropSlot, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || !slot)
        return;
    viewport()->update();
    const std::size_t count = elements().size();
    // The document may have lost elements while the button was held.
    if (*pressed >= count)
        return;
    // The rows show the top-most element first; taking the row out shifts the gaps below it.
    const std::size_t from = kivora::layerRowOf(*pressed, count);
    // With 4 elements, row 1 dropped in gap 3 ends as row 2. Gaps 1 and 2 are the ones right above
    // and below it; both give row 1 again, and nothing is emitted.
    const std::size_t row = *slot > from ? *slot - 1 : *slot;
    if (row != from)
        emit rowMoved(*pressed, kivora::elementIndexOfRow(row, count));
}

void DesignLayerList::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<std::size_t> index = indexAt(event->pos());
    if (!index)
        return;
    // The row is reported as clicked first, as for a left press, so that the menu's request
    // follows the selection.
    emit rowClicked(*index);
    emit menuRequested(*index, event->globalPos());
}

void DesignLayerList::keyPressEvent(QKeyEvent *event)
{
    const bool up = event->key() == Qt::Key_Up;
    if ((!up && event->key() != Qt::Key_Down) || elements().empty()) {
        // The canvas's keys (the tools, Delete, Escape) work from here too.
        event->ignore();
        return;
    }
    const std::size_t count = elements().size();
    std::optional<std::size_t> row;
    for (std::size_t i = 0; m_selectedId && i < count; ++i)
        if (elements()[i].id == *m_selectedId)
            row = kivora::layerRowOf(i, count);
    // Steps are in rows, so up means higher in the stack. Without a selected row either arrow
    // starts at row 0, and at the ends the selection stays put instead of wrapping round.
    const std::size_t next = !row ? 0
                             : up ? (*row > 0 ? *row - 1 : 0)
                                  : std::min(*row + 1, count - 1);
    const std::size_t index = kivora::elementIndexOfRow(next, count);
    emit rowClicked(index);
    ensureVisible(index);
}

// Scrolls by the least that shows the whole row. In a viewport 100 high, a row from 90 to 121
// moves the bar by 121 - 100 + 1 = 22 and then ends at 99, the last visible pixel.
void DesignLayerList::ensureVisible(std::size_t index)
{
    const QRect row = rowRect(index);
    QScrollBar *bar = verticalScrollBar();
    if (row.top() < 0)
        bar->setValue(bar->value() + row.top());
    else if (row.bottom() >= viewport()->height())
        bar->setValue(bar->value() + row.bottom() - viewport()->height() + 1);
}

void DesignLayerList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    setHover(indexAt(pos));
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance counts only until the drag has begun; after that, coming back near the press
    // still moves the drop line.
    if (!m_dropSlot && (pos - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    const std::size_t slot = dropSlotAt(pos);
    if (slot != m_dropSlot) {
        m_dropSlot = slot;
        viewport()->update();
    }
}

void DesignLayerList::leaveEvent(QEvent *)
{
    setHover(std::nullopt);
}

void DesignLayerList::setHover(std::optional<std::size_t> index)
{
    if (index == m_hover)
        return;
    // Both the row left and the row entered need a repaint; either may be empty.
    for (const std::optional<std::size_t> &i : {m_hover, index})
        if (i && *i < elements().size())
            viewport()->update(rowRect(*i));
    m_hover = index;
}
