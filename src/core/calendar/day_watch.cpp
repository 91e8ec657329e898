#include "calendar/day_watch.h"

#include "platform/clock.h"

#include <algorithm>

namespace kivora {

DayWatch::DayWatch(const Clock &clock, Scheduler &scheduler, DayChanged dayChanged)
    : m_clock(clock), m_scheduler(scheduler), m_dayChanged(std::move(dayChanged)),
      m_today(kivora::today(clock))
{
    plan();
}

DayWatch::~DayWatch()
{
    if (m_timer)
        m_scheduler.cancel(*m_timer);
}

void DayWatch::check()
{
    m_timer.reset();
    const LocalDate now = kivora::today(m_clock);
    const bool changed = now != m_today;
    m_today = now;
    // Planned before the callback, which may be the last thing its owner does with this watch.
    plan();
    if (changed)
        m_dayChanged(now);
}

void DayWatch::plan()
{
    const std::int64_t untilMidnight = startOf(addDays(m_today, 1)).micros - m_clock.now().micros;
    const std::int64_t longest =
        std::chrono::duration_cast<std::chrono::microseconds>(longestWait).count();
    // Rounded up, so the timer never fires just before midnight.
    const std::chrono::milliseconds wait(
        std::clamp<std::int64_t>((untilMidnight + 999) / 1000, 1, longest / 1000));
    m_timer = m_scheduler.startOneShot(wait, [this] { check(); });
}

} // namespace kivora
