#pragma once

#include "calendar/calendar_dates.h"
#include "platform/scheduler.h"

#include <chrono>
#include <functional>
#include <optional>

namespace kivora {

class Clock;

// Tells when the local date changes while the program runs, through the injected clock and
// scheduler, so a calendar left open overnight moves its "today" at midnight.
class DayWatch {
public:
    using DayChanged = std::function<void(LocalDate today)>;
    // The timer counts the time the machine runs, not the wall clock: after a suspend, or when
    // the clock is set, it would be late by that much. Waiting no longer than this bounds how
    // long the calendar may show the wrong day.
    static constexpr std::chrono::minutes longestWait{1};

    DayWatch(const Clock &clock, Scheduler &scheduler, DayChanged dayChanged);
    ~DayWatch();
    DayWatch(const DayWatch &) = delete;
    DayWatch &operator=(const DayWatch &) = delete;

    LocalDate today() const { return m_today; }

private:
    void check();
    void plan();

    const Clock &m_clock;
    Scheduler &m_scheduler;
    DayChanged m_dayChanged;
    LocalDate m_today;
    std::optional<Scheduler::TimerId> m_timer;
};

} // namespace kivora
