#include "services/file_io.h"

#include "platform/file_dialogs.h"
#include "platform/preferences_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

namespace {

// Through a temporary file beside `path` and a rename, so a failed write leaves the old file
// whole; `durable` waits for the disk first.
void writeThroughTemporary(const std::string &path, std::string_view content, bool durable)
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
    if ((durable && ::fsync(fd) != 0) || ::close(fd) != 0 ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        fail(FileOperation::write, path);
    }
}

} // namespace

void writeFileAtomically(const std::string &path, std::string_view content)
{
    writeThroughTemporary(path, content, true);
}

void writeExportedFile(const std::string &path, std::string_view content)
{
    writeThroughTemporary(path, content, false);
}

std::optional<std::string> saveJsonFile(FileDialogs *dialogs, std::string_view fileName,
                                        std::string_view content)
{
    return saveTextFile(dialogs, "Kivora 데이터 내보내기", fileName, jsonOnly, content);
}

std::optional<std::string> saveTextFile(FileDialogs *dialogs, std::string_view title,
                                        std::string_view fileName,
                                        const std::vector<std::string> &extensions,
                                        std::string_view content)
{
    const std::optional<std::string> path =
        dialogs ? dialogs->saveFile(title, fileName, extensions)
                : std::optional(homeFolder() + "/" + std::string(fileName));
    if (!path)
        return std::nullopt;
    writeFileAtomically(*path, content);
    return path;
}

std::string readTextFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(FileOperation::read, path);
    try {
        std::string text = readTextFile(fd, path);
        ::close(fd);
        return text;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

std::string readTextFile(int fd, const std::string &name)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(FileOperation::read, name);
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        fail(FileOperation::read, name);
    }
    const bool regular = S_ISREG(st.st_mode);
    if (regular && std::size_t(st.st_size) > maxDocumentBytes) {
        errno = EFBIG;
        fail(FileOperation::read, name);
    }
    std::string text;
    // The byte past the size is room for the read that finds the end: a read that grew the
    // buffer then would copy the whole file and hold twice its size.
    if (regular)
        text.reserve(std::size_t(st.st_size) + 1);
    // One byte past the limit tells a stream that is too long from one that just fits.
    constexpr std::size_t chunk = 1 << 20;
    for (;;) {
        const std::size_t at = text.size();
        const std::size_t room = text.capacity() > at ? text.capacity() - at : chunk;
        const std::size_t want = std::min({chunk, room, maxDocumentBytes + 1 - at});
        text.resize(at + want);
        const ssize_t n = ::read(fd, text.data() + at, want);
        if (n < 0 && errno == EINTR) {
            text.resize(at);
            continue;
        }
        if (n < 0)
            fail(FileOperation::read, name);
        text.resize(at + std::size_t(n));
        if (n == 0)
            return text;
        // No text holds a zero byte: a device such as /dev/zero is refused at once instead of
        // after the limit's worth of zeros.
        if (std::memchr(text.data() + at, '\0', std::size_t(n))) {
            errno = EILSEQ;
            fail(FileOperation::read, name);
        }
        if (text.size() > maxDocumentBytes) {
            errno = EFBIG;
            fail(FileOperation::read, name);
        }
    }
}

} // namespace kivora
