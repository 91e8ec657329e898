/*
 * Shows a day's schedules as fixed-height rows and turns clicks and keys into signals asking to
 * edit or delete; it changes no schedule itself. setSchedules builds fresh rows, keeps the leading
 * ones that did not change and hands the rest to rowsChanged, which matches the bins, places the
 * rows and repaints the strip they cover. Pointer and key handlers find rows by index, so the
 * hovered and keyed rows must be kept within m_rows whenever it shrinks. Painting fills in each
 * title picture when first needed and reuses it until placeRow or a new look discards it.
 */
#include "widgets/calendar/schedule_list.h"

#include "calendar/calendar_dates.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "utils/text_picture.h"
#include "widgets/calendar/calendar_metrics.h"
#include "widgets/common/icon_button.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

using namespace calendarview;

namespace {

constexpr IconButton::Style deleteStyle{listDeleteSide, listDeleteIconSize, &AppColors::icon,
                                        &AppColors::destructive, 6};
constexpr int textTopGap = 2;

} // namespace

// The two text heights are measured once here, because every row is centred from them on each
// paint. A theme change only asks for a repaint: paintEvent notices the new title colour and
// redraws the pictures itself.
ScheduleList::ScheduleList(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme),
      m_titleHeight(QFontMetrics(textFont(TextRole::titleMedium)).height()),
      m_timeHeight(QFontMetrics(textFont(TextRole::bodySmall)).height())
{
    setObjectName(QStringLiteral("scheduleList"));
    setAccessibleName(QStringLiteral("일정"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // It paints the dialog's fill under its rows, so a changed row does not make the dialog, the
    // veil and the calendar under them paint again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

int ScheduleList::contentHeight() const
{
    return int(m_rows.size()) * listRowHeight;
}

// Fills in what does not depend on position. The box stays empty until placeRow and the title
// picture until paintEvent. The time is prepared in the same font that paintEvent sets, so drawing
// it need not lay it out again, and as plain text so that no markup in it is interpreted.
ScheduleList::Row ScheduleList::rowOf(const kivora::CalendarSchedule &schedule)
{
    Row row;
    row.id = schedule.id;
    row.title = toQString(schedule.title);
    row.time = toQString(kivora::scheduleTimeText(schedule));
    row.colorIndex = schedule.colorIndex;
    row.timeLine.setText(row.time);
    row.timeLine.setTextFormat(Qt::PlainText);
    row.timeLine.prepare(QTransform(), textFont(TextRole::bodySmall));
    return row;
}

// Compares old and new rows place by place and stops at the first difference. With A, B, C, D, E
// shown and A, B, X coming in, first is 2: C to E are erased, X is moved in, and rowsChanged gets
// first 2 and oldCount 5. A schedule inserted at the front therefore replaces all the rows.
void ScheduleList::setSchedules(const std::vector<kivora::CalendarSchedule> &schedules)
{
    std::vector<Row> rows;
    rows.reserve(schedules.size());
    for (const kivora::CalendarSchedule &s : schedules)
        rows.push_back(rowOf(s));
    std::size_t first = 0;
    while (first < rows.size() && first < m_rows.size() && rows[first].sameAs(m_rows[first]))
        ++first;
    // Taken before the erase, since rowsChanged needs to know how far down the old rows reached.
    const std::size_t oldCount = m_rows.size();
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(first), m_rows.end());
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin() + std::ptrdiff_t(first)),
                  std::make_move_iterator(rows.end()));
    rowsChanged(first, oldCount);
}

