/*
 * Shows one month as a grid under a toolbar, and turns clicks, keys, menu choices and dropped
 * files into changes of month, selection or schedules. The month and the selected day live in
 * m_view: a handler changes it first, then calls rebuild() for a new title and cells, or
 * syncSelection() when only the highlight moves. Changes to stored schedules come back through the
 * bridge's signal to onChanged(), which refreshes single days where it can. The schedule dialog
 * and the month picker are each opened one at a time, guarded by their member pointers.
 */
#include "screens/calendar_screen.h"

#include "controller_bridge.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "providers/workspace_provider.h"
#include "screens/interchange_flows.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/calendar/calendar_metrics.h"
#include "widgets/calendar/month_grid_view.h"
#include "widgets/calendar/month_picker_dialog.h"
#include "widgets/calendar/schedule_dialog.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_label.h"
#include "widgets/common/themed_menu.h"
#include "json/reader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

using namespace calendarview;
using kivora::LocalDate;

namespace {

constexpr IconButton::Style toolbarIconStyle{toolbarButtonSide, toolbarIconSize, &AppColors::icon,
                                             nullptr, 6};
constexpr IconButton::Style chevronStyle{chevronButtonSide, chevronIconSize, &AppColors::icon,
                                         nullptr, 6};
// The day menu: the sidebar's menu at the size of the diagram's.
constexpr ThemedMenu::Metrics dayMenuMetrics{180, 36, 18, TextRole::label, 10};

TextButton::Style todayStyle()
{
    TextButton::Style style;
    style.font = TextRole::label;
    // Colours name a field of AppColors rather than a value, so the style holds nothing that a
    // change of theme would put out of date.
    style.color = &AppColors::calendarText;
    style.frame = &AppColors::calendarGridLine;
    style.icon = Icon::calendar;
    style.iconSize = todayIconSize;
    style.iconGap = todayIconGap;
    style.paddingX = todayButtonPaddingX;
    style.height = todayButtonHeight;
    style.radius = 6;
    return style;
}

// The toolbar's file buttons: the "오늘" button's look with their own icon.
TextButton::Style fileButtonStyle(Icon icon)
{
    TextButton::Style style = todayStyle();
    style.icon = icon;
    return style;
}

// The first local .ics file among what is dragged; empty when there is none.
QString droppedIcsFile(const QMimeData *data)
{
    if (!data)
        return {};
    // The order of the URLs decides: of notes.txt, a.ICS and b.ics, a.ICS is returned, since the
    // suffix test ignores case, and b.ics is not looked at.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(u".ics", Qt::CaseInsensitive))
            return url.toLocalFile();
    return {};
}

} // namespace

