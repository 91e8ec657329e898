#include "widgets/calendar/schedule_list.h"

#include "calendar/calendar_dates.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "utils/text_picture.h"
#include "widgets/calendar/calendar_metrics.h"
#include "widgets/common/icon_button.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace calendarview;

namespace {

constexpr IconButton::Style deleteStyle{listDeleteSide, listDeleteIconSize, &AppColors::icon,
                                        &AppColors::destructive, 6};
constexpr int textTopGap = 2;

} // namespace

ScheduleList::ScheduleList(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("scheduleList"));
    setMouseTracking(true);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

int ScheduleList::contentHeight() const
{
    return int(m_rows.size()) * listRowHeight;
}

void ScheduleList::setSchedules(const std::vector<kivora::CalendarSchedule> &schedules)
{
    m_rows.clear();
    m_hoverRow = -1;
    for (const kivora::CalendarSchedule &s : schedules)
        m_rows.push_back(
            {s.id, toQString(s.title), toQString(kivora::scheduleTimeText(s)), s.colorIndex, {}});
    // Few rows, made again on each add and delete: the bins keep no state worth keeping.
    while (m_deleteButtons.size() > m_rows.size()) {
        delete m_deleteButtons.back();
        m_deleteButtons.pop_back();
    }
    while (m_deleteButtons.size() < m_rows.size()) {
        auto *button = new IconButton(Icon::deleteBin, deleteStyle, m_theme, this);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolTip(QStringLiteral("삭제"));
        const std::size_t row = m_deleteButtons.size();
        button->setObjectName(QStringLiteral("scheduleDelete%1").arg(row));
        connect(button, &QAbstractButton::clicked, this, [this, row] {
            if (row < m_rows.size())
                emit deleteRequested(m_rows[row].id, m_rows[row].title);
        });
        button->show();
        m_deleteButtons.push_back(button);
    }
    setFixedHeight(contentHeight());
    relayout();
}

void ScheduleList::mouseMoveEvent(QMouseEvent *event)
{
    const int y = event->position().toPoint().y();
    const int row = y >= 0 && y < contentHeight() ? y / listRowHeight : -1;
    if (row != m_hoverRow) {
        m_hoverRow = row;
        update();
    }
}

void ScheduleList::leaveEvent(QEvent *)
{
    m_hoverRow = -1;
    update();
}

void ScheduleList::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ScheduleList::relayout()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        row.box = QRect(0, int(i) * listRowHeight, width(), listRowHeight);
        m_deleteButtons[i]->move(width() - listDeleteSide,
                                 row.box.top() + (listRowHeight - listDeleteSide) / 2);
    }
    update();
}

void ScheduleList::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = textFont(TextRole::titleMedium);
    const QFont timeFont = textFont(TextRole::bodySmall);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int timeHeight = QFontMetrics(timeFont).height();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        if (int(i) == m_hoverRow)
            p.fillRect(row.box, colors.calendarHoverTint);
        if (i > 0)
            p.fillRect(QRect(0, row.box.top(), width(), 1), colors.divider);
        const int textsHeight = titleHeight + (row.time.isEmpty() ? 0 : textTopGap + timeHeight);
        const int top = row.box.top() + (row.box.height() - textsHeight) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(scheduleColor(row.colorIndex));
        p.drawEllipse(QRectF(0, top + (titleHeight - listDot) / 2.0, listDot, listDot));
        const int left = listDot + listDotGap;
        const QSize titleSize(std::max(1, width() - left - listDeleteSide - listDotGap),
                              titleHeight);
        p.drawPixmap(left, top,
                     textPicture(row.title, TextRole::titleMedium, colors.primaryText, titleSize,
                                 devicePixelRatioF()));
        if (!row.time.isEmpty()) {
            p.setFont(timeFont);
            p.setPen(colors.secondaryText);
            p.drawText(QRect(left, top + titleHeight + textTopGap, width() - left, timeHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, row.time);
        }
    }
}
