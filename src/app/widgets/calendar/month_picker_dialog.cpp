/*
 * Draws a month picker on a single widget and turns pointer and keyboard input into steps of a
 * picker model. The dialog owns that model and lends it to the view by reference; the view itself
 * keeps only rectangles, the hovered part and the keyboard cell. Clicks and the acting keys meet
 * in activate(), which changes the model and repaints, or emits monthChosen once the model yields
 * a month. The dialog then closes and passes the month on. The rectangles depend on the fixed
 * size, so they are worked out after it is set, and painting and hit tests share them.
 */
#include "widgets/calendar/month_picker_dialog.h"

#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/calendar/calendar_metrics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace calendarview;

MonthPickerDialog::MonthPickerDialog(QWidget *over, const ThemeState &theme,
                                     kivora::LocalDate focusedMonth)
    : ThemedDialog(over, theme), m_picker(focusedMonth)
{
    setObjectName(QStringLiteral("monthPickerDialog"));
    setWindowTitle(QStringLiteral("월 선택"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(pickerPadding, pickerPadding, pickerPadding, pickerPadding);
    // The view gets a reference to m_picker, not a copy, so picker() on the dialog reflects every
    // step made in the view.
    m_view = new MonthPickerView(m_picker, theme, this);
    layout->addWidget(m_view);
    setFixedWidth(pickerWidth);
    setInitialFocus(m_view);
    connect(m_view, &MonthPickerView::monthChosen, this, [this](kivora::LocalDate month) {
        // The dialog is accepted before the signal goes out, so receivers of monthChosen run when
        // it is already closed.
        accept();
        emit monthChosen(month);
    });
}

MonthPickerView::MonthPickerView(kivora::MonthPicker &picker, const ThemeState &theme,
                                 QWidget *parent)
    : QWidget(parent), m_picker(picker), m_theme(theme)
{
    setObjectName(QStringLiteral("monthPickerView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would come only while a button is held, and the hover tint
    // would not follow the pointer.
    setMouseTracking(true);
    const int width = pickerWidth - 2 * pickerPadding - 2;
    // The last row has no gap below it, hence one gap fewer than rows. The size has to be set
    // before relayout(), which reads width().
    setFixedSize(width, pickerHeaderHeight + pickerHeaderGap + pickerRows * pickerCellHeight +
                            (pickerRows - 1) * pickerCellGap);
    relayout();
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void MonthPickerView::relayout()
{
    const int w = width();
    m_back = QRect(0, (pickerHeaderHeight - pickerChevronSide) / 2, pickerChevronSide,
                   pickerChevronSide);
    // Moving the back box right by the width less its own side puts its right edge on the widget's
    // edge: with a width of 300 and a side of 30 it starts at 270.
    m_forward = m_back.translated(w - pickerChevronSide, 0);
    m_header = QRect(pickerChevronSide + pickerCellGap, 0,
                     w - 2 * (pickerChevronSide + pickerCellGap), pickerHeaderHeight);
    // The gaps between columns are taken off before dividing. The division rounds down, so a few
    // pixels may stay free at the right: 300 wide with 3 columns and gaps of 4 gives 292 / 3 = 97,
    // leaving one pixel.
    const int cellWidth = (w - (pickerColumns - 1) * pickerCellGap) / pickerColumns;
    const int top = pickerHeaderHeight + pickerHeaderGap;
    for (int i = 0; i < 12; ++i) {
        const int row = i / pickerColumns;
        const int column = i % pickerColumns;
        m_cells[std::size_t(i)] =
            QRect(column * (cellWidth + pickerCellGap),
                  top + row * (pickerCellHeight + pickerCellGap), cellWidth, pickerCellHeight);
    }
}

// Gives an empty rectangle for Part::none and for a cell outside 0..11, so the default cell of -1
// never indexes the array.
QRect MonthPickerView::partRect(Part part, int cell) const
{
    switch (part) {
    case Part::back:
        return m_back;
    case Part::header:
        return m_header;
    case Part::forward:
        return m_forward;
    case Part::cell:
        return cell >= 0 && cell < 12 ? m_cells[std::size_t(cell)] : QRect();
    case Part::none:
        break;
    }
    return {};
}

// The gaps between the boxes belong to no part: a position there gives the default Hit, which
// clears the hover and makes a click do nothing.
MonthPickerView::Hit MonthPickerView::hitTest(QPoint pos) const
{
    if (m_back.contains(pos))
        return {Part::back, -1};
    if (m_forward.contains(pos))
        return {Part::forward, -1};
    if (m_header.contains(pos))
        return {Part::header, -1};
    for (int i = 0; i < 12; ++i)
        if (m_cells[std::size_t(i)].contains(pos))
            return {Part::cell, i};
    return {};
}

// The one place where input changes the model. The mouse and the keys both build a Hit and pass it
// here, so they behave alike.
void MonthPickerView::activate(Hit hit)
{
    switch (hit.part) {
    case Part::back:
        m_picker.stepBack();
        break;
    case Part::forward:
        m_picker.stepForward();
        break;
    case Part::header:
        m_picker.toggleMode();
        break;
    case Part::cell:
        // When choose() gives no month the picker stays open, and the update() below shows the
        // model's new state. With a month the repaint is skipped, as the dialog closes on the
        // signal.
        if (const auto month = m_picker.choose(std::size_t(hit.cell)))
            return emit monthChosen(*month);
        break;
    case Part::none:
        return;
    }
    update();
}

void MonthPickerView::setHover(Hit hit)
{
    // Move events arrive for every small motion; leaving early here repaints only when the pointer
    // crosses into another part.
    if (m_hover == hit)
        return;
    m_hover = hit;
    setCursor(hit.part == Part::none ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void MonthPickerView::mouseMoveEvent(QMouseEvent *event)
{
    setHover(hitTest(event->position().toPoint()));
}

void MonthPickerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click takes the keyboard ring away; the next key press places it afresh from the
    // highlighted cell.
    m_keyboardCell = -1;
    activate(hitTest(event->position().toPoint()));
}

void MonthPickerView::leaveEvent(QEvent *)
{
    setHover({});
}

void MonthPickerView::focusOutEvent(QFocusEvent *)
{
    m_keyboardCell = -1;
    update();
}

// With no ring yet, an arrow only reveals it, on the highlighted cell or on the first one if none
// is lit. Enter, Space and the page keys act on that first press instead, so Enter chooses the
// highlighted cell at once.
void MonthPickerView::keyPressEvent(QKeyEvent *event)
{
    const auto cells = m_picker.cells();
    if (m_keyboardCell < 0) {
        const auto lit = std::find_if(cells.begin(), cells.end(),
                                      [](const auto &cell) { return cell.highlighted; });
        m_keyboardCell = lit == cells.end() ? 0 : int(lit - cells.begin());
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter &&
            event->key() != Qt::Key_Space && event->key() != Qt::Key_PageUp &&
            event->key() != Qt::Key_PageDown) {
            update();
            return;
        }
    }
    const auto move = [this](int step) {
        // Steps past either end stop at cell 0 or 11 rather than wrap: Right on cell 11 gives 12
        // and is held at 11, and Up on cell 1 lands on 0.
        m_keyboardCell = std::clamp(m_keyboardCell + step, 0, 11);
        update();
    };
    switch (event->key()) {
    case Qt::Key_Left:
        return move(-1);
    case Qt::Key_Right:
        return move(1);
    case Qt::Key_Up:
        return move(-pickerColumns);
    case Qt::Key_Down:
        return move(pickerColumns);
    case Qt::Key_PageUp:
        return activate({Part::back, -1});
    case Qt::Key_PageDown:
        return activate({Part::forward, -1});
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return activate({Part::cell, m_keyboardCell});
    default:
        return QWidget::keyPressEvent(event);
    }
}

void MonthPickerView::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Both part and cell must match, so the header parts rely on hitTest() giving them the same -1
    // that is the default here.
    const auto tint = [&](const QRect &box, Part part, int cell = -1) {
        if (m_hover.part == part && m_hover.cell == cell) {
            QPainterPath path;
            path.addRoundedRect(QRectF(box), pickerCellRadius, pickerCellRadius);
            p.fillPath(path, colors.calendarHoverTint);
        }
    };

    tint(m_back, Part::back);
    tint(m_forward, Part::forward);
    tint(m_header, Part::header);
    paintIcon(p, Icon::chevronLeft, m_back, pickerChevronIconSize, colors.icon);
    paintIcon(p, Icon::chevronRight, m_forward, pickerChevronIconSize, colors.icon);
    p.setFont(textFont(TextRole::pickerHeader));
    p.setPen(colors.calendarText);
    p.drawText(m_header, Qt::AlignCenter, toQString(m_picker.headerText()));

    const auto cells = m_picker.cells();
    for (int i = 0; i < 12; ++i) {
        const auto &cell = cells[std::size_t(i)];
        const QRect &box = m_cells[std::size_t(i)];
        QPainterPath path;
        path.addRoundedRect(QRectF(box), pickerCellRadius, pickerCellRadius);
        // The highlighted cell keeps its accent fill under the pointer; only the others take the
        // hover tint.
        if (cell.highlighted)
            p.fillPath(path, colors.accent);
        else
            tint(box, Part::cell, i);
        // On the accent fill an accent ring would not show, so the highlighted cell gets the text
        // colour for its ring.
        if (i == m_keyboardCell && hasFocus())
            p.strokePath(path, QPen(cell.highlighted ? colors.onAccent : colors.accent, 1.5));
        p.setFont(textFont(cell.highlighted ? TextRole::pickerCellChosen : TextRole::pickerCell));
        p.setPen(cell.highlighted ? colors.onAccent : colors.calendarText);
        p.drawText(box, Qt::AlignCenter, toQString(cell.label));
    }
}
