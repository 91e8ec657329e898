#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivora {

// The largest workspace document the app reads or stores: SQLite's limit on one value
// (SQLITE_MAX_LENGTH, 10^9 bytes). A larger file is refused before it is read whole, and a
// workspace that would not fit is refused before it replaces the one that does.
inline constexpr std::size_t maxDocumentBytes = 1'000'000'000;

// What went wrong with the store, as far as the user can do something about it.
enum class StorageErrorKind {
    busy,            // another program holds the database locked
    diskFull,        // no space left (or the quota is used up)
    noPermission,    // not allowed to read or write it, or it is read-only
    missing,         // the file or its folder is gone
    notADatabase,    // the file is damaged or no database at all
    tooBig,          // the value is larger than the store can hold
    unexpectedTable, // the database is not laid out as the app expects
    other,
};

// The store itself failed (could not be opened, read or written). `path()` is the store's file
// where there is one; `detail()` says what happened in English, for logs.
class StorageError : public std::runtime_error {
public:
    StorageError(StorageErrorKind kind, std::string path, std::string detail);

    StorageErrorKind kind() const { return m_kind; }
    const std::string &path() const { return m_path; }
    const std::string &detail() const { return m_detail; }

private:
    StorageErrorKind m_kind;
    std::string m_path;
    std::string m_detail;
};

// A key-value store that keeps text values across runs. `open` is called once before use;
// the start-up read happens on a worker thread before the window needs it, writes on the
// storage writer's thread; never two at once.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual void open() = 0;
    virtual std::optional<std::string> read(std::string_view key) = 0;
    // Replaces the value atomically: after a crash the old or the new value is there, whole.
    virtual void write(std::string_view key, std::string_view value) = 0;
    // The largest value write() accepts.
    virtual std::size_t maxValueBytes() const { return maxDocumentBytes; }
    // From any thread: from now on a write that finds the store held by another program fails
    // at once instead of waiting for it, a write already waiting included. For a program that
    // must end soon and keeps its work elsewhere.
    virtual void stopWaiting() {}
};

} // namespace kivora
