/*
 * Runs the export, import, quit and start-up report flows against a live provider and checks what
 * the user sees and what is stored. Each test builds a FlowFixture, scripts the answers of the
 * file dialogs, calls a flow, clicks the dialogs it finds under the window by object name, and
 * then compares toasts, workspace content, stored text and files. Saves and file reads finish on
 * later turns of the event loop, so the tests wait before they look. The current toast is shared
 * by the whole process and is cleared before each test.
 */
#include "controller_bridge.h"
#include "platform/file_dialogs.h"
#include "screens/file_flows.h"
#include "support/scripted_dialogs.h"
#include "platform/qt_scheduler.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "widgets/common/toast.h"

#include <QAbstractButton>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>
#include <QtTest>

#include <functional>

using namespace std::chrono_literals;
using kivora::WorkspaceStore;

namespace {

// A live controller with scripted file dialogs, in a shown window.
struct FlowFixture {
    // A given document is put in the preferences before initialize(), so the provider meets it as
    // it starts. The window is really shown, because a dialog under a hidden window would not
    // count as visible and the isVisible() checks would fail.
    explicit FlowFixture(std::optional<std::string> stored = {})
    {
        if (stored)
            preferences.setValue(std::string(kivora::StorageService::storageKey), *stored);
        provider.initialize();
        window.resize(900, 600);
        window.show();
        nextTurn();
    }

    std::string filePath(const QString &name) const { return files.filePath(name).toStdString(); }
    // Waits up to five seconds for a running save, so the text read is the settled one. A timeout
    // only warns, and the read goes ahead with what is there. A missing entry gives an empty
    // string.
    std::string storedDocument()
    {
        if (!QTest::qWaitFor([this] { return !provider.isSaving(); }, 5000))
            qWarning("a save did not finish");
        return preferences.read(kivora::StorageService::storageKey).value_or("");
    }
    // The workspace without its save stamp, which every save renews.
    std::string content() const
    {
        // The copy is made by way of JSON text, so clearing the stamp leaves the provider's own
        // store alone.
        WorkspaceStore copy = WorkspaceStore::fromJsonText(provider.store().toJsonText(), clock);
        copy.lastSyncedAt = {};
        return copy.toJsonText();
    }
    // Quits as the window does and waits for the store's answer.
    std::optional<kivora::StorageError> saveForQuit()
    {
        // The outer optional tells whether the answer has come, the inner one whether it is an
        // error. A save that worked is therefore an engaged outer optional holding an empty inner
        // one.
        std::optional<std::optional<kivora::StorageError>> answer;
        provider.saveForQuit([&answer](std::optional<kivora::StorageError> e) { answer = e; });
        // The callback writes to a local variable by reference, so this function must not return
        // before it has run. qFatal ends the process instead.
        if (!QTest::qWaitFor([&] { return answer.has_value(); }))
            qFatal("the store did not answer");
        return *answer;
    }
    // Gives null when there is no such dialog. A closed dialog can still be found until it is
    // deleted, so callers that need an open one also check isVisible().
    QDialog *confirmDialog() const
    {
        return window.findChild<QDialog *>(QStringLiteral("loadConfirmDialog"));
    }
    // Starts the import and answers its question with the named button; false when the
    // question or the button is missing.
    [[nodiscard]] bool importAnswering(const char *button)
    {
        // The call returns while its question is still open, which is what lets the next lines
        // find the dialog and click it.
        importWorkspace(&window, bridge, theme);
        QDialog *dialog = confirmDialog();
        if (!dialog || !dialog->isVisible())
            return false;
        auto *target = dialog->findChild<QAbstractButton *>(QString::fromLatin1(button));
        if (!target)
            return false;
        QTest::mouseClick(target, Qt::LeftButton);
        finishReading();
        return true;
    }
    // The file is read on another thread; its outcome arrives on a later turn.
    void finishReading()
    {
        // An object named backgroundTask lives under the window while a file is being read, and
        // its disappearance marks the end. Without one, as after a cancel, the wait ends at once.
        if (!QTest::qWaitFor(
                [this] { return !window.findChild<QObject *>(QStringLiteral("backgroundTask")); }))
            qFatal("a file was still being read after five seconds");
        nextTurn();
    }

