#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivora {

// The store itself failed (could not be opened, read or written).
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key-value store that keeps text values across runs. `open` is called once before use;
// reads happen on the UI thread, writes on the storage writer's thread, never at once.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual void open() = 0;
    virtual std::optional<std::string> read(std::string_view key) = 0;
    // Replaces the value atomically: after a crash the old or the new value is there, whole.
    virtual void write(std::string_view key, std::string_view value) = 0;
};

} // namespace kivora
