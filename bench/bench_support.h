#pragma once

#include "platform/preferences_store.h"
#include "platform/scheduler.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kivora::bench {

// Timers never fire (a benchmark measures the operation, not the save it schedules); hand-offs
// run at once, on whichever thread posts them, which is enough to count completed saves.
class InlineScheduler final : public Scheduler {
public:
    TimerId startOneShot(std::chrono::milliseconds, std::function<void()>) override
    {
        return ++m_lastTimer;
    }
    void cancel(TimerId) override {}
    void post(std::function<void()> callback) override { callback(); }

private:
    TimerId m_lastTimer = 0;
};

// Timers never fire; hand-offs wait, from whichever thread they come, until the benchmark runs
// them on its own thread, so it can time what they cause apart from the wait.
class HeldScheduler final : public Scheduler {
public:
    TimerId startOneShot(std::chrono::milliseconds, std::function<void()>) override
    {
        return ++m_lastTimer;
    }
    void cancel(TimerId) override {}
    void post(std::function<void()> callback) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_posted.push_back(std::move(callback));
        }
        m_arrived.notify_all();
    }
    void waitForPosted()
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait(lock, [this] { return !m_posted.empty(); });
    }
    void runPosted()
    {
        std::deque<std::function<void()>> posted;
        {
            std::lock_guard lock(m_mutex);
            posted.swap(m_posted);
        }
        for (auto &callback : posted)
            callback();
    }

private:
    TimerId m_lastTimer = 0;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_posted;
};

// Holds one document as if stored; writes go nowhere.
class DocumentStore final : public PreferencesStore {
public:
    explicit DocumentStore(std::string document) : m_document(std::move(document)) {}
    void open() override {}
    std::optional<std::string> read(std::string_view) override { return m_document; }
    void write(std::string_view, std::string_view) override {}

private:
    std::string m_document;
};

// Nothing stored: the controller starts with the default workspace, and saves go nowhere.
class NullStore final : public PreferencesStore {
public:
    void open() override {}
    std::optional<std::string> read(std::string_view) override { return std::nullopt; }
    void write(std::string_view, std::string_view) override {}
};

// A fresh private directory under the system's temporary directory, removed with everything
// in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The process's resident memory in bytes (VmRSS of /proc/self/status), or 0 where there is none.
std::size_t residentBytes();
// The highest resident memory since start or since the last resetPeakResident().
std::size_t peakResidentBytes();
// Minor page faults of the process so far: each is a first touch of fresh memory, which costs
// far more on some virtual machines than the copying around it.
long minorPageFaults();
// Starts a new peak; returns false where the kernel does not allow it.
bool resetPeakResident();

} // namespace kivora::bench
