#pragma once

// The preferences store of the core's and the app's tests: values in memory, and failures on
// demand. Writes arrive on the storage writer's thread, reads and the switches on the test's.

#include "platform/preferences_store.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kivora::testing {

class MemoryPreferencesStore final : public PreferencesStore {
public:
    void open() override
    {
        if (failOpen)
            throw StorageError(StorageErrorKind::other, {}, "disk unavailable");
    }
    std::optional<std::string> read(std::string_view key) override
    {
        std::lock_guard lock(m_mutex);
        auto it = m_values.find(std::string(key));
        return it == m_values.end() ? std::nullopt : std::optional(it->second);
    }
    void write(std::string_view key, std::string_view value) override
    {
        std::unique_lock lock(m_mutex);
        ++m_attempts;
        // Held by another program: the write waits for it, as long as it takes, until the
        // store is told to stop waiting.
        m_lockChanged.wait(lock, [this] { return !m_locked || m_stopWaiting; });
        if (m_locked)
            throw StorageError(StorageErrorKind::busy, "/data/kivora.sqlite3",
                               "database is locked");
        if (failWrites)
            throw StorageError(failureKind, "/data/kivora.sqlite3", "disk full");
        if (value.size() > maxValue)
            throw StorageError(StorageErrorKind::tooBig, {}, "string or blob too big");
        m_values[std::string(key)] = std::string(value);
        ++m_writes;
    }

    std::size_t maxValueBytes() const override { return maxValue; }
    void stopWaiting() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopWaiting = true;
        }
        m_lockChanged.notify_all();
    }

    // Another program takes or leaves the database.
    void setLocked(bool locked)
    {
        {
            std::lock_guard lock(m_mutex);
            m_locked = locked;
        }
        m_lockChanged.notify_all();
    }

    std::optional<std::string> value(const std::string &key) { return read(key); }
    void setValue(const std::string &key, std::string value)
    {
        std::lock_guard lock(m_mutex);
        m_values[key] = std::move(value);
    }
    int writes()
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    // Writes tried, failed ones included.
    int attempts()
    {
        std::lock_guard lock(m_mutex);
        return m_attempts;
    }

    // open() fails as a store that cannot be opened would; write() as on a full disk.
    std::atomic<bool> failOpen = false;
    std::atomic<bool> failWrites = false;
    std::atomic<StorageErrorKind> failureKind = StorageErrorKind::diskFull;
    // The largest value the store takes, lowered to meet a too large workspace without one.
    std::atomic<std::size_t> maxValue = maxDocumentBytes;

private:
    std::mutex m_mutex;
    std::condition_variable m_lockChanged;
    bool m_locked = false;
    bool m_stopWaiting = false;
    std::map<std::string, std::string> m_values;
    int m_writes = 0;
    int m_attempts = 0;
};

} // namespace kivora::testing
