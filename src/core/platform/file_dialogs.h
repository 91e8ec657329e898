#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

enum class FileOperation { read, write };

// A file could not be read or written: what was tried, on which path, and the system's error
// number (errno). `what()` says it in English, for logs and the command line.
class FileError : public std::runtime_error {
public:
    FileError(FileOperation operation, std::string path, int errorNumber);

    FileOperation operation() const { return m_operation; }
    const std::string &path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }

private:
    FileOperation m_operation;
    std::string m_path;
    int m_errorNumber;
};

// The platform's open, save and folder dialogs. Each returns the chosen file-system path, or
// nothing when the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::string> saveFile(std::string_view title,
                                                std::string_view suggestedName,
                                                const std::vector<std::string> &extensions) = 0;
    virtual std::optional<std::string> openFile(const std::vector<std::string> &extensions) = 0;
    // A folder to write into, which may be new or hold files already.
    virtual std::optional<std::string> chooseFolder(std::string_view title) = 0;
};

} // namespace kivora
