#include "utils/error_text.h"

#include "calendar/ics.h"
#include "erd/sql_generator.h"
#include "platform/file_dialogs.h"
#include "platform/preferences_store.h"
#include "providers/workspace_error.h"
#include "utils/text.h"
#include "json/format_error.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

using kivora::FileError;
using kivora::StorageError;
using kivora::StorageErrorKind;
using kivora::json::FormatError;
using kivora::json::FormatErrorKind;

QString withPath(const QString &sentence, const std::string &path)
{
    return path.empty() ? sentence : QStringLiteral("%1: %2").arg(sentence, toQString(path));
}

// The largest workspace, as the messages name it: "1GB".
QString sizeText()
{
    return QStringLiteral("%1GB").arg(double(kivora::maxDocumentBytes) / 1e9);
}

// The system's reason, in Korean where it is one a user meets with files.
QString systemReason(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return QStringLiteral("권한이 없습니다");
    case ENOENT:
        return QStringLiteral("파일이나 폴더가 없습니다");
    case ENOTDIR:
        return QStringLiteral("폴더가 없습니다");
    case EISDIR:
        return QStringLiteral("파일이 아닌 폴더입니다");
    case ENOSPC:
        return QStringLiteral("디스크 공간이 부족합니다");
    case EDQUOT:
        return QStringLiteral("디스크 할당량을 넘었습니다");
    case EROFS:
        return QStringLiteral("읽기 전용 위치입니다");
    case ENAMETOOLONG:
        return QStringLiteral("파일 이름이 너무 깁니다");
    case EIO:
        return QStringLiteral("입출력 오류가 났습니다");
    case EFBIG:
        return QStringLiteral("파일이 너무 큽니다");
    case EILSEQ:
        return QStringLiteral("텍스트 파일이 아닙니다");
    default:
        return QString::fromUtf8(std::strerror(errorNumber));
    }
}

// "파일을 쓸 수 없습니다: /path (권한이 없습니다)".
QString fileText(const FileError &error)
{
    const QString lead = error.operation() == kivora::FileOperation::read
                             ? QStringLiteral("파일을 읽을 수 없습니다")
                             : QStringLiteral("파일을 쓸 수 없습니다");
    // Reading, "too large" is the app's own limit, which the user may want to know.
    const QString reason =
        error.operation() == kivora::FileOperation::read && error.errorNumber() == EFBIG
            ? QStringLiteral("%1보다 큰 파일은 읽지 않습니다").arg(sizeText())
            : systemReason(error.errorNumber());
    return QStringLiteral("%1 (%2)").arg(withPath(lead, error.path()), reason);
}

// What is wrong with the data, then where: the path names the value for anyone who opens the
// file to mend it.
QString formatText(const FormatError &error)
{
    const std::string &path = error.path();
    QString what;
    switch (error.kind()) {
    case FormatErrorKind::notJson:
        what = QStringLiteral("JSON 형식이 아닙니다");
        break;
    case FormatErrorKind::tooDeep:
        what = QStringLiteral("값이 너무 깊이 중첩되어 있습니다");
        break;
    case FormatErrorKind::wrongType:
        what = path.empty() ? QStringLiteral("최상위 값이 객체가 아닙니다")
                            : withPath(QStringLiteral("값의 종류가 맞지 않습니다"), path);
        break;
    case FormatErrorKind::missing:
        // The one value every workspace file has; without it the file is most likely no
        // workspace at all.
        what = path == "workspaceId" ? QStringLiteral("워크스페이스 ID(workspaceId)가 없습니다")
                                     : withPath(QStringLiteral("꼭 있어야 할 값이 없습니다"), path);
        break;
    case FormatErrorKind::badDateTime:
        what = withPath(QStringLiteral("날짜와 시간으로 읽을 수 없는 값입니다"), path);
        break;
    case FormatErrorKind::outOfRange:
        what = withPath(QStringLiteral("숫자가 너무 큽니다"), path);
        break;
    case FormatErrorKind::notUtf8:
        // A file in another encoding, or no text at all: where it stops being UTF-8 tells which.
        what = QStringLiteral("UTF-8 텍스트 파일이 아닙니다");
        if (const auto &at = error.position())
            what += QStringLiteral(" (%1번째 줄, %2번째 글자)").arg(at->line).arg(at->column);
        break;
    }
    return QStringLiteral("올바른 Kivora 파일이 아닙니다: %1").arg(what);
}