// Members are built in the order the class declares them, so m_clock must stay declared before
// m_view and m_dayWatch, and m_view before m_shownMonth. The day watch's callback calls rebuild(),
// which uses m_title and m_grid, so it must not run before the body has created them.
CalendarScreen::CalendarScreen(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme),
      m_clock(bridge.provider().services().clock), m_view(kivora::today(m_clock)),
      m_shownMonth(m_view.focusedMonth()),
      m_dayWatch(m_clock, bridge.provider().services().scheduler,
                 // Past midnight today's circle moves; the month shown stays.
                 [this](LocalDate) { rebuild(); })
{
    setObjectName(QStringLiteral("calendarScreen"));

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("calendarToolbar"));
    toolbar->setFixedHeight(toolbarHeight);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(toolbarSideInset, 0, toolbarSideInset, 0);
    row->setSpacing(toolbarGap);

    m_menuButton = new IconButton(Icon::menu, toolbarIconStyle, theme, toolbar);
    m_menuButton->setObjectName(QStringLiteral("calendarMenuButton"));
    m_menuButton->setToolTip(QStringLiteral("사이드바 열기"));
    // Hidden until setSidebarVisible(false) says that there is a sidebar to bring back.
    m_menuButton->hide();
    m_todayButton = new TextButton(QStringLiteral("오늘"), todayStyle(), theme, toolbar);
    m_todayButton->setObjectName(QStringLiteral("calendarTodayButton"));
    m_previousButton = new IconButton(Icon::arrowUp, toolbarIconStyle, theme, toolbar);
    m_previousButton->setObjectName(QStringLiteral("calendarPreviousMonth"));
    m_previousButton->setToolTip(QStringLiteral("이전 달"));
    m_nextButton = new IconButton(Icon::arrowDown, toolbarIconStyle, theme, toolbar);
    m_nextButton->setObjectName(QStringLiteral("calendarNextMonth"));
    m_nextButton->setToolTip(QStringLiteral("다음 달"));
    m_title = new ThemedLabel(QString(), textFont(TextRole::calendarMonthTitle),
                              &AppColors::calendarText, theme, toolbar);
    m_title->setObjectName(QStringLiteral("calendarTitle"));
    m_pickerButton = new IconButton(Icon::expandMore, chevronStyle, theme, toolbar);
    m_pickerButton->setObjectName(QStringLiteral("calendarMonthPickerButton"));
    m_pickerButton->setToolTip(QStringLiteral("월 선택"));
    // The casts give the braced list one element type; icon and text buttons side by side would
    // not deduce one.
    for (QWidget *button :
         {static_cast<QWidget *>(m_menuButton), static_cast<QWidget *>(m_todayButton),
          static_cast<QWidget *>(m_previousButton), static_cast<QWidget *>(m_nextButton)})
        row->addWidget(button);
    row->addSpacing(toolbarGap);
    row->addWidget(m_title);
    row->addWidget(m_pickerButton);
    // The stretch takes the spare width, which pushes the two file buttons to the right edge.
    row->addStretch();
    m_exportButton = new TextButton(QStringLiteral("내보내기"), fileButtonStyle(Icon::fileDownload),
                                    theme, toolbar);
    m_exportButton->setObjectName(QStringLiteral("calendarExportButton"));
    m_exportButton->setToolTip(QStringLiteral("일정을 iCalendar(.ics) 파일로 내보내기"));
    m_importButton = new TextButton(QStringLiteral("가져오기"), fileButtonStyle(Icon::fileUpload),
                                    theme, toolbar);
    m_importButton->setObjectName(QStringLiteral("calendarImportButton"));
    m_importButton->setToolTip(QStringLiteral("iCalendar(.ics) 파일의 일정 가져오기"));
    row->addWidget(m_exportButton);
    row->addWidget(m_importButton);
    // Without this Qt delivers no drag events here, and dragEnterEvent() and dropEvent() would not
    // run.
    setAcceptDrops(true);

    m_grid = new MonthGridView(theme, this);
    // The grid holds the keyboard focus; keys it leaves unhandled travel up to this screen's
    // keyPressEvent().
    m_grid->setFocusPolicy(Qt::StrongFocus);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolbar);
    column->addWidget(m_grid, 1);

    connect(m_menuButton, &QAbstractButton::clicked, this, &CalendarScreen::toggleSidebarRequested);
    connect(m_todayButton, &QAbstractButton::clicked, this, [this] {
        m_view.goToToday(today());
        rebuild();
    });
    connect(m_previousButton, &QAbstractButton::clicked, this, [this] {
        m_view.previousMonth();
        rebuild();
    });
    connect(m_nextButton, &QAbstractButton::clicked, this, [this] {
        m_view.nextMonth();
        rebuild();
    });
    connect(m_pickerButton, &QAbstractButton::clicked, this, &CalendarScreen::_showMonthPicker);
    connect(m_exportButton, &QAbstractButton::clicked, this,
            [this] { exportCalendar(window(), m_bridge, m_theme); });
    connect(m_importButton, &QAbstractButton::clicked, this,
            [this] { importCalendar(window(), m_bridge, m_theme); });
    connect(m_grid, &MonthGridView::dayClicked, this, &CalendarScreen::_onDayTapped);
    connect(m_grid, &MonthGridView::dayContextMenuRequested, this,
            &CalendarScreen::_onDayRightClick);
    connect(&bridge, &ControllerBridge::changed, this, &CalendarScreen::onChanged);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    // The title and the grid have no content until this first call, which needs both widgets in
    // place.
    rebuild();
}

