#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

class FileDialogs;

// Asks for a place with the save dialog ("Kivora 데이터 내보내기", .json only) and writes
// `content` there. Without a dialog service the file goes to the home folder (USERPROFILE, then
// HOME, then the temporary folder). Returns the path written, or nothing when the user
// cancelled. The file is replaced atomically: a failed write leaves the old file whole.
// Throws FileError.
std::optional<std::string> saveJsonFile(FileDialogs *dialogs, std::string_view fileName,
                                        std::string_view content);
// The same for a file of any of the formats: the save dialog titled `title`, offering
// `extensions`.
std::optional<std::string> saveTextFile(FileDialogs *dialogs, std::string_view title,
                                        std::string_view fileName,
                                        const std::vector<std::string> &extensions,
                                        std::string_view content);

// The whole content of the file at `path`. A file larger than maxDocumentBytes is refused
// (FileError with EFBIG) before it is read, and so is a stream (a pipe) once it has given that
// much; content with a zero byte, which no text has, is refused where it appears (EILSEQ).
// Throws FileError.
std::string readTextFile(const std::string &path);
// The same for an open descriptor, which stays open; `name` is what errors call it.
std::string readTextFile(int fd, const std::string &name);

// Writes `content` to `path` through a temporary file beside it and a rename.
void writeFileAtomically(const std::string &path, std::string_view content);
// The same without waiting for the disk: for one of many files of an export, which is a copy
// the user can make again, where a wait per file would make a folder of 2,000 pages take
// seconds.
void writeExportedFile(const std::string &path, std::string_view content);

} // namespace kivora