// The file is read whole before anything is added: saying why is all there is to do.
QString icsText(const kivora::IcsError &error)
{
    const QString why = error.kind() == kivora::IcsErrorKind::notUtf8
                            ? QStringLiteral("UTF-8 텍스트 파일이 아닙니다")
                            : QStringLiteral("일정(VCALENDAR)을 읽을 수 없습니다");
    return QStringLiteral("올바른 iCalendar 파일이 아닙니다: %1").arg(why);
}

QString storageText(const StorageError &error)
{
    switch (error.kind()) {
    case StorageErrorKind::busy:
        return withPath(QStringLiteral("다른 프로그램이 데이터베이스를 사용하고 있습니다"),
                        error.path());
    case StorageErrorKind::diskFull:
        return withPath(QStringLiteral("디스크 공간이 부족해 데이터베이스에 쓸 수 없습니다"),
                        error.path());
    case StorageErrorKind::noPermission:
        return withPath(QStringLiteral("데이터베이스에 접근할 권한이 없거나 읽기 전용입니다"),
                        error.path());
    case StorageErrorKind::missing:
        return withPath(QStringLiteral("데이터베이스 파일이나 그 폴더가 없습니다"), error.path());
    case StorageErrorKind::notADatabase:
        return withPath(QStringLiteral("데이터베이스 파일이 손상되었거나 데이터베이스가 아닙니다"),
                        error.path());
    case StorageErrorKind::tooBig:
        return withPath(
            QStringLiteral("워크스페이스가 너무 커서 저장할 수 없습니다 (최대 %1)").arg(sizeText()),
            error.path());
    case StorageErrorKind::unexpectedTable:
        return withPath(QStringLiteral("데이터베이스의 구조가 Kivora가 쓰는 것과 다릅니다"),
                        error.path());
    case StorageErrorKind::other:
        break;
    }
    // Nothing a user could act on: the database's own words help whoever looks into it.
    return QStringLiteral("%1 (%2)").arg(
        withPath(QStringLiteral("데이터베이스 오류가 났습니다"), error.path()),
        toQString(error.detail()));
}

} // namespace

QString errorText(const std::exception &error)
{
    if (const auto *file = dynamic_cast<const FileError *>(&error))
        return fileText(*file);
    if (const auto *format = dynamic_cast<const FormatError *>(&error))
        return formatText(*format);
    if (const auto *storage = dynamic_cast<const StorageError *>(&error))
        return storageText(*storage);
    if (const auto *ics = dynamic_cast<const kivora::IcsError *>(&error))
        return icsText(*ics);
    if (const auto *workspace = dynamic_cast<const kivora::WorkspaceError *>(&error))
        // Gone under the user's click, most likely from another window of the app's own.
        return workspace->kind() == kivora::WorkspaceErrorKind::pageNotFound
                   ? QStringLiteral("페이지가 더 이상 없습니다")
                   : QStringLiteral("컬럼이 더 이상 없습니다");
    // The core words a refused column itself, in the sentence kivora-cli prints too: which
    // table and column to fix, and why.
    if (dynamic_cast<const kivora::SqlRefusedError *>(&error))
        return QString::fromUtf8(error.what());
    if (dynamic_cast<const std::bad_alloc *>(&error) ||
        dynamic_cast<const std::length_error *>(&error))
        return QStringLiteral("메모리가 부족해 끝내지 못했습니다");
    return QStringLiteral("예상하지 못한 오류가 났습니다: %1").arg(toQString(error.what()));
}
