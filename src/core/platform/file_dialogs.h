#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

// A file could not be chosen, read or written.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's open and save dialogs. Each returns the chosen file-system path, or nothing
// when the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::string> saveFile(std::string_view title,
                                                std::string_view suggestedName,
                                                const std::vector<std::string> &extensions) = 0;
    virtual std::optional<std::string> openFile(const std::vector<std::string> &extensions) = 0;
};

} // namespace kivora
