#pragma once

#include "platform/preferences_store.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kivora {

// Applies preference writes on one thread of its own, in order, so the UI thread never waits
// for the disk. Writes that queue up while one is running are folded into the newest (each
// writes the whole document), and every waiting caller hears the outcome.
class BackgroundWriter {
public:
    using Done = std::function<void(std::optional<StorageError> error)>;

    explicit BackgroundWriter(PreferencesStore &store);
    // Finishes every queued write before returning.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter &) = delete;
    BackgroundWriter &operator=(const BackgroundWriter &) = delete;

    // `done` runs on the writer's thread after the write.
    void submit(std::string key, std::string value, Done done);
    // The same for a value shared with its owner, who must not change it.
    void submit(std::string key, std::shared_ptr<const std::string> value, Done done);
    void waitUntilIdle();
    // The buffer of the last finished write, emptied, for the next document: reusing it spares
    // the memory system a fresh allocation of the whole document on every save. Only buffers
    // of a moderate size are kept.
    std::string takeSpareBuffer();

private:
    void run();

    PreferencesStore &m_store;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    struct Write {
        std::string key;
        std::string value;                         // owned, its buffer reused after
        std::shared_ptr<const std::string> shared; // or shared, when set
    };
    std::optional<Write> m_pending;
    std::vector<Done> m_waiting;
    std::string m_spare;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace kivora