// Null while no dialog is open: _showScheduleModal() sets the pointer and the dialog's finished
// signal clears it.
ScheduleDialog *CalendarScreen::scheduleDialog() const
{
    return m_scheduleDialog;
}

MonthPickerDialog *CalendarScreen::monthPicker() const
{
    return m_monthPicker;
}

QMenu *CalendarScreen::dayMenu() const
{
    return m_dayMenu;
}

// Asks the clock at each call instead of keeping a date, so a call made after midnight gets the
// new day.
LocalDate CalendarScreen::today() const
{
    return kivora::today(m_clock);
}

void CalendarScreen::setSidebarVisible(bool visible)
{
    m_menuButton->setVisible(!visible);
}

void CalendarScreen::showMonth(LocalDate month)
{
    m_view.showMonth(month);
    rebuild();
}

void CalendarScreen::onChanged(const kivora::WorkspaceChanges &changes)
{
    if (!changes.has(kivora::WorkspaceChanges::schedules))
        return;
    // Here the whole table counts as changed, so there are no single days to pick out.
    if (changes.allSchedulesChanged())
        return rebuild();
    // Only the days named are read again; the rest of the month stays as it was laid out.
    const kivora::ScheduleTable &table = m_bridge.provider().store().calendarSchedules;
    const std::vector<kivora::CalendarCell> &cells = m_grid->cells();
    // Walks the cells, not the changed dates: a changed day outside the grid matches no cell and
    // costs nothing. The index doubles as the cell's position for setSchedules().
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (changes.scheduleDates.contains(kivora::_dateKey(cells[i].date)))
            m_grid->setSchedules(i, kivora::schedulesOn(table, cells[i].date));
}

// Brings the widgets in line with m_view. Changing the month in m_view shows nothing by itself, so
// each handler that does so has to end here.
void CalendarScreen::rebuild()
{
    m_shownMonth = m_view.focusedMonth();
    m_title->setText(toQString(kivora::monthTitle(m_shownMonth)));
    m_grid->setCells(
        kivora::_buildCells(m_shownMonth, today(), m_bridge.provider().store().calendarSchedules));
    syncSelection();
}

void CalendarScreen::syncSelection()
{
    // The selection is optional and is passed on as it stands, empty or not.
    m_grid->setSelectedDate(m_view.selectedDate());
}

void CalendarScreen::_onDayTapped(LocalDate date)
{
    // The result of tapDay() decides: true opens the dialog for that day, false only redraws the
    // selection.
    if (m_view.tapDay(date))
        _showScheduleModal(date);
    else
        syncSelection();
}

void CalendarScreen::_onDayRightClick(LocalDate date, QPoint globalPos)
{
    // A menu still open from an earlier right click is closed first; hiding it also schedules its
    // deletion through aboutToHide.
    if (m_dayMenu)
        m_dayMenu->close();
    auto *menu = new ThemedMenu(m_theme, dayMenuMetrics, this);
    menu->setObjectName(QStringLiteral("calendarDayMenu"));
    QAction *add = menu->addEntry(Icon::addCircleOutline, QStringLiteral("일정추가"));
    add->setObjectName(QStringLiteral("calendarMenuAddSchedule"));
    // The menu is the screen's child: once the calendar is gone, so is the menu and its answer.
    connect(add, &QAction::triggered, this, [this, date] {
        // The day is selected only when the entry is chosen, so dismissing the menu leaves the
        // selection as it was.
        m_view.selectDay(date);
        syncSelection();
        _showScheduleModal(date);
    });
    // The action's signal comes after the menu has hidden; deleting later lets it arrive.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_dayMenu = menu;
    // Unlike exec(), popup() returns at once, so the rest of the work happens in the connections
    // made above.
    menu->popup(globalPos);
}

