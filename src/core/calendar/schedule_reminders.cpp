#include "calendar/schedule_reminders.h"

#include "platform/clock.h"

#include <algorithm>

namespace kivora {

namespace {

constexpr std::int64_t minuteMicros = 60'000'000;
constexpr std::int64_t dayMicros = 24 * 60 * minuteMicros;

bool isTimeOfDay(TimeOfDay t)
{
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60;
}

} // namespace

std::vector<DueReminder> remindersDue(const ScheduleTable &table, Timestamp after, Timestamp until)
{
    std::vector<DueReminder> due;
    if (until <= after)
        return due;
    constexpr std::int64_t longestLead = reminderLookAheadDays * 24 * 60;
    // A reminder is never after its schedule's start, so schedules of days before `after`
    // have nothing left to say.
    const Timestamp lastStart{until.micros + longestLead * minuteMicros};
    for (Timestamp dayStart = startOf(dateOf(after)); dayStart <= lastStart;
         dayStart.micros += dayMicros) {
        const LocalDate day = dateOf(dayStart);
        const std::string key = _dateKey(day);
        const std::vector<json::RawText> *entries = table.find(key);
        if (!entries)
            continue;
        for (const CalendarSchedule &s : readSchedules(*entries)) {
            if (!s.startTime || !isTimeOfDay(*s.startTime))
                continue;
            const Timestamp start = startOf(day, *s.startTime);
            // An imported file may repeat an offset; the reminder is still one.
            std::vector<std::int64_t> offsets = s.reminderMinutes;
            std::sort(offsets.begin(), offsets.end());
            offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
            for (std::int64_t minutes : offsets) {
                if (minutes < 0 || minutes > longestLead)
                    continue;
                const Timestamp at{start.micros - minutes * minuteMicros};
                if (at > after && at <= until)
                    due.push_back({key, s.id, s.title, *s.startTime, minutes, at});
            }
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const DueReminder &a, const DueReminder &b) { return a.at < b.at; });
    return due;
}

std::string reminderText(const DueReminder &reminder)
{
    const std::int64_t m = reminder.minutesBefore;
    std::string lead;
    for (const ReminderChoice &choice : reminderChoices)
        if (choice.minutes == m)
            lead = std::string(choice.label);
    // Offsets the form does not offer come only from imported files; they still read naturally.
    if (lead.empty()) {
        if (m == 0)
            lead = "지금";
        else if (m % 1440 == 0)
            lead = std::to_string(m / 1440) + "일 전";
        else if (m % 60 == 0)
            lead = std::to_string(m / 60) + "시간 전";
        else
            lead = std::to_string(m) + "분 전";
    }
    std::string text = _formatTime(reminder.start);
    text.append(" 시작 · ").append(lead);
    return text;
}

ScheduleReminders::ScheduleReminders(const ScheduleTable &table, const Clock &clock,
                                     Scheduler &scheduler, Notify notify)
    : m_table(table), m_clock(clock), m_scheduler(scheduler), m_notify(std::move(notify)),
      m_checkedUntil(clock.now())
{
    plan();
}

ScheduleReminders::~ScheduleReminders()
{
    if (m_timer)
        m_scheduler.cancel(*m_timer);
}

void ScheduleReminders::schedulesChanged()
{
    // A reminder whose timer is about to fire still fires; anything else in the past was not
    // planned with the table as it was, and is not reminded of late.
    if (m_nextDue && *m_nextDue <= m_clock.now())
        check();
    else {
        m_checkedUntil = std::max(m_checkedUntil, m_clock.now());
        plan();
    }
}

void ScheduleReminders::check()
{
    const Timestamp now = m_clock.now();
    if (now > m_checkedUntil) {
        const std::vector<DueReminder> due = remindersDue(m_table, m_checkedUntil, now);
        m_checkedUntil = now;
        for (const DueReminder &reminder : due)
            m_notify(reminder);
    }
    plan();
}

void ScheduleReminders::plan()
{
    if (m_timer)
        m_scheduler.cancel(*m_timer);
    m_timer.reset();
    const Timestamp now = std::max(m_checkedUntil, m_clock.now());
    const std::int64_t longest =
        std::chrono::duration_cast<std::chrono::microseconds>(longestWait).count();
    const std::vector<DueReminder> due =
        remindersDue(m_table, now, Timestamp{now.micros + longest});
    m_nextDue = due.empty() ? std::nullopt : std::optional<Timestamp>(due.front().at);
    const std::int64_t waitMicros = m_nextDue ? m_nextDue->micros - now.micros : longest;
    // Rounded up, so the timer never fires before the reminder is due.
    const std::chrono::milliseconds wait((waitMicros + 999) / 1000);
    m_timer = m_scheduler.startOneShot(wait, [this] {
        m_timer.reset();
        check();
    });
}

} // namespace kivora
