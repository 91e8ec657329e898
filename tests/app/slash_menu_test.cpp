// The unit under test first: moc reads this file, and it trips over the standard library's
// <concepts> in the core headers unless a Qt header has come before them.
#include "widgets/editor/slash_menu_widget.h"

#include "models/block_model.h"
#include "support/test_workspace.h"
#include "theme/theme_state.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using kivora::BlockType;
using Types = QList<BlockType>;

Q_DECLARE_METATYPE(Types)

namespace {

const Types allTypes{BlockType::text, BlockType::heading1, BlockType::heading2, BlockType::heading3,
                     BlockType::todo, BlockType::bullet,   BlockType::numbered, BlockType::toggle,
                     BlockType::code, BlockType::quote,    BlockType::callout,  BlockType::divider};

QString rowName(BlockType type)
{
    return QStringLiteral("slashMenuItem_") + QString::fromUtf8(kivora::blockTypeName(type));
}

// A window with a field standing in for the block being typed in, and a menu opened over it
// whose callbacks close it the harshest way an editor could: deleting it on the spot.
struct Fixture {
    explicit Fixture(QSize size = {1280, 800})
    {
        host.resize(size);
        blockField = new QLineEdit(&host);
        blockField->setObjectName(QStringLiteral("blockField"));
        host.show();
        host.activateWindow();
        if (!QTest::qWaitForWindowActive(&host))
            qWarning("the test window did not become active");
        blockField->setFocus();
        menu = new SlashMenuWidget(
            theme, &host,
            [this] {
                ++dismissals;
                delete menu;
            },
            [this](BlockType type) {
                selected.append(type);
                delete menu;
            });
        nextTurn();
    }

    QLineEdit *field() const { return menu->findChild<QLineEdit *>("slashMenuSearch"); }
    QLabel *emptyLabel() const { return menu->findChild<QLabel *>("slashMenuEmpty"); }
    QScrollArea *body() const { return menu->findChild<QScrollArea *>("slashMenuBody"); }
    QWidget *row(BlockType type) const { return menu->findChild<QWidget *>(rowName(type)); }

    // Hangul cannot go through QTest::keyClicks; an input method commit is what the IME sends.
    void type(const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field(), &event);
        nextTurn();
    }

    // The rows a user can see, by their widgets rather than the menu's own account.
    Types visibleRows() const
    {
        Types types;
        for (BlockType type : allTypes)
            if (row(type)->isVisible())
                types.append(type);
        return types;
    }

    // Clicks go through the window, which hands them to whatever widget is at that point.
    void click(QPoint at) { QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, at); }
    void click(QWidget *widget) { click(widget->mapTo(&host, widget->rect().center())); }

    void clickRow(BlockType type)
    {
        QWidget *target = row(type);
        body()->ensureWidgetVisible(target);
        click(target);
    }

    ThemeState theme;
    QWidget host;
    QLineEdit *blockField = nullptr;
    QPointer<SlashMenuWidget> menu;
    int dismissals = 0;
    Types selected;
};

} // namespace

class SlashMenuTest final : public QObject {
    Q_OBJECT
private slots:
    void opensOverTheWindowWithTheFieldFocused();
    void theQueryFiltersTheRows_data();
    void theQueryFiltersTheRows();
    void aSyllableBeingComposedFilters();
    void theBoxSitsAtATenthAndThreeTenthsAndFollowsTheWindow_data();
    void theBoxSitsAtATenthAndThreeTenthsAndFollowsTheWindow();
    void clickingARowSelectsItsKind();
    void aClickOutsideTheBoxDismissesAndInsideDoesNot();
    void escapeDismissesAndHandsTheFocusBack();
    void arrowsAndEnterChooseNothing();
    void followsTheLook();
};