    // The order of these members matters. The provider is built from the five before it that it is
    // given, and the bridge from the provider. Destruction runs backwards, so the window and the
    // dialogs under it go before the bridge and the provider they work with.
    MemoryPreferencesStore preferences;
    kivora::SystemClock clock;
    QtScheduler scheduler;
    QTemporaryDir dataDirectory;
    QTemporaryDir files;
    ScriptedDialogs dialogs;
    kivora::WorkspaceProvider provider{
        {preferences, clock, scheduler, dataDirectory.path().toStdString(), &dialogs}};
    ControllerBridge bridge{provider};
    ThemeState theme;
    QWidget window;
};

QString readFile(const std::string &path)
{
    // A file that cannot be opened gives a null string, which compares equal to the text of an
    // empty file.
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

[[nodiscard]] bool writeFile(const std::string &path, const QByteArray &bytes)
{
    // True only if the file opens and takes all the bytes. Existing content is replaced, and a
    // missing folder makes it fail.
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class FileFlowsTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. A toast left by the test
    // before would otherwise be taken for a new one, or break a check that there is none. Deleting
    // null does nothing.
    void init() { delete TopRightToast::current(); }

    void exportThenImportGivesTheSameWorkspaceAndNoCurrentPage()
    {
        FlowFixture f;
        const std::string path = f.filePath(QStringLiteral("out.json"));
        const std::string before = f.content();
        f.dialogs.answers = {path};
        exportWorkspace(&f.window, f.bridge, f.theme);

        // The quoted parts of the pattern are literal and the rest is the date, so 5 March 2024
        // gives kivora_20240305.json. The date is read again here, after the export.
        QCOMPARE(QString::fromStdString(f.dialogs.suggestedName),
                 QDate::currentDate().toString(QStringLiteral("'kivora_'yyyyMMdd'.json'")));
        // The whole text is compared, save stamp included, unlike the checks that go through
        // content().
        QCOMPARE(readFile(path), QString::fromStdString(f.provider.store().toJsonText()));
        TopRightToast *toast = TopRightToast::current();
        QVERIFY(toast);
        QCOMPARE(toast->type(), ToastType::success);
        QCOMPARE(toast->title(), QStringLiteral("저장 완료"));
        QCOMPARE(toast->message(), QStringLiteral("저장됐습니다: ") + QString::fromStdString(path));
        QCOMPARE(toast->stay()->duration(), 2680);

        // The workspace is changed after the export so that the import has something to undo. The
        // check below proves the change took, without which the later comparison with the old
        // content would mean nothing.
        f.provider.createPage(kivora::PageType::board);
        f.provider.updateWorkspaceName("바뀐 이름");
        QVERIFY(f.content() != before);

        f.dialogs.answers = {path};
        QVERIFY(f.importAnswering("loadConfirmAccept"));
        QCOMPARE(f.dialogs.openCalls, 1);
        QCOMPARE(f.content(), before);
        // A successful import leaves no page open, while a refused one keeps the current page, as
        // the test of bad files checks.
        QVERIFY(!f.provider.currentPageId());
        // Saved at once, not 600 ms later.
        QVERIFY(f.provider.isSaving() || !f.storedDocument().empty());
        // The stored document has its own save stamp, so it is parsed and the stamp cleared, as
        // content() does, before it is compared.
        WorkspaceStore stored = WorkspaceStore::fromJsonText(f.storedDocument(), f.clock);
        stored.lastSyncedAt = {};
        QCOMPARE(stored.toJsonText(), before);

        toast = TopRightToast::current();
        QVERIFY(toast);
        QCOMPARE(toast->title(), QStringLiteral("불러오기 완료"));
        QCOMPARE(toast->message(), QStringLiteral("데이터를 불러왔습니다"));
        QCOMPARE(toast->stay()->duration(), 1680);
    }

    void everyCancelChangesNothing_data()
    {
        // The column picks the branch the test takes. Each row runs the test afresh, with its own
        // fixture.
        QTest::addColumn<QString>("path");
        QTest::newRow("export: save dialog cancelled") << "export";
        QTest::newRow("import: 취소") << "cancel";
        QTest::newRow("import: Escape") << "escape";
        QTest::newRow("import: open dialog cancelled") << "open";
    }
    void everyCancelChangesNothing()
    {
        QFETCH(QString, path);
        FlowFixture f;
        // Kept as raw text, stamp included. Each save renews the stamp, so the comparison at the
        // end also notices a save that changed nothing else.
        const std::string document = f.storedDocument();
        const std::string before = f.content();
        const std::optional<std::string> page = f.provider.currentPageId();

        if (path == "export") {
            exportWorkspace(&f.window, f.bridge, f.theme);
            QCOMPARE(f.dialogs.saveCalls, 1);
        } else if (path == "cancel") {
            QVERIFY(f.importAnswering("loadConfirmCancel"));
        } else if (path == "escape") {
            importWorkspace(&f.window, f.bridge, f.theme);
            QVERIFY(f.confirmDialog());
            QTest::keyClick(f.confirmDialog(), Qt::Key_Escape);
            nextTurn();
        } else {
            // The question is accepted here, but no answer was scripted for the open dialog, which
            // then counts as cancelled.
            QVERIFY(f.importAnswering("loadConfirmAccept"));
            QCOMPARE(f.dialogs.openCalls, 1);
        }
        // The question comes before the file dialog, so turning it down must mean that no file is
        // asked for.
        if (path == "cancel" || path == "escape")
            QCOMPARE(f.dialogs.openCalls, 0);
        // The closed dialog may exist until its deletion on a later turn, hence the retry.
        QTRY_VERIFY(!f.confirmDialog());
        QVERIFY(!TopRightToast::current());
        QCOMPARE(f.content(), before);
        QCOMPARE(f.provider.currentPageId(), page);
        QCOMPARE(f.storedDocument(), document);
        // The folder starts empty, so any file in it would be one that a cancelled flow had
        // written.
        QCOMPARE(QDir(f.files.path()).entryList(QDir::Files).size(), 0);
    }

    void aFileThatIsNoWorkspaceIsRefusedWithAnErrorToast_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("JSON array")
            << QByteArray("[1, 2]") << "올바른 Kivora 파일이 아닙니다: 최상위 값이 객체가 아닙니다";
        // Well-formed JSON with an object at the top, so it gets past the checks that the other
        // rows fail and is refused for the missing id alone.
        QTest::newRow("no workspaceId")
            << QByteArray(R"({"version":"1.0.0","workspaceName":"x","pages":{},"blocks":{},)"
                          R"("rootPageIds":[],"calendarSchedules":{},"settings":{}})")
            << "올바른 Kivora 파일이 아닙니다: 워크스페이스 ID(workspaceId)가 없습니다";
        QTest::newRow("not JSON") << QByteArray("{\"version\":")
                                  << "올바른 Kivora 파일이 아닙니다: JSON 형식이 아닙니다";
        // Empty bytes mean that the file is not created at all. The message stops before the path,
        // which differs from run to run, and so the test compares only the start.
        QTest::newRow("missing file") << QByteArray() << "파일을 읽을 수 없습니다: ";
    }
    void aFileThatIsNoWorkspaceIsRefusedWithAnErrorToast()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        FlowFixture f;
        const std::string document = f.storedDocument();
        const std::string before = f.content();
        const std::string path = f.filePath(QStringLiteral("in.json"));
        if (!bytes.isEmpty())
            QVERIFY(writeFile(path, bytes));
        f.dialogs.answers = {path};

        QVERIFY(f.importAnswering("loadConfirmAccept"));
        TopRightToast *toast = TopRightToast::current();
        QVERIFY(toast);
        QCOMPARE(toast->type(), ToastType::error);
        QCOMPARE(toast->title(), QStringLiteral("불러오기 실패"));
        QVERIFY2(toast->message().startsWith(message), qPrintable(toast->message()));
        QCOMPARE(f.content(), before);
        // The refused import must leave the open page as it was, along with the content and the
        // stored document.
        QVERIFY(f.provider.currentPageId());
        QCOMPARE(f.storedDocument(), document);
    }