void CalendarScreen::_showScheduleModal(LocalDate date)
{
    // A second request while a dialog is open is dropped, even if it names another date; the open
    // dialog keeps its own.
    if (m_scheduleDialog)
        return;
    m_scheduleDialog = new ScheduleDialog(this, m_theme, m_bridge, m_clock, date);
    // A closed dialog lingers until the next turn; another may open before then.
    connect(m_scheduleDialog, &QDialog::finished, this, [this] { m_scheduleDialog = nullptr; });
    // Returns without waiting for the dialog to close, which is why the pointer is cleared from
    // the finished signal and not after this line.
    m_scheduleDialog->open();
}

void CalendarScreen::_showMonthPicker()
{
    if (m_monthPicker)
        return;
    // The picker starts from the month in view, and its choice comes back through showMonth().
    m_monthPicker = new MonthPickerDialog(this, m_theme, m_view.focusedMonth());
    connect(m_monthPicker, &MonthPickerDialog::monthChosen, this, &CalendarScreen::showMonth);
    connect(m_monthPicker, &QDialog::finished, this, [this] { m_monthPicker = nullptr; });
    m_monthPicker->open();
}

void CalendarScreen::keyPressEvent(QKeyEvent *event)
{
    // Shift and the keypad flag are not tested: Shift+Left moves as Left does, and the keypad's
    // Enter still reaches its case below.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QWidget::keyPressEvent(event);
    const auto move = [this](int days) {
        // A copy taken before the move, to tell whether the month changed. Seven days on from 28
        // January is 4 February: if m_view turns to February with it, the grid is rebuilt. From 10
        // to 17 January the month stays and only the highlight moves.
        const LocalDate month = m_view.focusedMonth();
        m_view.moveSelection(days, today());
        if (m_view.focusedMonth() != month)
            rebuild();
        else
            syncSelection();
    };
    switch (event->key()) {
    case Qt::Key_Left:
        return move(-1);
    case Qt::Key_Right:
        return move(1);
    case Qt::Key_Up:
        // Seven days are one week, so up and down keep the weekday.
        return move(-7);
    case Qt::Key_Down:
        return move(7);
    case Qt::Key_PageUp:
        m_view.previousMonth();
        return rebuild();
    case Qt::Key_PageDown:
        m_view.nextMonth();
        return rebuild();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no day selected the key does nothing, yet it still counts as handled and does not
        // travel on to the parent.
        if (const auto selected = m_view.selectedDate())
            _showScheduleModal(*selected);
        return;
    default:
        // The base class ignores keys it has no use for, which lets the parent widget see them.
        return QWidget::keyPressEvent(event);
    }
}

void CalendarScreen::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that is not accepted here brings no drop event, so other files are turned away before
    // they are released.
    if (!droppedIcsFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CalendarScreen::dropEvent(QDropEvent *event)
{
    // Nothing is remembered from the drag's entry; the same search runs again on the dropped data,
    // so both steps agree on the file.
    const QString path = droppedIcsFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // encodeName() gives the bytes the file system uses for the name, so a path with Korean
    // letters still opens.
    importCalendarFile(window(), m_bridge, m_theme, QFile::encodeName(path).toStdString());
}

void CalendarScreen::showEvent(QShowEvent *)
{
    // Coming to the calendar puts the keyboard on its grid, so the arrows work at once.
    if (!m_focusTaken) {
        // Set on the first show and tested above, so later shows leave the focus where it is.
        m_focusTaken = true;
        m_grid->setFocus(Qt::OtherFocusReason);
    }
}

void CalendarScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_theme.colors().windowBackground);
}
