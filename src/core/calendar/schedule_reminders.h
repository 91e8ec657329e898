#pragma once

#include "calendar/month_grid.h"
#include "models/timestamp.h"
#include "platform/scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivora {

class Clock;

// One reminder of one schedule, due `minutesBefore` its start.
struct DueReminder {
    std::string dateKey;
    std::string scheduleId;
    std::string title;
    TimeOfDay start;
    std::int64_t minutesBefore = 0;
    Timestamp at;
};

// Reminders further ahead of their schedule than this are not kept: a day's list is only read
// while the day is this close, so a change of schedules reads a week of days, not the table.
inline constexpr int reminderLookAheadDays = 7;

// The reminders due in (after, until], earliest first, ties in stored order. Schedules without a
// start time, with a time of day that does not exist, and offsets below zero or beyond the
// look-ahead remind of nothing.
std::vector<DueReminder> remindersDue(const ScheduleTable &table, Timestamp after, Timestamp until);

// What a reminder says under the schedule's title: "10:00 시작 · 10분 전".
std::string reminderText(const DueReminder &reminder);

// Acts on the reminders of the workspace's schedules while the program runs: each reminder is
// handed to `notify` once, at its time, through the injected clock and scheduler. Reminders due
// before it was made (while the program was closed) are never handed out late.
class ScheduleReminders {
public:
    using Notify = std::function<void(const DueReminder &)>;
    // Even with nothing due, the table is read again this often, so days coming into the
    // look-ahead are seen.
    static constexpr std::chrono::hours longestWait{1};

    // `table` is the live table of the workspace; it must outlive this object.
    ScheduleReminders(const ScheduleTable &table, const Clock &clock, Scheduler &scheduler,
                      Notify notify);
    ~ScheduleReminders();
    ScheduleReminders(const ScheduleReminders &) = delete;
    ScheduleReminders &operator=(const ScheduleReminders &) = delete;

    // The table changed. A schedule added with a reminder time already past is not reminded of.
    void schedulesChanged();
    // When the next reminder is due, if one is due before the longest wait is over.
    const std::optional<Timestamp> &nextDue() const { return m_nextDue; }

private:
    // Hands out what fell due since the last look, then waits for the next.
    void check();
    void plan();

    const ScheduleTable &m_table;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    Notify m_notify;
    Timestamp m_checkedUntil;
    std::optional<Timestamp> m_nextDue;
    std::optional<Scheduler::TimerId> m_timer;
};

} // namespace kivora