void ScheduleList::rowsChanged(std::size_t first, std::size_t oldCount)
{
    // leaveEvent and mouseMoveEvent index m_rows with the hovered row unchecked, so it must not
    // outlive its row.
    if (m_hoverRow >= int(m_rows.size()))
        m_hoverRow = -1;
    // The keyed row moves up to the new last row instead of being lost; an empty list gives -1,
    // which means none.
    m_keyRow = std::min(m_keyRow, int(m_rows.size()) - 1);
    // The bins belong to places, not to schedules: a place's bin asks for whatever row is there.
    while (m_deleteButtons.size() > m_rows.size()) {
        delete m_deleteButtons.back();
        m_deleteButtons.pop_back();
    }
    while (m_deleteButtons.size() < m_rows.size()) {
        auto *button = new IconButton(Icon::deleteBin, deleteStyle, m_theme, this);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolTip(QStringLiteral("삭제"));
        // The place is captured by value, and id and title are looked up at the click, so a bin
        // stays right when setSchedules puts another schedule in its place.
        const std::size_t row = m_deleteButtons.size();
        button->setObjectName(QStringLiteral("scheduleDelete%1").arg(row));
        connect(button, &QAbstractButton::clicked, this, [this, row] {
            if (row < m_rows.size())
                emit deleteRequested(m_rows[row].id, m_rows[row].title);
        });
        button->show();
        m_deleteButtons.push_back(button);
    }
    for (std::size_t i = first; i < m_rows.size(); ++i)
        placeRow(i);
    // The strip runs to the longer of the two lists. With first 2, five old rows and three new
    // ones, it covers places 2 to 4. If nothing changed, top equals bottom and nothing is painted.
    const int top = int(first) * listRowHeight;
    const int bottom = int(std::max(oldCount, m_rows.size())) * listRowHeight;
    setFixedHeight(contentHeight());
    if (bottom > top)
        update(0, top, width(), bottom - top);
}

// Needs the bin for place i to exist already, so rowsChanged creates bins before it places rows.
// The title picture is dropped because its size follows the width.
void ScheduleList::placeRow(std::size_t i)
{
    Row &row = m_rows[i];
    row.box = QRect(0, int(i) * listRowHeight, width(), listRowHeight);
    row.titlePicture = {};
    m_deleteButtons[i]->move(width() - listDeleteSide,
                             row.box.top() + (listRowHeight - listDeleteSide) / 2);
}

void ScheduleList::mouseMoveEvent(QMouseEvent *event)
{
    const int y = event->position().toPoint().y();
    // The test for a negative y comes first because integer division rounds towards zero, so a y
    // just above the list would otherwise count as row 0.
    const int row = y >= 0 && y < contentHeight() ? y / listRowHeight : -1;
    if (row != m_hoverRow) {
        for (int changed : {m_hoverRow, row})
            if (changed >= 0)
                update(m_rows[std::size_t(changed)].box);
        m_hoverRow = row;
    }
}

void ScheduleList::mouseReleaseEvent(QMouseEvent *event)
{
    // A drag can end outside the list, so the height is checked before the row is looked up.
    const int y = event->position().toPoint().y();
    if (event->button() == Qt::LeftButton && y >= 0 && y < contentHeight())
        emit editRequested(m_rows[std::size_t(y / listRowHeight)].id);
}

