#include "platform/file_dialogs.h"
#include "platform/preferences_store.h"

#include <cstring>

namespace kivora {

namespace {

std::string fileErrorText(FileOperation operation, const std::string &path, int errorNumber)
{
    return std::string(operation == FileOperation::read ? "cannot read " : "cannot write ") + path +
           ": " + std::strerror(errorNumber);
}

} // namespace

FileError::FileError(FileOperation operation, std::string path, int errorNumber)
    : std::runtime_error(fileErrorText(operation, path, errorNumber)), m_operation(operation),
      m_path(std::move(path)), m_errorNumber(errorNumber)
{
}

StorageError::StorageError(StorageErrorKind kind, std::string path, std::string detail)
    : std::runtime_error(path.empty() ? detail : path + ": " + detail), m_kind(kind),
      m_path(std::move(path)), m_detail(std::move(detail))
{
}

} // namespace kivora
