/*
 * Paints a month as rows of seven day cells under a weekday header and reports clicks and menu
 * requests by date. The data lives in m_cells; layoutCell() turns each cell into a box at the same
 * index, holding rectangles and prepared texts, and painting, hit tests and the query methods read
 * those boxes. Whatever changes a cell or the widget's size must therefore rebuild the boxes
 * concerned, through relayout() for all or layoutCell() for one. Selection and theme colours are
 * not part of a box, so changing them takes only a repaint.
 */
#include "widgets/calendar/month_grid_view.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "utils/text_picture.h"
#include "widgets/calendar/calendar_metrics.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace calendarview;
using kivora::CalendarCell;
using kivora::LocalDate;

namespace {

// The header starts on Sunday and a cell's column is its index modulo 7, so the cells handed in
// must start on a Sunday too.
const QString weekdayNames[7] = {
    QStringLiteral("일요일"), QStringLiteral("월요일"), QStringLiteral("화요일"),
    QStringLiteral("수요일"), QStringLiteral("목요일"), QStringLiteral("금요일"),
    QStringLiteral("토요일"),
};

// Decides which days setCells() repaints within the same month. A cell field that starts to affect
// the drawing has to be compared here as well, or its change would stay invisible until some other
// repaint.
bool sameCell(const CalendarCell &a, const CalendarCell &b)
{
    return a.date == b.date && a.dayText == b.dayText && a.monthText == b.monthText &&
           a.isCurrentMonth == b.isCurrentMonth && a.isToday == b.isToday &&
           a.schedules == b.schedules;
}

// Column boundaries that share the width exactly: the last column takes what rounding left.
int edge(int total, int parts, int i)
{
    // For 100 pixels in 7 parts the edges are 0, 14, 28, 42, 57, 71, 85 and 100. Each cell ends
    // where the next begins, so there is neither gap nor overlap. Multiplying first matters:
    // dividing first would give 14 per column and leave 2 pixels over at the right.
    return total * i / parts;
}

// A text laid out once for `font`, drawn at every paint without being shaped again.
QStaticText laidOut(const QString &text, const QFont &font)
{
    QStaticText laid(text);
    // Keeps text that looks like markup from being read as rich text.
    laid.setTextFormat(Qt::PlainText);
    // The preparation holds only for this font. The painter must have the same font set when it
    // draws the text, or the text is laid out again.
    laid.prepare(QTransform(), font);
    return laid;
}

} // namespace

MonthGridView::MonthGridView(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("calendarGrid"));
    // Every paint fills what it repaints; the screen behind need not paint first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (std::size_t c = 0; c < 7; ++c)
        m_weekdayNames[c] = laidOut(weekdayNames[c], textFont(TextRole::calendarWeekday));
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void MonthGridView::setCells(std::vector<CalendarCell> cells)
{
    // The same month again (a schedule added or deleted): only the days that changed are
    // painted again, not the grid and whatever lies over it.
    const bool sameMonth = !m_cells.empty() && cells.size() == m_cells.size() &&
                           cells.front().date == m_cells.front().date;
    std::vector<std::size_t> changed;
    if (sameMonth)
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!sameCell(cells[i], m_cells[i]))
                changed.push_back(i);
    // The comparison above needs the old cells, so they are replaced only after it. The rebuilt
    // boxes then supply the areas to repaint.
    m_cells = std::move(cells);
    relayout(!sameMonth);
    for (std::size_t i : changed)
        update(m_boxes[i].box);
}

void MonthGridView::setSchedules(std::size_t index, std::vector<kivora::CalendarSchedule> schedules)
{
    if (index >= m_cells.size() || m_cells[index].schedules == schedules)
        return;
    // The cells are the source for later layouts, so the new list is stored there first and
    // layoutCell() reads it back below.
    m_cells[index].schedules = std::move(schedules);
    if (index >= m_boxes.size())
        return;
    update(m_boxes[index].box);
    // The whole box is replaced, which also drops the title pictures; the next paint makes them
    // from the new schedules.
    m_boxes[index] = layoutCell(index);
}

