/*
 * Pins down the Korean sentence that errorText gives for a range of exceptions. One test slot
 * holds a table whose rows pair a closure that throws with the exact text expected for it. The
 * loop runs each closure, catches what it throws as a std::exception and compares the whole
 * sentence, so a changed word, path or bracket fails the test. The rows share no state and their
 * order carries no meaning.
 */
#include "calendar/ics.h"
#include "platform/file_dialogs.h"
#include "platform/preferences_store.h"
#include "providers/workspace_error.h"
#include "utils/error_text.h"
#include "json/format_error.h"

#include <QtTest>

#include <cerrno>
#include <functional>
#include <stdexcept>

using kivora::FileError;
using kivora::FileOperation;
using kivora::StorageError;
using kivora::StorageErrorKind;
using kivora::json::FormatError;
using kivora::json::FormatErrorKind;

class ErrorTextTest final : public QObject {
    Q_OBJECT
private slots:
    // The words come from the kind, never from the English text, and name the file or the bad
    // value wherever there is one.
    void eachKindOfErrorHasItsKoreanSentence()
    {
        // The closures that name the database capture this string by value, while their expected
        // texts spell the path out again. Change one and the other must follow.
        const std::string db = "/home/u/.local/share/Kivora/kivora.sqlite3";
        struct Case {
            std::function<void()> raise;
            const char *text;
        } cases[] = {
            {[] { throw FileError(FileOperation::write, "/x/out.json", EACCES); },
             "파일을 쓸 수 없습니다: /x/out.json (권한이 없습니다)"},
            {[] { throw FileError(FileOperation::read, "/x/in.json", ENOENT); },
             "파일을 읽을 수 없습니다: /x/in.json (파일이나 폴더가 없습니다)"},
            {[] { throw FileError(FileOperation::write, "/x/out.json", ENOSPC); },
             "파일을 쓸 수 없습니다: /x/out.json (디스크 공간이 부족합니다)"},
            {[] { throw FileError(FileOperation::read, "/x/big.json", EFBIG); },
             "파일을 읽을 수 없습니다: /x/big.json (1GB보다 큰 파일은 읽지 않습니다)"},
            {[] { throw FileError(FileOperation::read, "/dev/zero", EILSEQ); },
             "파일을 읽을 수 없습니다: /dev/zero (텍스트 파일이 아닙니다)"},
            {[] { throw FormatError("", FormatErrorKind::notJson, "not valid JSON: x"); },
             "올바른 Kivora 파일이 아닙니다: JSON 형식이 아닙니다"},
            {[] {
                 throw FormatError("", FormatErrorKind::notUtf8, "not UTF-8").at({3, 14});
             },
             "올바른 Kivora 파일이 아닙니다: UTF-8 텍스트 파일이 아닙니다 (3번째 줄, 14번째 글자)"},
            {[] { throw FormatError("", FormatErrorKind::wrongType, "expected an object"); },
             "올바른 Kivora 파일이 아닙니다: 최상위 값이 객체가 아닙니다"},
            {[] { throw FormatError("workspaceId", FormatErrorKind::missing, "missing"); },
             "올바른 Kivora 파일이 아닙니다: 워크스페이스 ID(workspaceId)가 없습니다"},
            {[] { throw FormatError("pages.p.id", FormatErrorKind::missing, "missing"); },
             "올바른 Kivora 파일이 아닙니다: 꼭 있어야 할 값이 없습니다: pages.p.id"},
            {[] { throw FormatError("pages.p.title", FormatErrorKind::wrongType, "expected"); },
             "올바른 Kivora 파일이 아닙니다: 값의 종류가 맞지 않습니다: pages.p.title"},
            {[] { throw FormatError("", FormatErrorKind::tooDeep, "nested deeper than 512"); },
             "올바른 Kivora 파일이 아닙니다: 값이 너무 깊이 중첩되어 있습니다"},
            {[] { throw FormatError("blocks.b.order", FormatErrorKind::outOfRange, "64 bits"); },
             "올바른 Kivora 파일이 아닙니다: 숫자가 너무 큽니다: blocks.b.order"},
            {[] { throw FormatError("lastSyncedAt", FormatErrorKind::badDateTime, "soon"); },
             "올바른 Kivora 파일이 아닙니다: 날짜와 시간으로 읽을 수 없는 값입니다: lastSyncedAt"},
            {[] {
                 // The id given here, page_1, is absent from the expected sentence, which says
                 // only that the page no longer exists.
                 throw kivora::WorkspaceError(kivora::WorkspaceErrorKind::pageNotFound, "page_1");
             },
             "페이지가 더 이상 없습니다"},
            {[] { throw kivora::WorkspaceError(kivora::WorkspaceErrorKind::columnNotFound, "c"); },
             "컬럼이 더 이상 없습니다"},
            {[] { throw std::bad_alloc(); }, "메모리가 부족해 끝내지 못했습니다"},
            {[db] { throw StorageError(StorageErrorKind::busy, db, "database is locked"); },
             "다른 프로그램이 데이터베이스를 사용하고 있습니다: "
             "/home/u/.local/share/Kivora/kivora.sqlite3"},
            {[db] { throw StorageError(StorageErrorKind::unexpectedTable, db, "NULL"); },
             "데이터베이스의 구조가 Kivora가 쓰는 것과 다릅니다: "
             "/home/u/.local/share/Kivora/kivora.sqlite3"},
            {[] { throw StorageError(StorageErrorKind::tooBig, "", "too big"); },
             "워크스페이스가 너무 커서 저장할 수 없습니다 (최대 1GB)"},
            {[db] { throw StorageError(StorageErrorKind::other, db, "cannot read: disk I/O"); },
             "데이터베이스 오류가 났습니다: /home/u/.local/share/Kivora/kivora.sqlite3 "
             "(cannot read: disk I/O)"},
            {[] { throw kivora::IcsError(kivora::IcsErrorKind::notICalendar); },
             "올바른 iCalendar 파일이 아닙니다: 일정(VCALENDAR)을 읽을 수 없습니다"},
            {[] { throw kivora::IcsError(kivora::IcsErrorKind::notUtf8); },
             "올바른 iCalendar 파일이 아닙니다: UTF-8 텍스트 파일이 아닙니다"},
            {[] { throw std::runtime_error("boom"); }, "예상하지 못한 오류가 났습니다: boom"},
        };
        // QCOMPARE returns from the slot when it fails, so the first wrong sentence ends the run
        // and the rows after it stay unchecked.
        for (const Case &c : cases) {
            try {
                // Each row has to throw, because the comparison sits in the handler.
                c.raise();
            } catch (const std::exception &e) {
                // The static type here is the base class, so errorText has to find the concrete
                // error at run time. The expected texts are narrow literals and are decoded as
                // UTF-8 to match.
                QCOMPARE(errorText(e), QString::fromUtf8(c.text));
            }
        }
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included at the end, after the
// class it describes.
QTEST_MAIN(ErrorTextTest)
#include "error_text_test.moc"
