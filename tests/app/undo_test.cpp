// Control+Z takes back the latest step of the workspace, Control+Shift+Z and Control+Y make it
// again, wherever the keyboard is in the window; what the step changed comes back into view.
#include "support/shown_app.h"
#include "widgets/common/toast.h"
#include "widgets/common/wrapping_text_field.h"
#include "widgets/design/design_canvas.h"
#include "widgets/design/design_content_widget.h"

#include <QLineEdit>
#include <QtTest>

using kivora::PageType;

namespace {

QString textOf(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *wrapping = qobject_cast<const WrappingTextField *>(field))
        return wrapping->text();
    return QStringLiteral("(no text field)");
}

// Clicks the action of the toast on screen, as a user would.
bool clickToastAction()
{
    TopRightToast *toast = TopRightToast::current();
    if (!toast || toast->actionRect().isEmpty())
        return false;
    QTest::mouseClick(toast, Qt::LeftButton, {}, toast->actionRect().center());
    nextTurn();
    return true;
}

} // namespace

class UndoTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // In a field of the page, typing goes back a word at a time, shown in the field and stored,
    // and comes again with either redo key.
    void typingInAPageFieldGoesBackAWordAtATime()
    {
        for (const PageField &field : pageFields) {
            ShownApp a;
            QWidget *typed = field.open(a);
            QVERIFY2(typed, field.name);
            const QString before = textOf(typed);
            a.typeInto(typed, QStringLiteral("가"));
            a.typeInto(typed, QStringLiteral(" "));
            const QString word = textOf(typed);
            a.typeInto(typed, QStringLiteral("나"));
            const QString words = textOf(typed);
            QVERIFY2(words != word && word != before, field.name);

            a.control(Qt::Key_Z);
            QCOMPARE(textOf(QApplication::focusWidget()), word);
            a.control(Qt::Key_Z);
            QCOMPARE(textOf(QApplication::focusWidget()), before);
            a.control(Qt::Key_Z, Qt::ShiftModifier);
            QCOMPARE(textOf(QApplication::focusWidget()), word);
            a.control(Qt::Key_Y);
            QCOMPARE(textOf(QApplication::focusWidget()), words);
            a.provider().saveNow();
            QVERIFY2(a.workspace.waitFor([&] { return a.storedHas(words); }), field.name);
        }
    }

    // What an input method is composing is taken as written before anything is undone.
    void aCompositionIsCommittedBeforeAnUndo()
    {
        ShownApp a;
        QWidget *block = pageFields[1].open(a);
        a.typeInto(block, QStringLiteral("가"), QStringLiteral("나"));
        a.control(Qt::Key_Z);
        QCOMPARE(textOf(block), QString());
        a.control(Qt::Key_Y);
        QCOMPARE(textOf(block), QStringLiteral("가나"));
    }

    // A field of its own (the search) takes back its own typing first; once it has none left,
    // the key goes on to the workspace.
    void aFieldOfItsOwnUndoesFirst()
    {
        ShownApp a;
        const std::string page = a.provider().createPage(PageType::note).id;
        a.open(page);
        const std::string before = a.provider().store().pages.find(page)->title;
        a.provider().updatePageTitle(page, "이름");
        nextTurn();
        a.control(Qt::Key_P);
        auto *search = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("abc"));
        a.control(Qt::Key_Z);
        QCOMPARE(search->text(), QString());
        QCOMPARE(a.provider().store().pages.find(page)->title, std::string("이름"));
        a.control(Qt::Key_Z);
        QCOMPARE(a.provider().store().pages.find(page)->title, before);
    }

    // Undo brings the step's page back into view, and on a drawing selects what it changed.
    void anUndoShowsWhereTheStepWasMade()
    {
        ShownApp a;
        const std::string design = a.provider().createPage(PageType::design).id;
        const std::string note = a.provider().createPage(PageType::note).id;
        a.open(design);
        auto *view = a.app.findChild<DesignContentWidget *>();
        QVERIFY(view);
        QTest::keyClick(view->canvas(), Qt::Key_R);
        const QPoint from = view->canvas()->toWidget({100, 100}).toPoint();
        QTest::mousePress(view->canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->canvas(), from + QPoint(60, 40));
        QTest::mouseMove(view->canvas(), from + QPoint(120, 80));
        QTest::mouseRelease(view->canvas(), Qt::LeftButton, {}, from + QPoint(120, 80));
        QCOMPARE(view->elements().size(), std::size_t(1));
        const std::string id = view->elements()[0].id;
        view->_updateEl({.fillColorValue = 0xFF2F80ED});

        a.open(note);
        QVERIFY(!a.app.findChild<DesignContentWidget *>());
        a.control(Qt::Key_Z);
        QCOMPARE(a.provider().currentPageId(), std::optional(design));
        view = a.app.findChild<DesignContentWidget *>();
        QVERIFY(view);
        QCOMPARE(view->selectedId(), std::optional(id));
        QVERIFY(view->elements()[0].fillColorValue != 0xFF2F80EDu);
    }

    // A deletion that asked nothing offers its own undo, until a later edit outdates it.
    void theToastTakesBackJustTheDeletion()
    {
        ShownApp a;
        a.open(a.provider().createPage(PageType::design).id);
        auto *view = a.app.findChild<DesignContentWidget *>();
        QTest::keyClick(view->canvas(), Qt::Key_O);
        const QPoint from = view->canvas()->toWidget({200, 200}).toPoint();
        QTest::mousePress(view->canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->canvas(), from + QPoint(50, 50));
        QTest::mouseMove(view->canvas(), from + QPoint(100, 100));
        QTest::mouseRelease(view->canvas(), Qt::LeftButton, {}, from + QPoint(100, 100));
        QCOMPARE(view->elements().size(), std::size_t(1));

        QTest::keyClick(view->canvas(), Qt::Key_Delete);
        QVERIFY(view->elements().empty());
        QVERIFY(clickToastAction());
        QCOMPARE(view->elements().size(), std::size_t(1));

        view->select(view->elements()[0].id);
        QTest::keyClick(view->canvas(), Qt::Key_Delete);
        a.provider().updateWorkspaceName("다른 편집");
        QVERIFY(clickToastAction());
        QVERIFY2(view->elements().empty(), "a later edit outdates the offer");
    }
};

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