void MonthGridView::setSelectedDate(std::optional<LocalDate> date)
{
    if (m_selected == date)
        return;
    // Only the day that loses the selection and the one that takes it change.
    for (const std::optional<LocalDate> &day : {m_selected, date})
        if (day)
            update(cellRect(*day));
    // update() only schedules a paint, so it may come before the selection is stored. A date
    // outside the grid gives an empty rectangle and repaints nothing.
    m_selected = date;
}

int MonthGridView::indexOf(LocalDate date) const
{
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].date == date)
            return int(i);
    return -1;
}

QRect MonthGridView::cellRect(LocalDate date) const
{
    const int i = indexOf(date);
    return i < 0 || std::size_t(i) >= m_boxes.size() ? QRect() : m_boxes[std::size_t(i)].box;
}

QRect MonthGridView::chipRect(LocalDate date, std::size_t index) const
{
    const int i = indexOf(date);
    if (i < 0 || std::size_t(i) >= m_boxes.size())
        return {};
    const CellBox &box = m_boxes[std::size_t(i)];
    if (index < box.chips.size())
        return box.chips[index];
    // The index just past the chip limit stands for the line that counts the rest. If the limit
    // were 3 and only 2 chips fitted, index 2 would give an empty rectangle and 3 that line, which
    // is empty too when there is none.
    return index == kivora::visibleScheduleChips ? box.more : QRect();
}

QStringList MonthGridView::cellTexts(LocalDate date) const
{
    const int i = indexOf(date);
    if (i < 0 || std::size_t(i) >= m_boxes.size())
        return {};
    const CellBox &box = m_boxes[std::size_t(i)];
    const CalendarCell &cell = m_cells[std::size_t(i)];
    QStringList texts{box.monthText + box.dayText};
    // Chips are made from the front of the schedule list, so chip c belongs to schedule c.
    // Schedules without a chip are not listed.
    for (std::size_t c = 0; c < box.chips.size(); ++c)
        texts << toQString(cell.schedules[c].title);
    if (!box.moreText.isEmpty())
        texts << box.moreText;
    return texts;
}

void MonthGridView::resizeEvent(QResizeEvent *)
{
    relayout();
}

void MonthGridView::relayout(bool repaint)
{
    // Set before any call to layoutCell(), which divides the height by it: 42 cells give 6 rows.
    // The division drops a remainder, so cells have to come in whole weeks.
    m_rows = int(m_cells.size() / 7);
    m_boxes.clear();
    m_boxes.reserve(m_cells.size());
    m_weekdayBoxes.clear();
    const int w = width();
    for (int c = 0; c < 7; ++c)
        m_weekdayBoxes.emplace_back(edge(w, 7, c), 0, edge(w, 7, c + 1) - edge(w, 7, c),
                                    weekdayHeaderHeight);
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_boxes.push_back(layoutCell(i));
    if (repaint)
        update();
}

