#include "services/background_writer.h"

#include <utility>

namespace kivora {

BackgroundWriter::BackgroundWriter(PreferencesStore &store)
    : m_store(store), m_thread([this] { run(); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void BackgroundWriter::submit(std::string key, std::string value, Done done)
{
    {
        std::lock_guard lock(m_mutex);
        // A queued document that has not started yet is replaced: the newer one holds it all.
        m_pending.emplace(Write{std::move(key), std::move(value), nullptr});
        m_waiting.push_back(std::move(done));
    }
    m_wake.notify_one();
}

void BackgroundWriter::submit(std::string key, std::shared_ptr<const std::string> value, Done done)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.emplace(Write{std::move(key), {}, std::move(value)});
        m_waiting.push_back(std::move(done));
    }
    m_wake.notify_one();
}

void BackgroundWriter::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_busy; });
}

std::string BackgroundWriter::takeSpareBuffer()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_spare, {});
}

void BackgroundWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return; // stopping with nothing left to write
        Write write = std::move(*m_pending);
        m_pending.reset();
        std::vector<Done> waiting = std::move(m_waiting);
        m_waiting.clear();
        m_busy = true;
        lock.unlock();

        std::optional<StorageError> error;
        try {
            m_store.write(write.key, write.shared ? *write.shared : write.value);
        } catch (const StorageError &e) {
            error = e;
        } catch (const std::exception &e) {
            // A store is expected to throw StorageError only; anything else still has to reach
            // the caller as a failed save.
            error = StorageError(StorageErrorKind::other, {}, e.what());
        }
        for (Done &done : waiting)
            if (done)
                done(error);

        lock.lock();
        // A document larger than this is not kept for the next save: it would double the
        // resident memory of a large workspace for the rest of the run.
        constexpr std::size_t largestSpare = std::size_t(64) << 20;
        write.value.clear();
        if (write.value.capacity() <= largestSpare && !write.shared)
            m_spare = std::move(write.value);
        m_busy = false;
        m_idle.notify_all();
    }
}

} // namespace kivora
