#pragma once

// Fakes for the controller's outside world: a clock and a scheduler that tests step by hand,
// and a preferences store in memory.

#include "platform/clock.h"
#include "platform/scheduler.h"
#include "shared/memory_preferences_store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kivora::testing {

class FakeClock final : public Clock {
public:
    // 2025-03-07T09:05:02.123 local time.
    explicit FakeClock(Timestamp start = fromFields({2025, 3, 7, 9, 5, 2, 123000})) : m_now(start)
    {
    }
    Timestamp now() const override { return m_now; }
    // The fake's local time doubles as UTC: only differences between ids matter to tests.
    std::int64_t epochMicros() const override { return m_now.micros; }
    void set(Timestamp t) { m_now = t; }
    void advance(std::chrono::microseconds d) { m_now.micros += d.count(); }

private:
    Timestamp m_now;
};

// Timers fire only when the test advances time; the clock moves with them.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(FakeClock &clock) : m_clock(clock) {}

    TimerId startOneShot(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        m_timers.push_back({m_nextId, m_elapsed + delay, std::move(callback)});
        return m_nextId++;
    }
    void cancel(TimerId id) override
    {
        std::erase_if(m_timers, [id](const Timer &t) { return t.id == id; });
    }
    void post(std::function<void()> callback) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_posted.push_back(std::move(callback));
        }
        m_postedChanged.notify_all();
    }

    // Moves time forward, firing due timers in order.
    void advance(std::chrono::milliseconds d)
    {
        const auto end = m_elapsed + d;
        for (;;) {
            auto due =
                std::min_element(m_timers.begin(), m_timers.end(),
                                 [](const Timer &a, const Timer &b) { return a.due < b.due; });
            if (due == m_timers.end() || due->due > end)
                break;
            m_clock.advance(due->due - m_elapsed);
            m_elapsed = due->due;
            Timer timer = std::move(*due);
            m_timers.erase(due);
            timer.callback();
        }
        m_clock.advance(end - m_elapsed);
        m_elapsed = end;
    }

    std::size_t pendingTimers() const { return m_timers.size(); }

    // Waits (up to five seconds) until `count` callbacks were posted from any thread, then
    // runs everything posted so far. Returns how many ran.
    std::size_t runPosted(std::size_t count = 1)
    {
        std::deque<std::function<void()>> ready;
        {
            std::unique_lock lock(m_mutex);
            m_postedChanged.wait_for(lock, std::chrono::seconds(5),
                                     [&] { return m_posted.size() >= count; });
            ready.swap(m_posted);
        }
        for (auto &callback : ready)
            callback();
        return ready.size();
    }

private:
    struct Timer {
        TimerId id;
        std::chrono::milliseconds due;
        std::function<void()> callback;
    };
    FakeClock &m_clock;
    std::vector<Timer> m_timers;
    std::chrono::milliseconds m_elapsed{0};
    TimerId m_nextId = 1;
    std::mutex m_mutex;
    std::condition_variable m_postedChanged;
    std::deque<std::function<void()>> m_posted;
};

} // namespace kivora::testing
