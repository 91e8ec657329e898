#pragma once

#include "platform/preferences_store.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

struct sqlite3;

namespace kivora {

// The preferences store on disk: one SQLite database with one key/value table. Every write is
// one transaction, so a crash leaves the old value or the new one, never half of either. The
// file (and its journal) are readable by the owner only.
class SqlitePreferencesStore final : public PreferencesStore {
public:
    // Called with the buffer a stored value is about to be read into, before any of it is
    // written: the host may ask the system to back a large one with large pages.
    using PrepareBuffer = std::function<void(void *data, std::size_t size)>;

    explicit SqlitePreferencesStore(std::filesystem::path file,
                                    PrepareBuffer prepareReadBuffer = {});
    ~SqlitePreferencesStore() override;
    SqlitePreferencesStore(const SqlitePreferencesStore &) = delete;
    SqlitePreferencesStore &operator=(const SqlitePreferencesStore &) = delete;

    void open() override;
    std::optional<std::string> read(std::string_view key) override;
    void write(std::string_view key, std::string_view value) override;

    const std::filesystem::path &file() const { return m_file; }

private:
    [[noreturn]] void fail(const char *what);
    void exec(const char *sql);
    std::string readValue(std::int64_t rowid);

    std::filesystem::path m_file;
    PrepareBuffer m_prepareReadBuffer;
    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
};

} // namespace kivora
