#include "services/file_io.h"

#include "platform/file_dialogs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivora {

namespace {

const std::vector<std::string> jsonOnly = {"json"};

[[noreturn]] void fail(FileOperation operation, const std::string &path)
{
    throw FileError(operation, path, errno);
}

std::string homeFolder()
{
    for (const char *name : {"USERPROFILE", "HOME"})
        if (const char *value = std::getenv(name); value && *value)
            return value;
    return std::filesystem::temp_directory_path().string();
}

} // namespace

void writeFileAtomically(const std::string &path, std::string_view content)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail(FileOperation::write, path);
    // mkstemp makes the file private; an exported file gets the user's usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = error;
            fail(FileOperation::write, path);
        }
        written += std::size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        fail(FileOperation::write, path);
    }
}

std::optional<std::string> saveJsonFile(FileDialogs *dialogs, std::string_view fileName,
                                        std::string_view content)
{
    const std::optional<std::string> path =
        dialogs ? dialogs->saveFile("Kivora 데이터 내보내기", fileName, jsonOnly)
                : std::optional(homeFolder() + "/" + std::string(fileName));
    if (!path)
        return std::nullopt;
    writeFileAtomically(*path, content);
    return path;
}

std::optional<std::string> pickAndReadJsonFile(FileDialogs *dialogs)
{
    if (!dialogs)
        return std::nullopt;
    const std::optional<std::string> path = dialogs->openFile(jsonOnly);
    if (!path)
        return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        fail(FileOperation::read, *path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        fail(FileOperation::read, *path);
    return std::move(text).str();
}

} // namespace kivora