// Builds a box from the cell, the row count and the widget's size without changing any member, so
// a single day can be laid out again on its own.
MonthGridView::CellBox MonthGridView::layoutCell(std::size_t index) const
{
    const CalendarCell &cell = m_cells[index];
    const int w = width();
    // A widget lower than the header gets cells of height zero instead of negative ones.
    const int gridHeight = std::max(0, height() - weekdayHeaderHeight);
    const int row = int(index / 7);
    const int column = int(index % 7);
    CellBox box;
    // At a height of 636 the grid has 600 pixels; with 6 rows, row 2 runs from 36 + 200 = 236 to
    // 336, where row 3 starts.
    const int top = weekdayHeaderHeight + edge(gridHeight, std::max(1, m_rows), row);
    const int bottom = weekdayHeaderHeight + edge(gridHeight, std::max(1, m_rows), row + 1);
    box.box =
        QRect(edge(w, 7, column), top, edge(w, 7, column + 1) - edge(w, 7, column), bottom - top);
    box.monthText = cell.monthText ? toQString(*cell.monthText) + QLatin1Char(' ') : QString();
    box.dayText = toQString(cell.dayText);

    const QFont dayFont = textFont(TextRole::calendarDay);
    const QFont numberFont =
        textFont(cell.isToday ? TextRole::calendarToday : TextRole::calendarDay);
    const QFontMetrics dayMetrics(dayFont);
    const int monthWidth = dayMetrics.horizontalAdvance(box.monthText);
    const int labelWidth =
        monthWidth + std::max(dayLabelHeight, dayMetrics.horizontalAdvance(box.dayText));
    box.label = QRect(box.box.left() + dayLabelLeft, top + dayLabelTop, labelWidth, dayLabelHeight);
    if (!box.monthText.isEmpty()) {
        box.month = laidOut(box.monthText, dayFont);
        box.monthAt = QPointF(box.label.left(),
                              box.label.top() + (dayLabelHeight - box.month.size().height()) / 2);
    }
    // The mark is at least as wide as it is high, so short numbers get a circle: a number 16 wide
    // gives 24, one 20 wide gives 28 and a longer pill.
    const int numberWidth = std::max(dayLabelHeight, dayMetrics.horizontalAdvance(box.dayText) + 8);
    box.mark = QRectF(box.label.left() + monthWidth, box.label.top(), numberWidth, dayLabelHeight);
    box.day = laidOut(box.dayText, numberFont);
    box.dayAt = box.mark.center() - QPointF(box.day.size().width(), box.day.size().height()) / 2;

    // Chips go under the label while they fit in the cell; the line for the rest follows.
    int y = box.label.bottom() + 1 + labelChipGap;
    const int chipWidth = box.box.width() - 2 * cellInset;
    const std::size_t shown = std::min(cell.schedules.size(), kivora::visibleScheduleChips);
    // With the cell's top at 36 the label covers 40 to 63, so the first chip starts at 68 and the
    // second at 90. The second is kept only if the cell reaches down to 110.
    for (std::size_t c = 0; c < shown && y + chipHeight <= bottom; ++c) {
        box.chips.emplace_back(box.box.left() + cellInset, y, chipWidth, chipHeight);
        y += chipHeight + chipGap;
    }
    // The pictures start out null, which paintCell() takes as not yet made. There must be one slot
    // for each chip, since both lists are read with the same index.
    box.chipTitles.resize(box.chips.size());
    if (const auto more = kivora::moreSchedulesText(cell.schedules.size())) {
        box.moreText = toQString(*more);
        // The extra inset lines the text up with the dots of the chips above.
        box.more = QRect(box.box.left() + cellInset + chipPaddingX, y, chipWidth - chipPaddingX,
                         moreLineHeight);
        box.moreLine = laidOut(box.moreText, textFont(TextRole::calendarMore));
    }
    return box;
}

int MonthGridView::cellAt(QPoint pos) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].box.contains(pos))
            return int(i);
    return -1;
}

void MonthGridView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to the base class; the menu is handled in contextMenuEvent().
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int i = cellAt(event->position().toPoint());
    if (i >= 0)
        emit dayClicked(m_cells[std::size_t(i)].date);
}

void MonthGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu key asks for the selected day's menu, under that day.
    if (event->reason() == QContextMenuEvent::Keyboard && m_selected) {
        const QRect box = cellRect(*m_selected);
        if (!box.isEmpty())
            emit dayContextMenuRequested(*m_selected, mapToGlobal(box.center()));
        // When the selected day is not in the grid, the menu key does nothing. Without a selection
        // the key falls through to the cell at the event's position.
        return;
    }
    const int i = cellAt(event->pos());
    if (i >= 0)
        emit dayContextMenuRequested(m_cells[std::size_t(i)].date, event->globalPos());
}

