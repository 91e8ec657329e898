/*
 * Checks the settings dialog against the workspace provider in both directions: clicks and entered
 * text have to reach the store, and a theme set through the provider has to show in the open
 * dialog. Each test builds a SettingsFixture and calls open() before it uses the segments or the
 * name field, which are looked up through the dialog on each call. Before a second opening the old
 * dialog must be gone, or the lookup could find that one.
 */
#include "controller_bridge.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "widgets/settings_dialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

struct SettingsFixture {
    SettingsFixture()
    {
        workspace.provider.initialize();
        window.resize(900, 700);
        window.show();
        nextTurn();
    }
    QDialog *open()
    {
        showSettingsDialog(&window, bridge, theme);
        return dialog();
    }
    QDialog *dialog() const
    {
        return window.findChild<QDialog *>(QStringLiteral("settingsDialog"));
    }
    // The object name ends in the stored theme value, so "dark" finds themeSegment_dark. The
    // result is null when no segment has that name.
    QAbstractButton *segment(const QString &value) const
    {
        return dialog()->findChild<QAbstractButton *>(QStringLiteral("themeSegment_") + value);
    }
    // Joins the values of the checked segments: light and dark together would give "lightdark",
    // and none gives an empty string. Comparing with one value therefore also checks that exactly
    // one segment is selected.
    QString selected() const
    {
        QString result;
        for (const char *value : {"light", "dark", "system"})
            if (segment(QString::fromLatin1(value))->isChecked())
                result += QString::fromLatin1(value);
        return result;
    }
    QLineEdit *nameField() const
    {
        return dialog()->findChild<QLineEdit *>(QStringLiteral("workspaceNameField"));
    }
    // Types as the Korean input method does: the composed text arrives as one commit.
    void type(const QString &text) const
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(nameField(), &event);
    }
    void closeAndWait()
    {
        QTest::keyClick(dialog(), Qt::Key_Escape);
        // Waits until the dialog is deleted and not just hidden, as dialog() finds hidden ones
        // too.
        QTRY_VERIFY(!dialog());
    }
    std::string name() const { return workspace.provider.store().workspaceName; }

    // Members are destroyed in reverse, so the window goes first and takes a dialog left open with
    // it while the theme, bridge and workspace still exist.
    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    QWidget window;
};

} // namespace

class SettingsDialogTest final : public QObject {
    Q_OBJECT
private slots:
    void theSelectedSegmentFollowsTheStoredTheme_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("light") << "light"
                               << "light";
        QTest::newRow("dark") << "dark"
                              << "dark";
        QTest::newRow("system") << "system"
                                << "system";
        // Differs from "dark" only in its capital letter, yet selects system: case counts, and a
        // value without a segment falls back.
        QTest::newRow("unexpected") << "Dark"
                                    << "system";
    }
    void theSelectedSegmentFollowsTheStoredTheme()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        SettingsFixture f;
        f.workspace.provider.setTheme(stored.toStdString());
        QVERIFY(f.open());
        QCOMPARE(f.selected(), selected);

        // A change made elsewhere shows once the controller notifies.
        f.workspace.provider.setTheme(selected == "light" ? "dark" : "light");
        // The new value differs from the one selected before, so the old selection cannot satisfy
        // the wait: light turns to dark, dark and system turn to light.
        QTRY_COMPARE(f.selected(), selected == "light" ? QString("dark") : QString("light"));
    }

    void choosingASegmentStoresItsTheme()
    {
        SettingsFixture f;
        f.workspace.provider.setTheme("light");
        f.open();
        int notified = 0;
        f.workspace.provider.addListener(
            [&notified](const kivora::WorkspaceChanges &) { ++notified; });

        // Light is already selected. A plain checkable button would toggle off here; the segment
        // has to stay checked.
        QTest::mouseClick(f.segment("light"), Qt::LeftButton);
        QCOMPARE(notified, 0);
        QCOMPARE(f.selected(), QStringLiteral("light"));

        QTest::mouseClick(f.segment("dark"), Qt::LeftButton);
        QCOMPARE(f.workspace.provider.store().settings.theme, std::string("dark"));
        QCOMPARE(f.selected(), QStringLiteral("dark"));
        QTest::mouseClick(f.segment("system"), Qt::LeftButton);
        QCOMPARE(f.workspace.provider.store().settings.theme, std::string("system"));
        QCOMPARE(f.selected(), QStringLiteral("system"));
    }

    void theNameAppliesOnEnterOnly()
    {
        SettingsFixture f;
        const std::string original = f.name();
        f.open();
        QCOMPARE(f.nameField()->text(), QString::fromStdString(original));
        f.nameField()->setFocus();
        f.nameField()->selectAll();
        f.type(QStringLiteral("새 이름"));
        // Closed without Enter, so the typed name is dropped and the next opening shows the stored
        // one.
        f.closeAndWait();
        QCOMPARE(f.name(), original);

        f.open();
        QCOMPARE(f.nameField()->text(), QString::fromStdString(original));
        f.nameField()->setFocus();
        f.nameField()->selectAll();
        // Outer blanks are trimmed for the store only; the field keeps them as typed.
        f.type(QStringLiteral("  새 이름  "));
        QTest::keyClick(f.nameField(), Qt::Key_Return);
        QCOMPARE(f.name(), std::string("새 이름"));
        QCOMPARE(f.nameField()->text(), QStringLiteral("  새 이름  "));
        QVERIFY(f.dialog()); // Enter does not close the dialog

        // An empty name is replaced by "My Kivora" in the store. The turn afterwards gives the
        // change time to reach the dialog, which must leave the emptied field alone.
        f.nameField()->clear();
        QTest::keyClick(f.nameField(), Qt::Key_Return);
        QCOMPARE(f.name(), std::string("My Kivora"));
        nextTurn();
        QCOMPARE(f.nameField()->text(), QString());
    }

    void itShowsTheVersionAndTheStore()
    {
        SettingsFixture f;
        QDialog *dialog = f.open();
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->findChild<QLabel *>("settingsStorage")->text(),
                 QStringLiteral("로컬 (SQLite)"));
        // Written out here, so a new version number has to change this line too.
        QCOMPARE(dialog->findChild<QLabel *>("settingsVersion")->text(), QStringLiteral("1.0.0"));
        QTest::mouseClick(dialog->findChild<QAbstractButton *>("settingsCloseButton"),
                          Qt::LeftButton);
        QTRY_VERIFY(!f.dialog());
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