    void aFailedExportSaysWhyInAnErrorToast()
    {
        FlowFixture f;
        // The parent folders do not exist and the export does not create them, so the write fails
        // with the sentence for a missing file or folder.
        const std::string path = f.filePath(QStringLiteral("no/such/folder/out.json"));
        f.dialogs.answers = {path};
        exportWorkspace(&f.window, f.bridge, f.theme);
        TopRightToast *toast = TopRightToast::current();
        QVERIFY(toast);
        QCOMPARE(toast->type(), ToastType::error);
        QCOMPARE(toast->title(), QStringLiteral("저장 실패"));
        QCOMPARE(toast->message(),
                 QStringLiteral("파일을 쓸 수 없습니다: %1 (파일이나 폴더가 없습니다)")
                     .arg(QString::fromStdString(path)));
    }

    // Closing with work the store refuses asks what to do; each answer, and Escape. Every try
    // runs beside the window, and "다시 시도" keeps the question open, saying how it went.
    void quittingWithUnsavedWorkAsksWhatToDo()
    {
        struct Case {
            const char *name;
            // The answers given in turn; "" presses Escape.
            std::vector<const char *> answers;
            // Writes start to work again just before the last answer is given. With two tries, the
            // first fails and keeps the question open, and the second succeeds and closes.
            bool storeRecoversBeforeLastAnswer;
            std::optional<std::string> exportTo; // what the save dialog answers
            bool closes;
            bool stored;   // the store has the work in the end
            bool exported; // the chosen file has it
        };
        // In the cancelled case exportTo is empty, so the save dialog has no answer to give. The
        // question is then asked again, and the second answer closes the window with the work
        // neither stored nor exported.
        const Case cases[] = {
            {"try again, in vain, then again once the disk has room",
             {"quitTryAgain", "quitTryAgain"},
             true,
             {},
             true,
             true,
             false},
            {"save elsewhere", {"quitSaveElsewhere"}, false, "kept.json", true, false, true},
            {"save elsewhere, cancelled: asked again, then quit without saving",
             {"quitSaveElsewhere", "quitWithoutSaving"},
             false,
             std::nullopt,
             true,
             false,
             false},
            {"quit without saving", {"quitWithoutSaving"}, false, {}, true, false, false},
            {"Escape: the window stays", {""}, false, {}, false, false, false},
        };
        for (const Case &c : cases) {
            FlowFixture f;
            const QByteArray context = c.name;
            f.provider.updateWorkspaceName("닫기 전");
            // Set before closeWhenSafe, so that the save it tries is refused and the new name
            // counts as unsaved work.
            f.preferences.failWrites = true;
            if (c.exportTo)
                f.dialogs.answers = {f.filePath(QString::fromStdString(*c.exportTo))};
            bool closed = false;
            // The callback only sets a flag in place of ending the program, so the test can go on
            // to check when, and whether, closing was allowed.
            closeWhenSafe(&f.window, f.bridge, f.theme, [&closed] { closed = true; });
            for (std::size_t i = 0; i < c.answers.size(); ++i) {
                QDialog *dialog = nullptr; // a closed one may linger until its deletion
                // After a try the same dialog can stay visible while the save runs, so visibility
                // alone is not enough. Waiting for the save to end as well makes the next answer
                // land after the outcome is known.
                QVERIFY2(QTest::qWaitFor([&] {
                             for (QDialog *each :
                                  f.window.findChildren<QDialog *>("quitUnsavedDialog"))
                                 if (each->isVisible())
                                     dialog = each;
                             return dialog && !f.provider.isSaving();
                         }),
                         context);
                nextTurn();
                QVERIFY2(dialog, context);
                QVERIFY2(!closed, context);
                // The reason has to come first in each round, also after a try that failed or a
                // cancelled save elsewhere.
                QVERIFY2(dialog->findChild<QLabel *>(QStringLiteral("quitUnsavedText"))
                             ->text()
                             .startsWith(QStringLiteral("디스크 공간이 부족해")),
                         context);
                if (i + 1 == c.answers.size() && c.storeRecoversBeforeLastAnswer)
                    f.preferences.failWrites = false;
                // Escape is sent to the widget that has the focus inside the dialog, where a real
                // key press would arrive.
                if (*c.answers[i] == '\0')
                    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
                else
                    QTest::mouseClick(dialog->findChild<QAbstractButton *>(c.answers[i]),
                                      Qt::LeftButton);
                // Checked straight after the click, before another turn can bring the outcome and
                // replace the text. Only the first line is compared: section() cuts at the newline
                // and takes part 0.
                if (std::string_view(c.answers[i]) == "quitTryAgain") {
                    QVERIFY2(dialog->isVisible(), context);
                    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("quitUnsavedText"))
                                 ->text()
                                 .section(u'\n', 0, 0),
                             QStringLiteral("다시 저장하는 중…"));
                }
                nextTurn();
            }
            // With Escape the window stays and closed remains false, so the end of saving has to
            // be enough to stop the wait.
            QVERIFY2(QTest::qWaitFor([&] { return closed || !f.provider.isSaving(); }), context);
            nextTurn();
            QCOMPARE(closed, c.closes);
            const std::string stored = f.preferences.value("kivora_workspace").value_or("");
            // The new name is looked for as plain text in the stored document. It was set just
            // before writes began to fail, so finding it means that a later save got through.
            QCOMPARE(stored.find("닫기 전") != std::string::npos, c.stored);
            if (c.exportTo)
                QCOMPARE(readFile(f.filePath(QString::fromStdString(*c.exportTo)))
                             .contains(QStringLiteral("닫기 전")),
                         c.exported);
        }
    }

    // The next start offers the work a run could not save; loading it is the user's choice.
    void unsavedWorkLeftInAFileIsOfferedAndLoadedOnRequest()
    {
        FlowFixture f;
        f.provider.updateWorkspaceName("저장됨");
        // An empty optional means no error, so this save must work and the one below, with writes
        // failing, must not. The store then holds the older name and the provider the newer one.
        QVERIFY(!f.saveForQuit());
        f.preferences.failWrites = true;
        f.provider.updateWorkspaceName("못 저장한 작업");
        QVERIFY(f.saveForQuit());
        const std::string copy = f.provider.writeRecoveryCopy();
        f.preferences.failWrites = false;

        f.provider.initialize(); // as the next start would
        // Starting again reads the store and not the copy. The copy is only reported, and its work
        // comes back once the user asks for it.
        QCOMPARE(f.provider.store().workspaceName, std::string("저장됨"));
        QCOMPARE(f.provider.recoveryCopy(), std::optional(copy));
        reportDataProblems(&f.window, f.bridge, f.theme);
        auto *offer = f.window.findChild<QDialog *>(QStringLiteral("recoveryOfferDialog"));
        QVERIFY(offer && offer->isVisible());
        QVERIFY(offer->findChild<QLabel *>(QStringLiteral("recoveryOfferText"))
                    ->text()
                    .contains(QString::fromStdString(copy)));
        QTest::mouseClick(offer->findChild<QAbstractButton *>("recoveryOfferLoad"), Qt::LeftButton);
        f.finishReading();
        QCOMPARE(f.provider.store().workspaceName, std::string("못 저장한 작업"));
        // Loading the copy does not delete it, yet the work must also reach the store, which the
        // next line checks.
        QVERIFY(QFile::exists(QString::fromStdString(copy)));
        QVERIFY(f.storedDocument().find("못 저장한 작업") != std::string::npos);
    }

    void dataProblemsAreToldByToast()
    {
        // The text is not valid JSON, so initialize() in the fixture already finds it unreadable
        // and backs it up. The report that follows only has to tell the user where.
        FlowFixture f(std::string("{not a workspace"));
        QVERIFY(f.provider.unreadableDocument());
        reportDataProblems(&f.window, f.bridge, f.theme);
        TopRightToast *toast = TopRightToast::current();
        QVERIFY(toast);
        QCOMPARE(toast->type(), ToastType::error);
        QCOMPARE(toast->message(),
                 QStringLiteral("저장된 데이터를 읽을 수 없어 백업했습니다: ") +
                     QString::fromStdString(f.provider.unreadableDocument()->backupPath));
        // Removed by hand so that the wait below can only be met by a new toast.
        delete toast;

        // One toast when saving starts to fail, none for the failures that follow.
        f.preferences.failWrites = true;
        f.provider.saveNow();
        QTRY_VERIFY(TopRightToast::current());
        QCOMPARE(TopRightToast::current()->title(), QStringLiteral("저장 실패"));
        // In Korean, chosen by the kind of failure, with the database's path.
        QCOMPARE(TopRightToast::current()->message(),
                 QStringLiteral("디스크 공간이 부족해 데이터베이스에 쓸 수 없습니다: "
                                "/data/kivora.sqlite3"));
        delete TopRightToast::current();
        f.provider.saveNow();
        // An absence can only be checked once the failure has had its chance to be reported. The
        // test waits for the save to end and gives it one more turn, or it could pass too early.
        QTRY_VERIFY(!f.provider.isSaving());
        nextTurn();
        QVERIFY(!TopRightToast::current());
    }
};

QTEST_MAIN(FileFlowsTest)
#include "file_flows_test.moc"