void MonthGridView::paintEvent(QPaintEvent *event)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    // The widget is marked opaque, so nothing clears the area beforehand and stale pixels would
    // stay without this fill.
    p.fillRect(event->rect(), colors.windowBackground);

    p.setFont(textFont(TextRole::calendarWeekday));
    p.setPen(colors.calendarMutedText);
    for (std::size_t c = 0; c < 7; ++c) {
        const QRect &box = m_weekdayBoxes[c];
        const QSizeF size = m_weekdayNames[c].size();
        p.drawStaticText(QRectF(box).center() - QPointF(size.width(), size.height()) / 2,
                         m_weekdayNames[c]);
    }

    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].box.intersects(event->rect()))
            paintCell(p, i);

    // The lines between columns and rows, none after the last of either.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = width();
    const int gridTop = weekdayHeaderHeight;
    // Lines are painted after the cells, because each takes the first pixels of a cell and a
    // selected day's background would cover it.
    for (int c = 1; c < 7; ++c)
        p.fillRect(QRect(edge(w, 7, c), gridTop, 1, height() - gridTop), colors.calendarGridLine);
    p.fillRect(QRect(0, gridTop, w, 1), colors.calendarGridLine);
    for (std::size_t i = 7; i < m_boxes.size(); i += 7)
        p.fillRect(QRect(0, m_boxes[i].box.top(), w, 1), colors.calendarGridLine);
}

void MonthGridView::paintCell(QPainter &p, std::size_t index)
{
    const AppColors &colors = m_theme.colors();
    const CalendarCell &cell = m_cells[index];
    // Not const, because painting stores the title pictures in the box.
    CellBox &box = m_boxes[index];
    const bool selected = m_selected && *m_selected == cell.date;
    if (selected)
        p.fillRect(box.box, colors.calendarSelectedDayBg);

    const QColor text = cell.isCurrentMonth ? colors.calendarText : colors.calendarMutedText;
    p.setFont(textFont(TextRole::calendarDay));
    p.setPen(text);
    if (!box.monthText.isEmpty())
        p.drawStaticText(box.monthAt, box.month);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Today takes precedence over the selection: when it is selected it keeps the filled mark and
    // gets no ring, and only the background shows the selection.
    if (cell.isToday) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.accent);
        p.drawRoundedRect(box.mark, dayLabelHeight / 2.0, dayLabelHeight / 2.0);
        p.setFont(textFont(TextRole::calendarToday));
        p.setPen(colors.onAccent);
    } else if (selected) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colors.accent, selectedRingWidth));
        // A stroke is centred on its outline, so the ring is moved in by half its width, 0.75, to
        // stay within the mark. A mark of 24 gives an outline of 22.5 with radius 11.25.
        const qreal half = selectedRingWidth / 2;
        p.drawRoundedRect(box.mark.adjusted(half, half, -half, -half), dayLabelHeight / 2.0 - half,
                          dayLabelHeight / 2.0 - half);
        p.setPen(colors.accent);
    }
    p.drawStaticText(box.dayAt, box.day);

    const qreal pixelRatio = devicePixelRatioF();
    for (std::size_t c = 0; c < box.chips.size(); ++c) {
        const QRect &chip = box.chips[c];
        const QColor color = scheduleColor(cell.schedules[c].colorIndex);
        QColor fill = color;
        fill.setAlphaF(float(chipBackgroundAlpha));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(chip), chipRadius, chipRadius);
        p.setBrush(color);
        p.drawEllipse(QRectF(chip.left() + chipPaddingX,
                             chip.top() + (chip.height() - chipDot) / 2.0, chipDot, chipDot));
        const int textLeft = chip.left() + chipPaddingX + chipDot + chipDotGap;
        QPixmap &title = box.chipTitles[c];
        // A picture is reused until its box is rebuilt or the pixel ratio changes, as when the
        // window moves to a screen with another scale.
        if (title.isNull() || title.devicePixelRatio() != pixelRatio) {
            // right() is the last pixel inside the chip, hence the + 1. A chip 100 wide at 4 has
            // its text at 21 and 104 - 6 - 21 = 77 pixels for it. Very narrow chips still get a
            // width of 1.
            const QSize textSize(std::max(1, chip.right() + 1 - chipPaddingX - textLeft),
                                 chip.height());
            title = textPicture(toQString(cell.schedules[c].title), TextRole::calendarChip, color,
                                textSize, pixelRatio);
        }
        p.drawPixmap(textLeft, chip.top(), title);
    }
    if (!box.moreText.isEmpty()) {
        p.setFont(textFont(TextRole::calendarMore));
        p.setPen(colors.calendarMutedText);
        p.drawStaticText(
            QPointF(box.more.left(),
                    box.more.top() + (box.more.height() - box.moreLine.size().height()) / 2),
            box.moreLine);
    }
}
