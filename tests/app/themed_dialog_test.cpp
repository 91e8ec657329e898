#include "controller_bridge.h"
#include "screens/file_flows.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/text_button.h"
#include "widgets/emoji_picker.h"
#include "widgets/page_type_dialog.h"
#include "widgets/settings_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QtTest>

#include <functional>

namespace {

// Every modal dialog of the application, by the object names of the dialog and its title.
const std::pair<const char *, const char *> dialogNames[] = {
    {"pageTypeDialog", "pageTypeDialogTitle"},
    {"emojiPicker", "emojiPickerTitle"},
    {"settingsDialog", "settingsTitle"},
    {"loadConfirmDialog", "loadConfirmTitle"},
};

// A window with a field that has the keyboard, a button and a shortcut of its own, over a live
// controller; the dialogs open over it. Another field comes first in the window's Tab order,
// where the keyboard would land if nothing handed it back.
struct Fixture {
    Fixture()
    {
        workspace.provider.initialize();
        theme.setLook(Look::light, false);
        window.resize(900, 700);
        new QLineEdit(&window);
        field = new QLineEdit(&window);
        field->setGeometry(20, 20, 200, 30);
        button = new QPushButton(QStringLiteral("behind"), &window);
        button->setGeometry(20, 600, 200, 60);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcutHits; });
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        field->setFocus();
    }

    QDialog *open(const QString &name)
    {
        if (name == "pageTypeDialog")
            showPageTypeDialog(field, theme, [this](kivora::PageType) { ++chosen; });
        else if (name == "emojiPicker")
            showEmojiPicker(field, theme, [this](const QString &) { ++chosen; });
        else if (name == "settingsDialog")
            showSettingsDialog(field, bridge, theme);
        else
            importWorkspace(field, bridge, theme);
        return dialog(name);
    }
    // The open dialog of that name; one that closed may wait for its deletion meanwhile.
    QDialog *dialog(const QString &name) const
    {
        for (QDialog *dialog : window.findChildren<QDialog *>(name))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    QWidget *focus() const { return QApplication::focusWidget(); }

    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    QWidget window;
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;
    int buttonClicks = 0;
    int shortcutHits = 0;
    int chosen = 0;
};

// Whether `inner` sits in the middle of `outer`, give or take the pixel an odd size leaves.
bool centredIn(const QRect &inner, const QRect &outer)
{
    return qAbs((inner.left() - outer.left()) - (outer.right() - inner.right())) <= 1 &&
           qAbs((inner.top() - outer.top()) - (outer.bottom() - inner.bottom())) <= 1;
}

QColor pixel(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

} // namespace

class ThemedDialogTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Enter and Space press every button of ours that has the keyboard, the answers of a
    // question among them, before any default of the dialog around it.
    void enterAndSpacePressTheFocusedButton()
    {
        Fixture f;
        int clicks = 0;
        std::vector<QAbstractButton *> buttons = {
            new TextButton(QStringLiteral("추가"), {}, f.theme, &f.window),
            new IconButton(Icon::add, {}, f.theme, &f.window),
        };
        for (QAbstractButton *button : buttons) {
            QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
            button->show();
            for (const auto &[key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier},
                                                 {Qt::Key_Enter, Qt::KeypadModifier},
                                                 {Qt::Key_Space, Qt::NoModifier}}) {
                button->setFocus(Qt::TabFocusReason);
                clicks = 0;
                QTest::keyClick(button, key, modifiers);
                QCOMPARE(clicks, 1);
            }
        }

        f.open(QStringLiteral("loadConfirmDialog"));
        QDialog *question = f.dialog(QStringLiteral("loadConfirmDialog"));
        QVERIFY(question);
        auto *cancel = question->findChild<QAbstractButton *>(QStringLiteral("loadConfirmCancel"));
        QCOMPARE(f.focus(), cancel);
        QTest::keyClick(cancel, Qt::Key_Return);
        QVERIFY(!f.dialog(QStringLiteral("loadConfirmDialog")));
        QCOMPARE(f.chosen, 0);
    }

    void everyDialogOpensFramedOnABarrierOverTheWindow_data() { dialogTable(); }
    void everyDialogOpensFramedOnABarrierOverTheWindow()
    {
        QFETCH(QString, name);
        Fixture f;
        const QColor uncovered = pixel(&f.window, QPoint(5, 5));
        QDialog *dialog = f.open(name);
        QVERIFY(dialog && dialog->isVisible());
        QWidget *barrier = dialog->parentWidget();
        QCOMPARE(barrier->parentWidget(), &f.window);
        QVERIFY(barrier->isVisible());
        QCOMPARE(barrier->geometry(), f.window.rect());
        QCOMPARE(f.window.children().last(), barrier); // above everything else
        QVERIFY(centredIn(dialog->geometry(), f.window.rect()));
        QVERIFY(dialog->isAncestorOf(f.focus()));

        // A rounded, outlined surface on the veil, and the shadow below it.
        const AppColors &colors = colorsOf(Look::light);
        const QRect frame = dialog->geometry();
        QCOMPARE(pixel(dialog, QPoint(frame.width() / 2, 0)), colors.dialogBorder);
        QCOMPARE(pixel(dialog, QPoint(frame.width() / 2, frame.height() - 3)),
                 colors.dialogBackground);
        const QImage window = f.window.grab().toImage();
        QVERIFY(window.pixelColor(frame.topLeft()) != colors.dialogBorder);
        const QColor veil = window.pixelColor(5, 5);
        QVERIFY(veil.lightness() < uncovered.lightness());
        QVERIFY(window.pixelColor(frame.center().x(), frame.bottom() + 8).lightness() <
                veil.lightness());
    }

    // While a dialog is open, the window behind gets no click and no shortcut. Escape and a click
    // on the barrier reject the dialog, which chooses nothing, deletes it with its barrier and
    // hands the keyboard back.
    void theWindowBehindIsOutOfReachAndEscapeOrTheBarrierClose_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byBarrier");
        for (const auto &[name, title] : dialogNames) {
            QTest::addRow("%s, Escape", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, barrier", name) << QString::fromLatin1(name) << true;
        }
    }
    void theWindowBehindIsOutOfReachAndEscapeOrTheBarrierClose()
    {
        QFETCH(QString, name);
        QFETCH(bool, byBarrier);
        Fixture f;
        QTest::keyClick(f.field, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.shortcutHits, 1);

        QPointer<QDialog> dialog = f.open(name);
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        QVERIFY(!f.field->hasFocus());
        QTest::keyClick(f.focus(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.shortcutHits, 1);
        QVERIFY(dialog->isVisible());

        if (byBarrier)
            QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {},
                              f.button->geometry().center());
        else
            QTest::keyClick(f.focus(), Qt::Key_Escape);
        QCOMPARE(f.buttonClicks, 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.front().front().toInt(), int(QDialog::Rejected));
        QVERIFY(f.field->hasFocus());
        QTRY_VERIFY(!dialog);
        QCOMPARE(f.chosen, 0);
        QVERIFY(!f.window.findChild<QWidget *>(QStringLiteral("dialogBarrier")));
    }

    // Tab and Shift+Tab go round the dialog's own widgets and never leave it.
    void tabStaysInsideTheDialog_data() { dialogTable(); }
    void tabStaysInsideTheDialog()
    {
        QFETCH(QString, name);
        Fixture f;
        QDialog *dialog = f.open(name);
        for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            QWidget *start = f.focus();
            for (int steps = 0; steps == 0 || (steps < 40 && f.focus() != start); ++steps) {
                QTest::keyClick(f.focus(), Qt::Key_Tab, modifiers);
                QVERIFY2(dialog->isAncestorOf(f.focus()), qPrintable(f.focus()->objectName()));
            }
            QCOMPARE(f.focus(), start); // round, back to where it began
        }
    }

    // The palette and the frame follow every step of a change of look, not only its end.
    void aChangeOfLookRepaintsTheDialog_data() { dialogTable(); }
    void aChangeOfLookRepaintsTheDialog()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        Fixture f;
        QDialog *dialog = f.open(name);
        QCOMPARE(dialog->palette().color(QPalette::Window), colorsOf(Look::light).dialogBackground);

        f.theme.setLook(Look::dark);
        QTRY_VERIFY(f.theme.colors().dialogBackground != colorsOf(Look::light).dialogBackground &&
                    f.theme.colors().dialogBackground != colorsOf(Look::dark).dialogBackground);
        QCOMPARE(dialog->palette().color(QPalette::Window), f.theme.colors().dialogBackground);

        QTRY_COMPARE(f.theme.colors().dialogBackground, colorsOf(Look::dark).dialogBackground);
        const AppColors &dark = colorsOf(Look::dark);
        QCOMPARE(dialog->palette().color(QPalette::Window), dark.dialogBackground);
        QCOMPARE(pixel(dialog, QPoint(dialog->width() / 2, dialog->height() - 3)),
                 dark.dialogBackground);
        QCOMPARE(pixel(dialog, QPoint(dialog->width() / 2, 0)), dark.dialogBorder);
        QCOMPARE(dialog->findChild<QLabel *>(title)->palette().color(QPalette::WindowText),
                 dark.primaryText);
    }

    void aResizedWindowKeepsTheDialogCentred_data() { dialogTable(); }
    void aResizedWindowKeepsTheDialogCentred()
    {
        QFETCH(QString, name);
        Fixture f;
        QDialog *dialog = f.open(name);
        const QSize size = dialog->size();
        for (const QSize window : {QSize(1280, 800), QSize(700, 640)}) {
            f.window.resize(window);
            QCOMPARE(dialog->parentWidget()->geometry(), QRect(QPoint(), window));
            QCOMPARE(dialog->size(), size);
            QVERIFY(centredIn(dialog->geometry(), QRect(QPoint(), window)));
        }
    }

    // In a window too short for it, the settings dialog keeps clear of the edges and its body
    // scrolls.
    void theSettingsShrinkToAShortWindowAndScroll()
    {
        Fixture f;
        QDialog *dialog = f.open("settingsDialog");
        auto *body = dialog->findChild<QScrollArea *>(QStringLiteral("settingsBody"));
        QCOMPARE(body->verticalScrollBar()->maximum(), 0);
        f.window.resize(900, 300);
        QVERIFY(dialog->height() <= 300 - 2 * 24);
        QVERIFY(centredIn(dialog->geometry(), f.window.rect()));
        QTRY_VERIFY(body->verticalScrollBar()->maximum() > 0);
    }

    // The keyboard's focus wears a ring of its own, so an option the keyboard reached and one the
    // pointer is over never look alike.
    void thePageTypeFocusRingDiffersFromTheHover()
    {
        Fixture f;
        QDialog *dialog = f.open("pageTypeDialog");
        auto *board = dialog->findChild<QWidget *>(QStringLiteral("pageTypeOption_board"));
        auto *design = dialog->findChild<QWidget *>(QStringLiteral("pageTypeOption_design"));
        QTest::keyClick(f.focus(), Qt::Key_Tab);
        QCOMPARE(f.focus(), board);
        QTest::mouseMove(dialog, QPoint(2, 2)); // the pointer is shared: start it elsewhere
        QTest::mouseMove(design, design->rect().center());
        QTest::qWait(200); // the hover fades in over 120 ms

        const AppColors &colors = colorsOf(Look::light);
        const QImage focused = board->grab().toImage();
        const QImage hovered = design->grab().toImage();
        const int middle = focused.height() / 2;
        // The ring, outside the option's outline.
        QCOMPARE(focused.pixelColor(1, middle), colors.accent);
        QVERIFY(hovered.pixelColor(1, middle) != colors.accent);
        // The hover's fill and accent outline.
        QCOMPARE(hovered.pixelColor(10, middle), colors.optionHoverBg);
        QCOMPARE(focused.pixelColor(10, middle), colors.dialogBackground);
        QCOMPARE(hovered.pixelColor(4, middle), colors.accent);
        QCOMPARE(focused.pixelColor(4, middle), colors.optionBorder);

        // The dialog's first focus is quiet: no ring until the keyboard moves.
        QTest::keyClick(f.focus(), Qt::Key_Escape);
        dialog = f.open("pageTypeDialog");
        auto *note = dialog->findChild<QWidget *>(QStringLiteral("pageTypeOption_note"));
        QCOMPARE(f.focus(), note);
        QVERIFY(note->grab().toImage().pixelColor(1, middle) != colors.accent);
    }

private:
    static void dialogTable()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        for (const auto &[name, title] : dialogNames)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(title);
    }
};

QTEST_MAIN(ThemedDialogTest)
#include "themed_dialog_test.moc"