void ScheduleList::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_rows.size());
    // Clamps instead of wrapping: Up on the first row stays there, and from -1 both Up and Down
    // land on row 0. The old and new rows are both repainted, one to lose the ring and one to gain
    // it.
    const auto moveTo = [&](int row) {
        if (count == 0)
            return;
        row = std::clamp(row, 0, count - 1);
        for (int changed : {m_keyRow, row})
            if (changed >= 0 && changed < count)
                update(m_rows[std::size_t(changed)].box);
        m_keyRow = row;
    };
    switch (event->key()) {
    case Qt::Key_Up:
        return moveTo(m_keyRow - 1);
    case Qt::Key_Down:
        return moveTo(m_keyRow + 1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_keyRow >= 0 && m_keyRow < count)
            emit editRequested(m_rows[std::size_t(m_keyRow)].id);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ScheduleList::focusInEvent(QFocusEvent *event)
{
    // The first focus rings row 0, so Enter has a row to act on at once; later the ring returns to
    // where it was.
    if (m_keyRow < 0 && !m_rows.empty())
        m_keyRow = 0;
    if (m_keyRow >= 0 && m_keyRow < int(m_rows.size()))
        update(m_rows[std::size_t(m_keyRow)].box);
    QWidget::focusInEvent(event);
}

void ScheduleList::focusOutEvent(QFocusEvent *event)
{
    if (m_keyRow >= 0 && m_keyRow < int(m_rows.size()))
        update(m_rows[std::size_t(m_keyRow)].box);
    QWidget::focusOutEvent(event);
}

void ScheduleList::setEditingId(std::optional<std::string> id)
{
    if (id == m_editingId)
        return;
    m_editingId = std::move(id);
    update();
}

void ScheduleList::leaveEvent(QEvent *)
{
    if (m_hoverRow >= 0)
        update(m_rows[std::size_t(m_hoverRow)].box);
    m_hoverRow = -1;
}

void ScheduleList::resizeEvent(QResizeEvent *event)
{
    // The list grows in height with each row; only a new width moves what is in it.
    if (event->size().width() != event->oldSize().width())
        relayout();
}

// Every bin sits at the right edge and every title picture is cut to the width, so a new width
// touches all rows.
void ScheduleList::relayout()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        placeRow(i);
    update();
}

void ScheduleList::paintEvent(QPaintEvent *event)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    // The widget is marked as opaque, so Qt clears nothing beforehand and the whole exposed area
    // must be filled here.
    p.fillRect(event->rect(), colors.dialogBackground);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(textFont(TextRole::bodySmall));
    const qreal pixelRatio = devicePixelRatioF();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (!row.box.intersects(event->rect()))
            continue;
        // The mark of the edited row wins over the hover tint. With no schedule being edited the
        // optional is empty and equals no id.
        if (m_editingId == row.id)
            p.fillRect(row.box, colors.calendarSelectedDayBg);
        else if (int(i) == m_hoverRow)
            p.fillRect(row.box, colors.calendarHoverTint);
        if (int(i) == m_keyRow && hasFocus()) {
            p.setPen(QPen(colors.accent, 2));
            p.setBrush(Qt::NoBrush);
            // Moved in by half the pen's width so the ring stays inside the box, which is all that
            // a row's update repaints.
            p.drawRoundedRect(QRectF(row.box).adjusted(1, 1, -1, -1), 6, 6);
        }
        if (i > 0)
            p.fillRect(QRect(0, row.box.top(), width(), 1), colors.divider);
        // A row without a time leaves out the gap as well, so its title alone is centred.
        const int textsHeight =
            m_titleHeight + (row.time.isEmpty() ? 0 : textTopGap + m_timeHeight);
        const int top = row.box.top() + (row.box.height() - textsHeight) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(scheduleColor(row.colorIndex));
        p.drawEllipse(QRectF(0, top + (m_titleHeight - listDot) / 2.0, listDot, listDot));
        const int left = listDot + listDotGap;
        // The picture is redrawn after placeRow cleared it, after the theme changed the text
        // colour, or when the window moves to a screen with another pixel ratio.
        if (row.titlePicture.isNull() || row.titleColor != colors.primaryText ||
            row.titlePicture.devicePixelRatio() != pixelRatio) {
            // At least one pixel wide, so a very narrow list still asks for a valid picture.
            const QSize titleSize(std::max(1, width() - left - listDeleteSide - listDotGap),
                                  m_titleHeight);
            row.titlePicture = textPicture(row.title, TextRole::titleMedium, colors.primaryText,
                                           titleSize, pixelRatio);
            row.titleColor = colors.primaryText;
        }
        p.drawPixmap(left, top, row.titlePicture);
        if (!row.time.isEmpty()) {
            p.setPen(colors.secondaryText);
            const qreal lineTop = top + m_titleHeight + textTopGap;
            p.drawStaticText(
                QPointF(left, lineTop + (m_timeHeight - row.timeLine.size().height()) / 2),
                row.timeLine);
        }
    }
}
