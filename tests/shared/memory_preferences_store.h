#pragma once

// The preferences store of the core's and the app's tests: values in memory, and failures on
// demand. Writes arrive on the storage writer's thread, reads and the switches on the test's.

#include "platform/preferences_store.h"

#include <atomic>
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
        std::lock_guard lock(m_mutex);
        ++m_attempts;
        if (failWrites)
            throw StorageError(failureKind, "/data/kivora.sqlite3", "disk full");
        if (value.size() > maxValue)
            throw StorageError(StorageErrorKind::tooBig, {}, "string or blob too big");
        m_values[std::string(key)] = std::string(value);
        ++m_writes;
    }

    std::size_t maxValueBytes() const override { return maxValue; }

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
    std::map<std::string, std::string> m_values;
    int m_writes = 0;
    int m_attempts = 0;
};

} // namespace kivora::testing