void SlashMenuTest::opensOverTheWindowWithTheFieldFocused()
{
    Fixture f;
    QVERIFY(f.menu->isVisible());
    QCOMPARE(f.menu->objectName(), QStringLiteral("slashMenu"));
    QCOMPARE(f.menu->geometry(), f.host.rect());
    QCOMPARE(f.host.children().last(), f.menu.data()); // raised above the window's content
    QVERIFY(f.field()->hasFocus());
    QVERIFY(f.field()->text().isEmpty());
    QCOMPARE(f.field()->placeholderText(), QStringLiteral("블록 검색..."));
    QCOMPARE(f.visibleRows(), allTypes);
    QVERIFY(!f.emptyLabel()->isVisible());
    QCOMPARE(f.dismissals, 0);
    QVERIFY(f.selected.isEmpty());
}

void SlashMenuTest::theQueryFiltersTheRows_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<Types>("expected");
    QTest::newRow("empty") << QString() << allTypes;
    QTest::newRow("labels and a description")
        << QStringLiteral("제목")
        << Types{BlockType::heading1, BlockType::heading2, BlockType::heading3};
    QTest::newRow("descriptions and a label")
        << QStringLiteral("목록") << Types{BlockType::todo, BlockType::bullet, BlockType::numbered};
    QTest::newRow("descriptions only")
        << QStringLiteral("블록") << Types{BlockType::toggle, BlockType::code, BlockType::quote};
    QTest::newRow("a slash") << QStringLiteral("/") << Types{BlockType::toggle};
    QTest::newRow("nothing") << QStringLiteral("없는말") << Types{};
    // Every label or description holds a space, and blanks are not trimmed away.
    QTest::newRow("one space") << QStringLiteral(" ") << allTypes;
    QTest::newRow("trailing space") << QStringLiteral("1 ") << Types{};
    QTest::newRow("leading space") << QStringLiteral(" 1") << Types{BlockType::heading1};
}

void SlashMenuTest::theQueryFiltersTheRows()
{
    QFETCH(QString, query);
    QFETCH(Types, expected);
    QCOMPARE(slashMenuFiltered(query), expected);

    Fixture f;
    f.type(query);
    QCOMPARE(f.menu->query(), query);
    QCOMPARE(f.visibleRows(), expected);
    QCOMPARE(f.menu->shownTypes(), expected);
    QCOMPARE(f.emptyLabel()->isVisible(), expected.isEmpty());
    if (expected.isEmpty())
        QCOMPARE(f.emptyLabel()->text(), QStringLiteral("결과 없음"));
    // The rows shown stack from the top in the menu's order.
    int y = 0;
    for (BlockType type : expected) {
        QCOMPARE(f.row(type)->y(), y);
        y += f.row(type)->height();
    }
}

void SlashMenuTest::aSyllableBeingComposedFilters()
{
    Fixture f;
    QInputMethodEvent composing(QStringLiteral("코"), {});
    QApplication::sendEvent(f.field(), &composing);
    QCOMPARE(f.menu->query(), QStringLiteral("코"));
    QCOMPARE(f.visibleRows(), Types{BlockType::code});

    // Committing it and composing the next one filters by both.
    QInputMethodEvent next(QStringLiteral("오"), {});
    next.setCommitString(QStringLiteral("코"));
    QApplication::sendEvent(f.field(), &next);
    QCOMPARE(f.field()->text(), QStringLiteral("코"));
    QCOMPARE(f.menu->query(), QStringLiteral("코오"));
    QVERIFY(f.visibleRows().isEmpty());
    QVERIFY(f.emptyLabel()->isVisible());

    // Abandoning the composition goes back to the committed text.
    QInputMethodEvent cancel;
    QApplication::sendEvent(f.field(), &cancel);
    QCOMPARE(f.menu->query(), QStringLiteral("코"));
    QCOMPARE(f.visibleRows(), Types{BlockType::code});
}

void SlashMenuTest::theBoxSitsAtATenthAndThreeTenthsAndFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fullHeight"); // the box with all twelve rows, which scroll
    QTest::newRow("large") << QSize(1280, 800) << SlashMenuWidget::maxBoxHeight;
    QTest::newRow("medium") << QSize(1000, 700) << SlashMenuWidget::maxBoxHeight;
    // 30 % down a short window leaves less than the box's height: it stops above the bottom.
    QTest::newRow("short") << QSize(900, 500) << 500 - 150 - 8;
}

