#include "quit_signals.h"
#include "support/test_workspace.h"

#include <QDir>
#include <QtTest>

#include <cstdio>

// What a quit signal does with work that is not saved: store it, or keep it in a file of its
// own and say so, and end with a status that tells which.
class QuitSignalsTest final : public QObject {
    Q_OBJECT
private slots:
    void quitSignalsSaveOrKeepACopyAndSaySo()
    {
        struct Case {
            const char *name;
            bool storeFails;
            bool folderThere;
            int status;
            const char *console; // the start of what is written on the console
        };
        const Case cases[] = {
            {"saved", false, true, 0, ""},
            {"store refuses: a copy beside it", true, true, QuitSignals::unsavedCopied,
             "kivora: the workspace could not be saved (/data/kivora.sqlite3: disk full); the "
             "unsaved changes were written to "},
            {"neither", true, false, QuitSignals::unsavedLost,
             "kivora: the workspace could not be saved (/data/kivora.sqlite3: disk full) nor "
             "copied to a file"},
        };
        for (const Case &c : cases) {
            TestWorkspace workspace;
            workspace.provider.initialize();
            workspace.provider.updateWorkspaceName("신호 전");
            workspace.preferences.failWrites = c.storeFails;
            const QString folder = workspace.dataDirectory.path();
            // Gone rather than read-only: permissions do not stop the root user CI may run as.
            if (!c.folderThere)
                QDir(folder).removeRecursively();

            char *text = nullptr;
            std::size_t size = 0;
            std::FILE *console = open_memstream(&text, &size);
            std::optional<int> status;
            QuitSignals::saveForQuit(workspace.provider, console,
                                     [&status](int told) { status = told; });
            QVERIFY(workspace.waitFor([&] { return status.has_value(); }));
            std::fclose(console);
            const QString said = QString::fromUtf8(text, qsizetype(size));
            std::free(text);

            QCOMPARE(*status, c.status);
            QVERIFY2(said.startsWith(QString::fromUtf8(c.console)), qPrintable(said));
            const QStringList copies = QDir(folder).entryList({"kivora_workspace-unsaved-*.json"});
            QCOMPARE(copies.size(), c.status == QuitSignals::unsavedCopied ? 1 : 0);
            if (!copies.isEmpty())
                QVERIFY(said.contains(QDir(folder).filePath(copies.front())));
            QCOMPARE(workspace.preferences.value("kivora_workspace").value_or("").find("신호 전") !=
                         std::string::npos,
                     !c.storeFails);
        }
    }
};

QTEST_MAIN(QuitSignalsTest)
#include "quit_signals_test.moc"
