// The calendar over a workspace of 10,000 schedules spread over two years around today (titles
// mixing Hangul, English and emoji, every colour, some with times and reminders): opening the
// calendar from a page up to its first painted frame, a change of month with its frame, and a
// schedule added in the day's dialog (the dialog's list, the grid's re-sync and the frame).
// Runs on the offscreen platform: QT_QPA_PLATFORM=offscreen kivora_calendar_bench

#include "calendar/calendar_dates.h"
#include "gui_frame.h"
#include "live_controller.h"
#include "sample_text.h"
#include "screens/calendar_screen.h"
#include "screens/main_screen.h"
#include "widgets/calendar/schedule_dialog.h"
#include "json/reader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;

constexpr int scheduleCount = 10'000;
constexpr int spreadDays = 730;
// A dialog takes this many additions before the next day's opens, so its list stays the size
// of a busy day's.
constexpr std::size_t additionsPerDialog = 10;

// The main screen, 1280 × 800, beside the sidebar, over the generated schedules.
struct GeneratedCalendar : LiveController {
    MainScreen screen{bridge, theme};
    std::string page;
    QImage image{QSize(1280, 800), QImage::Format_ARGB32_Premultiplied};

    GeneratedCalendar()
    {
        provider.initialize();
        page = provider.currentPageId().value_or("");
        Random random(18);
        const LocalDate first = addDays(today(clock), -spreadDays / 2);
        for (int i = 0; i < scheduleCount; ++i) {
            CalendarSchedule s;
            s.id = std::to_string(1'700'000'000'000 + i);
            s.title = titleText(random);
            s.colorIndex = std::int64_t(random.below(5));
            if (random.chance(0.6)) {
                s.startTime = TimeOfDay{int(random.below(24)), int(random.below(4)) * 15};
                if (random.chance(0.5))
                    s.endTime = TimeOfDay{int(random.below(24)), 0};
                if (random.chance(0.5))
                    s.reminderMinutes = {10, 60};
            }
            const LocalDate day = addDays(first, int(random.below(spreadDays)));
            provider.addCalendarSchedule(_dateKey(day), s);
        }
        screen.resize(image.size());
        showExposed(screen);
        frame();
    }

    void showPage()
    {
        provider.navigateToPage(page);
        frame();
        frame();
    }
    void showCalendar()
    {
        provider.navigateToCalendar();
        frame();
    }
    CalendarScreen &calendar() const
    {
        CalendarScreen *calendar = screen.calendar();
        if (!calendar) {
            std::fprintf(stderr, "the calendar is not shown\n");
            std::exit(1);
        }
        return *calendar;
    }
    void render() { screen.render(&image); }
};

void openCalendar(benchmark::State &state, GeneratedCalendar &c)
{
    for (auto _ : state) {
        state.PauseTiming();
        c.showPage();
        state.ResumeTiming();
        c.showCalendar();
        c.render();
    }
    state.counters["schedules"] = scheduleCount;
}

// The next month's arrow, then the previous month's, each with its frame: per change.
void changeMonth(benchmark::State &state, GeneratedCalendar &c)
{
    c.showCalendar();
    auto *next = c.calendar().findChild<QAbstractButton *>("calendarNextMonth");
    auto *previous = c.calendar().findChild<QAbstractButton *>("calendarPreviousMonth");
    bool forward = true;
    for (auto _ : state) {
        (forward ? next : previous)->click();
        frame();
        c.render();
        forward = !forward;
    }
}

// A title typed into the day's dialog and Enter: the schedule stored, the dialog's list and the
// grid re-synced, and the frame. Every few additions the next day's dialog opens, untimed.
void addSchedule(benchmark::State &state, GeneratedCalendar &c)
{
    c.showCalendar();
    LocalDate day = firstOfMonth(today(c.clock));
    ScheduleDialog *dialog = nullptr;
    QLineEdit *title = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (!dialog || dialog->schedules().size() >= additionsPerDialog) {
            if (dialog)
                dialog->reject();
            frame();
            day = addDays(day, 1);
            c.calendar()._showScheduleModal(day);
            dialog = c.calendar().scheduleDialog();
            title = dialog->findChild<QLineEdit *>("scheduleTitleField");
            frame();
        }
        title->setText(QStringLiteral("주간 회의 weekly sync"));
        state.ResumeTiming();
        press(title, Qt::Key_Return);
        frame();
        c.render();
    }
    if (dialog)
        dialog->reject();
    frame();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        GeneratedCalendar calendar;
        benchmark::RegisterBenchmark("BM_OpenCalendar/10000", [&calendar](benchmark::State &state) {
            openCalendar(state, calendar);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ChangeMonth/10000", [&calendar](benchmark::State &state) {
            changeMonth(state, calendar);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_AddSchedule/10000", [&calendar](benchmark::State &state) {
            addSchedule(state, calendar);
        })->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } // before the application goes
    return 0;
}
