/*
 * Composes the message of file and storage errors once, at construction, and keeps the parts it
 * came from as separate members.
 */
#include "platform/file_dialogs.h"
#include "platform/preferences_store.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace kivora {

namespace {

std::string fileErrorText(FileOperation operation, const std::string &path, int errorNumber)
{
    const std::string lead =
        std::string(operation == FileOperation::read ? "cannot read " : "cannot write ") + path;
    // Reading, these two come from the app's own checks, not from the system.
    if (operation == FileOperation::read && errorNumber == EFBIG)
        return lead + ": larger than " + std::to_string(maxDocumentBytes) +
               " bytes, the largest workspace Kivora reads";
    if (operation == FileOperation::read && errorNumber == EILSEQ)
        return lead + ": not a text file (it holds a zero byte)";
    return lead + ": " + std::strerror(errorNumber);
}

} // namespace

// The base class is initialised before the members, so the message is built from path before path
// is moved into m_path.
FileError::FileError(FileOperation operation, std::string path, int errorNumber)
    : std::runtime_error(fileErrorText(operation, path, errorNumber)), m_operation(operation),
      m_path(std::move(path)), m_errorNumber(errorNumber)
{
}

// With an empty path the message is the detail alone; otherwise "a.db" and "locked" give "a.db:
// locked".
StorageError::StorageError(StorageErrorKind kind, std::string path, std::string detail)
    : std::runtime_error(path.empty() ? detail : path + ": " + detail), m_kind(kind),
      m_path(std::move(path)), m_detail(std::move(detail))
{
}

} // namespace kivora
