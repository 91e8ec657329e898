#pragma once

#include "platform/scheduler.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kivora {

// How much of the processor a task may take from the window: `lowest` for work no one waits
// for (filling a cache), which must never take time from starting or from typing.
enum class TaskPriority { normal, lowest };

namespace detail {
// Lowers the calling thread's priority to the least the system gives.
void lowerThisThreadsPriority();
} // namespace detail

// Work on a thread of its own whose outcome comes back on the UI thread, through the injected
// scheduler: the one way the program works off the UI thread, so a test drives every
// hand-back with its manual scheduler. What `work` gives, or what it throws, goes to `done` as
// a posted callback, unless the task was waited for or dropped first. Without a `done`, nothing
// is posted: the owner takes the outcome when it needs it (finishNow, then its own state).
//
// Dropping a task waits for its thread, so the work never outlives what it reads from, and its
// `done` is not told.
template <class Result> class Task {
public:
    using Done = std::function<void(std::optional<Result> result, std::exception_ptr error)>;

    Task(Scheduler &scheduler, std::function<Result()> work, Done done,
         TaskPriority priority = TaskPriority::normal)
        : m_state(std::make_shared<State>())
    {
        const bool handsBack = static_cast<bool>(done);
        m_state->done = std::move(done);
        m_thread =
            std::thread([state = m_state, &scheduler, work = std::move(work), priority, handsBack] {
                if (priority == TaskPriority::lowest)
                    detail::lowerThisThreadsPriority();
                std::optional<Result> result;
                std::exception_ptr error;
                try {
                    result.emplace(work());
                } catch (...) {
                    error = std::current_exception();
                }
                {
                    std::lock_guard lock(state->mutex);
                    state->result = std::move(result);
                    state->error = error;
                    state->finished = true;
                }
                state->finishedChanged.notify_all();
                if (handsBack)
                    scheduler.post([state] { state->handBack(); });
            });
    }
    ~Task()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->claimed = true; // a hand-back still queued finds nothing to tell
        }
        // Dropped by its own hand-back, run on the worker by a scheduler that runs hand-backs
        // where they are posted: the thread has nothing left to do but end.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;

    // Whether the work finished within `budget` of the caller's time (its outcome may not have
    // been handed back yet): for the few who must choose what to show while they wait.
    bool waitFor(std::chrono::milliseconds budget) const
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->finishedChanged.wait_for(lock, budget,
                                                 [this] { return m_state->finished; });
    }
    // Waits for the work and tells `done` at once, for one who needs the outcome now; the
    // hand-back that comes later then tells nothing. Nothing when it was told already.
    void finishNow()
    {
        // Held here: `done` may drop the task, and the state with it.
        const std::shared_ptr<State> state = m_state;
        {
            std::unique_lock lock(state->mutex);
            state->finishedChanged.wait(lock, [&state] { return state->finished; });
        }
        state->handBack();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable finishedChanged;
        std::optional<Result> result;
        std::exception_ptr error;
        bool finished = false;
        bool claimed = false;
        Done done;

        // On the UI thread: tells `done` once, unless the task was dropped.
        void handBack()
        {
            std::optional<Result> taken;
            std::exception_ptr thrown;
            Done told;
            {
                std::lock_guard lock(mutex);
                if (claimed || !finished)
                    return;
                claimed = true;
                taken = std::move(result);
                thrown = error;
                told = std::move(done);
            }
            if (told)
                told(std::move(taken), thrown);
        }
    };

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace kivora