void SlashMenuTest::theBoxSitsAtATenthAndThreeTenthsAndFollowsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(int, fullHeight);
    Fixture f(QSize(600, 900));
    f.host.resize(size);
    nextTurn();

    const QRect box = f.menu->boxGeometry();
    QCOMPARE(f.menu->geometry(), QRect(QPoint(), size));
    QCOMPARE(box.topLeft(), QPoint(size.width() / 10, size.height() * 3 / 10));
    QCOMPARE(box.width(), SlashMenuWidget::boxWidth);
    QCOMPARE(box.height(), fullHeight);
    QVERIFY(f.body()->verticalScrollBar()->maximum() > 0);

    // Fewer rows make a shorter box that no longer scrolls.
    f.type(QStringLiteral("제목"));
    QVERIFY(f.menu->boxGeometry().height() < box.height());
    QCOMPARE(f.menu->boxGeometry().topLeft(), box.topLeft());
    QCOMPARE(f.body()->verticalScrollBar()->maximum(), 0);
}

void SlashMenuTest::clickingARowSelectsItsKind()
{
    // The last rows start below the box's visible part and are scrolled to first.
    for (BlockType type : allTypes) {
        Fixture f;
        f.clickRow(type);
        QCOMPARE(f.selected, Types{type});
        QVERIFY(!f.menu);
        QCOMPARE(f.dismissals, 0);
    }

    // A filtered row is chosen the same way.
    Fixture f;
    f.type(QStringLiteral("구분"));
    f.clickRow(BlockType::divider);
    QCOMPARE(f.selected, Types{BlockType::divider});
}

void SlashMenuTest::aClickOutsideTheBoxDismissesAndInsideDoesNot()
{
    Fixture f;
    const QRect box = f.menu->boxGeometry();
    // The magnifier, the field, the box's bottom corner and the empty message are all inside.
    f.click(box.topLeft() + QPoint(20, 20));
    f.click(f.field());
    f.click(box.bottomRight() - QPoint(2, 2));
    f.type(QStringLiteral("없는말"));
    f.click(f.emptyLabel());
    QCOMPARE(f.dismissals, 0);
    QVERIFY(f.menu);
    QVERIFY(f.field()->hasFocus());

    // A press that starts inside and ends outside is no click outside.
    QWindow *window = f.host.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, f.menu->boxGeometry().center());
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.dismissals, 0);

    for (const QPoint outside : {box.topLeft() - QPoint(1, 1), box.bottomRight() + QPoint(1, 1),
                                 QPoint(f.host.width() - 5, 5)}) {
        Fixture g;
        g.click(outside);
        QCOMPARE(g.dismissals, 1);
        QVERIFY(!g.menu);
        QVERIFY(g.selected.isEmpty());
        QVERIFY(g.blockField->hasFocus());
    }
}

void SlashMenuTest::escapeDismissesAndHandsTheFocusBack()
{
    Fixture f;
    f.type(QStringLiteral("제목"));
    QTest::keyClick(f.field(), Qt::Key_Escape);
    QCOMPARE(f.dismissals, 1);
    QVERIFY(!f.menu);
    QVERIFY(f.selected.isEmpty());
    QVERIFY(f.blockField->hasFocus());
}

void SlashMenuTest::arrowsAndEnterChooseNothing()
{
    Fixture f;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab})
        QTest::keyClick(f.field(), key);
    QVERIFY(f.menu);
    QVERIFY(f.selected.isEmpty());
    QCOMPARE(f.dismissals, 0);
    QVERIFY(f.field()->hasFocus());
    QCOMPARE(f.visibleRows(), allTypes);
}

void SlashMenuTest::followsTheLook()
{
    Fixture f;
    f.theme.setLook(Look::dark, false);
    QCOMPARE(f.field()->palette().color(QPalette::Text), colorsOf(Look::dark).sidebarText);
    f.theme.setLook(Look::light, false);
    QCOMPARE(f.field()->palette().color(QPalette::Text), colorsOf(Look::light).sidebarText);
}

QTEST_MAIN(SlashMenuTest)
#include "slash_menu_test.moc"
