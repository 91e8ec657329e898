#include "widgets/calendar/schedule_list.h"

#include "calendar/calendar_dates.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/calendar/calendar_metrics.h"
#include "widgets/common/icon_button.h"

#include <QFontMetrics>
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
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

int ScheduleList::contentHeight() const
{
    return int(m_rows.size()) * listRowHeight;
}

void ScheduleList::setSchedules(const std::vector<kivora::CalendarSchedule> &schedules)
{
    m_rows.clear();
    for (const kivora::CalendarSchedule &s : schedules)
        m_rows.push_back({s.id,
                          toQString(s.title),
                          toQString(kivora::scheduleTimeText(s)),
                          s.colorIndex,
                          {},
                          {}});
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

void ScheduleList::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ScheduleList::relayout()
{
    const QFontMetrics titleMetrics(textFont(TextRole::titleMedium));
    const int textLeft = listDot + listDotGap;
    const int textWidth = width() - textLeft - listDeleteSide - listDotGap;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        row.box = QRect(0, int(i) * listRowHeight, width(), listRowHeight);
        row.elidedTitle =
            titleMetrics.elidedText(row.title, Qt::ElideRight, std::max(0, textWidth));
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
        if (i > 0)
            p.fillRect(QRect(0, row.box.top(), width(), 1), colors.divider);
        const int textsHeight = titleHeight + (row.time.isEmpty() ? 0 : textTopGap + timeHeight);
        const int top = row.box.top() + (row.box.height() - textsHeight) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(scheduleColor(row.colorIndex));
        p.drawEllipse(QRectF(0, top + (titleHeight - listDot) / 2.0, listDot, listDot));
        const int left = listDot + listDotGap;
        p.setFont(titleFont);
        p.setPen(colors.primaryText);
        p.drawText(QRect(left, top, width() - left, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   row.elidedTitle);
        if (!row.time.isEmpty()) {
            p.setFont(timeFont);
            p.setPen(colors.secondaryText);
            p.drawText(QRect(left, top + titleHeight + textTopGap, width() - left, timeHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, row.time);
        }
    }
}
