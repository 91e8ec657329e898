#include "controller_bridge.h"
#include "erd/sql_generator.h"
#include "support/animation_clock.h"
#include "support/fake_clipboard.h"
#include "support/test_workspace.h"
#include "support/typing.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/common/icon_button.h"
#include "widgets/erd/erd_canvas.h"
#include "widgets/erd/erd_chrome.h"
#include "widgets/erd/erd_content_widget.h"

#include <QAbstractButton>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <memory>

using namespace std::chrono_literals;
using kivora::ErdCanvasData;
using kivora::ErdEntity;
using kivora::ErdField;
using kivora::ErdRelationType;
using kivora::erd::CardPart;
using kivora::erd::CardTextSlot;

namespace {

ErdEntity table(const char *id, const char *name, double x, double y,
                std::vector<ErdField> fields = {{"f_id", "id", "INT", true, false, false, ""}})
{
    ErdEntity e;
    e.id = id;
    e.name = name;
    e.x = x;
    e.y = y;
    e.headerColorIndex = 0;
    for (ErdField &f : fields)
        f.id = std::string(id) + "_" + f.id;
    e.fields = std::move(fields);
    return e;
}

// Three tables side by side, far enough apart that no line or badge lies under a card.
ErdCanvasData threeTables()
{
    ErdCanvasData d;
    d.entities = {table("a", "alpha", 40, 40), table("b", "beta", 440, 40),
                  table("c", "gamma", 840, 40)};
    return d;
}

// The diagram view of one ERD page in a window of 1200 × 800 over a live controller. `stored`
// is the page's diagram text as the document holds it; without a block the page has none.
struct Diagram {
    enum class Block { with, without };

    explicit Diagram(std::optional<std::string> stored = std::nullopt, Block block = Block::with)
    {
        workspace.provider.initialize();
        bridge.setClipboard(&clipboard);
        page = provider().createPage(kivora::PageType::erd).id;
        if (block == Block::without)
            provider().deleteBlock(provider().getErdCanvasBlock(page)->id);
        else if (stored)
            provider().updateErdCanvasData(page, *stored);
        nextTurn();
        window.resize(1200, 800);
        view = new ErdContentWidget(bridge, theme, page, &window);
        view->setGeometry(window.rect());
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        nextTurn();
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    ErdCanvas *canvas() const { return view->canvas(); }
    std::string storedText() { return provider().getErdCanvasBlock(page)->text; }
    ErdCanvasData stored()
    {
        kivora::ErdIdSource ids([] { return std::int64_t{1}; });
        return ErdCanvasData::read(storedText(), ids);
    }
    QPoint at(std::size_t entity, CardPart part, std::size_t field = 0) const
    {
        return canvas()->cardPartRect(entity, part, field).center().toPoint();
    }
    void click(std::size_t entity, CardPart part, std::size_t field = 0)
    {
        // Onto the card first, as a pointer would come: the header's buttons show on hover.
        QTest::mouseMove(canvas(), at(entity, part, field));
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, at(entity, part, field));
    }
    void press(const char *button)
    {
        auto *b = view->findChild<QAbstractButton *>(button);
        QVERIFY2(b && b->isEnabled(), button);
        b->click();
    }
    // The dialog of that name on screen; closed ones wait for the event loop to delete them.
    QDialog *dialog(const char *name) const
    {
        for (QDialog *d : window.findChildren<QDialog *>(QString::fromLatin1(name)))
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Picks an entry of the menu on screen by its name, with the pointer, as a user would.
    void pick(const char *entry)
    {
        QMenu *menu = view->openMenu();
        QVERIFY2(menu && menu->isVisible(), entry);
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(entry));
        QVERIFY2(action, entry);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // A desktop hands the window its activation back when a menu closes; offscreen, the
        // test does.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    void canvasMenu()
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1100, 700),
                                canvas()->mapToGlobal(QPoint(1100, 700)));
        QApplication::sendEvent(canvas(), &event);
    }
    void entityMenu(std::size_t entity)
    {
        const QPoint p = at(entity, CardPart::header);
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, canvas()->mapToGlobal(p));
        QApplication::sendEvent(canvas(), &event);
    }

    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    FakeClipboard clipboard;
    QWidget window;
    ErdContentWidget *view = nullptr;
    std::string page;
};

void compose(QWidget *target, const QString &preedit)
{
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(target, &event);
}

void commit(QWidget *target, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

QString bannerText(const Diagram &d)
{
    auto *banner = d.view->findChild<QAbstractButton *>("erdRelationBanner");
    return banner && banner->isVisible() ? banner->text() : QString();
}

} // namespace

class ErdTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void addedTablesStartNearTheWindowMiddleAndStepDiagonally()
    {
        Diagram d;
        d.press("erdAddEntity");
        d.press("erdAddEntity");
        d.canvasMenu();
        d.pick("erdMenuAddEntity");
        for (int i = 0; i < 6; ++i)
            d.press("erdAddEntity");
        const ErdCanvasData stored = d.stored();
        QCOMPARE(stored.entities.size(), std::size_t(9));
        const struct {
            std::size_t index;
            double x, y;
            std::int64_t colour;
        } expected[] = {{0, 470, 320, 0}, {1, 494, 344, 1}, {2, 518, 368, 2}, {8, 662, 512, 0}};
        for (const auto &e : expected) {
            const ErdEntity &entity = stored.entities[e.index];
            QCOMPARE(entity.x, e.x);
            QCOMPARE(entity.y, e.y);
            QCOMPARE(entity.headerColorIndex, std::optional(e.colour));
        }
        // A new table: "새 엔티티" with its one key column, "🔑 id INT NN".
        const ErdEntity &first = stored.entities.front();
        QCOMPARE(qs(first.name), QStringLiteral("새 엔티티"));
        QCOMPARE(first.fields.size(), std::size_t(1));
        QVERIFY(first.fields[0].isPrimary && !first.fields[0].isNullable);
        QCOMPARE(qs(first.fields[0].type), QStringLiteral("INT"));
        // The last one added waits to be named: typing replaces the placeholder.
        QLineEdit *editor = d.canvas()->textEditor();
        QVERIFY(editor && editor->hasFocus());
        commit(editor, QStringLiteral("주문"));
        QCOMPARE(qs(d.stored().entities.back().name), QStringLiteral("주문"));
    }

    void relationsComeFromTheToolbarOrTheEntityMenuThroughTheTypeDialog()
    {
        Diagram d(threeTables().toJsonString());
        auto *connect = d.view->findChild<IconButton *>("erdConnect");

        // The toolbar: first entity, the same one again (kept), then the second.
        d.press("erdConnect");
        QCOMPARE(bannerText(d), QStringLiteral("연결할 첫 번째 엔티티를 클릭하세요  ✕"));
        QCOMPARE(connect->toolTip(), QStringLiteral("관계 연결 취소 (Esc)"));
        d.click(0, CardPart::fieldName); // anywhere on the card: no editing in relation mode
        QVERIFY(!d.canvas()->textEditor());
        QCOMPARE(bannerText(d), QStringLiteral("두 번째 엔티티를 클릭하세요  ✕"));
        d.click(0, CardPart::header);
        QCOMPARE(d.view->relationSource(), std::optional<std::string>("a"));
        d.click(1, CardPart::addField); // disabled in relation mode: it only picks the card
        QVERIFY(!d.view->isRelationMode());
        QDialog *types = d.dialog("relationTypeDialog");
        QVERIFY(types);
        QCOMPARE(types->findChildren<QAbstractButton *>().size(), 5); // four types and "취소"
        QTest::mouseClick(types->findChild<QWidget *>("relationType_oneToMany"), Qt::LeftButton);
        nextTurn();
        ErdCanvasData stored = d.stored();
        QCOMPARE(stored.relations.size(), std::size_t(1));
        QCOMPARE(qs(stored.relations[0].fromEntityId + ">" + stored.relations[0].toEntityId),
                 QStringLiteral("a>b"));
        QCOMPARE(stored.relations[0].relationType, ErdRelationType::oneToMany);
        QCOMPARE(stored.entities[1].fields.size(), std::size_t(1)); // no column was added
        QCOMPARE(connect->toolTip(), QStringLiteral("관계 연결"));

        // The entity menu starts from its own card; cancelling the dialog makes nothing.
        d.entityMenu(2);
        d.pick("erdMenuStartRelation");
        QCOMPARE(bannerText(d), QStringLiteral("두 번째 엔티티를 클릭하세요  ✕"));
        d.click(0, CardPart::body);
        types = d.dialog("relationTypeDialog");
        QVERIFY(types);
        QTest::keyClick(types->focusWidget(), Qt::Key_Escape);
        nextTurn();
        QVERIFY(!d.view->isRelationMode());
        QCOMPARE(d.stored().relations.size(), std::size_t(1));

        // Already related the other way round: relation mode ends and no dialog opens.
        d.entityMenu(1);
        d.pick("erdMenuStartRelation");
        d.click(0, CardPart::header);
        QVERIFY(!d.dialog("relationTypeDialog"));
        QVERIFY(!d.view->isRelationMode());
        QCOMPARE(d.stored().relations.size(), std::size_t(1));

        // The keyboard picks a type, and Escape leaves relation mode as the tooltip promises.
        d.canvasMenu();
        d.pick("erdMenuRelate");
        QVERIFY(d.view->isRelationMode() && !d.view->relationSource());
        d.click(2, CardPart::header);
        d.click(1, CardPart::header);
        types = d.dialog("relationTypeDialog");
        QVERIFY(types);
        QTest::keyClick(types->focusWidget(), Qt::Key_Down);
        QTest::keyClick(types->focusWidget(), Qt::Key_Down);
        QTest::keyClick(types->focusWidget(), Qt::Key_Down);
        QTest::keyClick(types->focusWidget(), Qt::Key_Return);
        nextTurn();
        QCOMPARE(d.stored().relations.back().relationType, ErdRelationType::manyToMany);
        d.press("erdConnect");
        QTest::keyClick(d.canvas(), Qt::Key_Escape);
        QVERIFY(!d.view->isRelationMode());
        QVERIFY(bannerText(d).isEmpty());
    }

    void badgesDeleteTheirRelationAndATableGoesWithItsRelations()
    {
        ErdCanvasData diagram = threeTables();
        diagram.entities.push_back(table("d", "delta", 440, 500));
        diagram.relations = {{"r1", "a", "b", ErdRelationType::oneToOne},
                             {"r2", "c", "a", ErdRelationType::manyToOne},
                             {"r3", "a", "d", ErdRelationType::manyToMany},
                             {"r4", "b", "d", ErdRelationType::oneToMany},
                             {"r5", "b", "gone", ErdRelationType::oneToMany}};
        Diagram d(diagram.toJsonString());

        QTest::mouseClick(d.canvas(), Qt::LeftButton, {},
                          d.canvas()->badgeCentre(3).toPoint()); // b-d
        ErdCanvasData stored = d.stored();
        QCOMPARE(stored.relations.size(), std::size_t(4));
        QVERIFY(std::none_of(stored.relations.begin(), stored.relations.end(),
                             [](const auto &r) { return r.id == "r4"; }));

        // The bin shows on the header under the pointer and deletes at once.
        d.click(0, CardPart::bin);
        stored = d.stored();
        QCOMPARE(stored.entities.size(), std::size_t(3));
        QCOMPARE(qs(stored.entities[0].id), QStringLiteral("b"));
        QCOMPARE(stored.relations.size(), std::size_t(1)); // the dangling one stays
        QCOMPARE(qs(stored.relations[0].id), QStringLiteral("r5"));
        QCOMPARE(d.canvas()->layout().relations().size(), std::size_t(0));
    }

    void draggingAtScaleTwoMovesHalfAsFarAndSavesOnceAtTheEnd()
    {
        Diagram d(threeTables().toJsonString());
        d.canvas()->setView({2, -50, -50});
        const std::string before = d.storedText();
        const QPoint from = d.at(1, CardPart::header) + QPoint(-60, 0);
        QTest::mousePress(d.canvas(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(d.canvas(), from + QPoint(25 * step, -10 * step));
        QCOMPARE(d.view->data().entities[1].x, 490.0);
        QCOMPARE(d.storedText(), before); // never during a drag
        QTest::mouseRelease(d.canvas(), Qt::LeftButton, {}, from + QPoint(100, -40));
        QCOMPARE(d.stored().entities[1].x, 490.0);
        QCOMPARE(d.stored().entities[1].y, 20.0);

        // Dragging open canvas pans; the wheel zooms about the pointer; the reset goes home.
        const std::string moved = d.storedText();
        QTest::mousePress(d.canvas(), Qt::LeftButton, {}, QPoint(600, 700));
        QTest::mouseMove(d.canvas(), QPoint(620, 690));
        QTest::mouseMove(d.canvas(), QPoint(640, 680));
        QTest::mouseRelease(d.canvas(), Qt::LeftButton, {}, QPoint(640, 680));
        QCOMPARE(d.canvas()->view().tx, -10.0);
        const QPointF pointer(300, 200);
        const kivora::Point under = d.canvas()->view().toCanvas({pointer.x(), pointer.y()});
        QWheelEvent wheel(pointer, d.canvas()->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(d.canvas(), &wheel);
        QVERIFY(std::abs(d.canvas()->view().scale - 2 * std::exp(0.2)) < 1e-9);
        const kivora::Point stays = d.canvas()->view().toViewport(under);
        QVERIFY(std::abs(stays.x - 300) < 1e-9 && std::abs(stays.y - 200) < 1e-9);
        d.press("erdResetView");
        QCOMPARE(d.canvas()->view(), kivora::erd::ViewTransform{});
        QCOMPARE(d.storedText(), moved);
    }

    // Painted texts are laid out once and drawn from the cache at every frame; they must come
    // out in their own role's font at the zoom, not in whatever font the painter was left with.
    void aTableNameIsPaintedInItsFontAtTheZoom_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
        QTest::newRow("70 %") << 0.7;
    }
    void aTableNameIsPaintedInItsFontAtTheZoom()
    {
        QFETCH(double, scale);
        Diagram d(threeTables().toJsonString());
        d.canvas()->setView({scale, 0, 0});
        const QImage shot = d.canvas()->grab().toImage();
        // A pixel in from every side: the rounded-out edge may touch the white card body.
        const QRect name =
            d.canvas()->cardPartRect(0, CardPart::name).toAlignedRect().adjusted(1, 1, -1, -1);
        // White letters on the red header: the header's green is low, the letters' high.
        int left = name.right();
        int right = name.left();
        for (int y = name.top(); y <= name.bottom(); ++y) {
            for (int x = name.left(); x <= name.right(); ++x) {
                if (QColor(shot.pixel(x, y)).green() > 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QFont font = textFont(TextRole::erdEntityName);
        font.setPixelSize(int(std::lround(font.pixelSize() * scale)));
        const double expected = QFontMetricsF(font).boundingRect(QStringLiteral("alpha")).width();
        const double painted = right - left + 1;
        QVERIFY2(std::abs(painted - expected) <= 0.2 * expected,
                 qPrintable(QStringLiteral("%1 px wide, %2 expected").arg(painted).arg(expected)));
    }

    void keyAndNullabilityMarksAndColumnsChangeTheStoredTable()
    {
        ErdCanvasData diagram;
        diagram.entities = {table("a", "orders", 40, 40,
                                  {{"f_id", "id", "INT", true, false, false, ""},
                                   {"f_user", "user_id", "BIGINT", false, true, true, ""},
                                   {"f_blank", "", "TEXT", false, false, true, ""}})};
        Diagram d(diagram.toJsonString());

        // "🔗" becomes "🔑" and loses its foreign-key mark; "🔑" becomes "○", not "🔗".
        d.click(0, CardPart::keyMark, 1);
        QVERIFY(d.stored().entities[0].fields[1].isPrimary);
        QVERIFY(!d.stored().entities[0].fields[1].isForeignKey);
        d.click(0, CardPart::keyMark, 1);
        QVERIFY(!d.stored().entities[0].fields[1].isPrimary);
        QVERIFY(!d.stored().entities[0].fields[1].isForeignKey);

        // "N" to "NN": the column is NOT NULL in the SQL; and back.
        d.click(0, CardPart::nullMark, 1);
        QVERIFY(!d.stored().entities[0].fields[1].isNullable);
        QVERIFY(kivora::_generateSqlFromErd(d.stored(), kivora::SqlDbType::sqlite)
                    .find("\"user_id\" BIGINT NOT NULL") != std::string::npos);
        d.click(0, CardPart::nullMark, 1);
        QVERIFY(d.stored().entities[0].fields[1].isNullable);

        // "컬럼 추가" appends NEW_COLUMN, its name ready to be typed over.
        d.click(0, CardPart::addField);
        ErdField added = d.stored().entities[0].fields.back();
        QCOMPARE(qs(added.name + " " + added.type), QStringLiteral("NEW_COLUMN VARCHAR2(100)"));
        QVERIFY(added.isNullable && !added.isPrimary);
        QCOMPARE(d.canvas()->textEditor()->selectedText(), QStringLiteral("NEW_COLUMN"));
        QTest::keyClick(d.canvas()->textEditor(), Qt::Key_Escape);

        // The close mark deletes that column at once, and only that one; the delete-column menu
        // names a blank one "(unnamed)".
        d.click(0, CardPart::close, 1);
        QStringList names;
        for (const ErdField &f : d.stored().entities[0].fields)
            names << qs(f.name);
        QCOMPARE(names, (QStringList{"id", "", "NEW_COLUMN"}));
        d.entityMenu(0);
        d.pick("erdMenuDeleteColumn");
        QMenu *columns = d.view->openMenu();
        QVERIFY(columns && columns->objectName() == QStringLiteral("erdDeleteColumnMenu"));
        QCOMPARE(columns->actions().size(), 3);
        QCOMPARE(columns->actions()[1]->text(), QStringLiteral("(unnamed)"));
        d.pick("erdDeleteColumn_0");
        QCOMPARE(d.stored().entities[0].fields.size(), std::size_t(2));
        QCOMPARE(qs(d.stored().entities[0].fields.front().name), QString());

        // The entity menu's "컬럼 추가" and the colour picker.
        d.entityMenu(0);
        d.pick("erdMenuAddColumn");
        QCOMPARE(d.stored().entities[0].fields.size(), std::size_t(3));
        d.click(0, CardPart::palette);
        QDialog *colours = d.dialog("headerColorDialog");
        QVERIFY(colours);
        auto *swatches = colours->findChild<ColorSwatches *>("headerColors");
        QVERIFY(swatches);
        QTest::mouseClick(swatches, Qt::LeftButton, {}, swatches->swatchRect(5).center());
        nextTurn();
        QCOMPARE(d.stored().entities[0].headerColorIndex, std::optional<std::int64_t>(5));
        QVERIFY(!d.dialog("headerColorDialog"));
    }

    // The header colours take the keys as a row of buttons: the picker starts on the colour in
    // use, the arrows stop at the edges, Tab goes round the eight, Return chooses at once and
    // Space once it is let go; Escape keeps the colour.
    void theHeaderColourPickerTakesTheKeys()
    {
        Diagram d(threeTables().toJsonString());
        const auto open = [&d] {
            d.click(0, CardPart::palette);
            QDialog *colours = d.dialog("headerColorDialog");
            QWidget *swatches =
                colours ? colours->findChild<ColorSwatches *>("headerColors") : nullptr;
            return swatches && QApplication::focusWidget() == swatches ? swatches : nullptr;
        };
        const struct {
            std::vector<Qt::Key> keys;
            std::int64_t colour;
        } cases[] = {
            {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right,
              Qt::Key_Right, Qt::Key_Return},
             7},
            {{Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up,
              Qt::Key_Enter},
             1},
            {{Qt::Key_Down, Qt::Key_Escape}, 1},
        };
        for (const auto &c : cases) {
            QWidget *swatches = open();
            QVERIFY(swatches);
            for (Qt::Key key : c.keys)
                QTest::keyClick(swatches, key);
            nextTurn();
            QVERIFY(!d.dialog("headerColorDialog"));
            QCOMPARE(d.stored().entities[0].headerColorIndex, std::optional(c.colour));
        }

        QWidget *swatches = open();
        QVERIFY(swatches);
        QTest::keyClick(swatches, Qt::Key_Right);
        QTest::keyPress(swatches, Qt::Key_Space);
        QVERIFY(d.dialog("headerColorDialog"));
        QTest::keyRelease(swatches, Qt::Key_Space);
        nextTurn();
        QCOMPARE(d.stored().entities[0].headerColorIndex, std::optional<std::int64_t>(2));
    }

    void textsAreEditedInPlaceWithTheCompositionKeptAcrossSaves()
    {
        Diagram d(threeTables().toJsonString());
        d.canvas()->setView({0.5, 0, 0});
        d.click(1, CardPart::fieldName, 0);
        auto *editor = dynamic_cast<ComposingLineEdit *>(d.canvas()->textEditor());
        QVERIFY(editor && editor->hasFocus());
        // Laid over the text it edits, at the zoom's size.
        QCOMPARE(editor->geometry(),
                 d.canvas()->cardPartRect(1, CardPart::fieldName, 0).toAlignedRect());
        QCOMPARE(editor->font().pixelSize(), 6);

        editor->selectAll();
        commit(editor, QStringLiteral("회원"));
        compose(editor, QStringLiteral("번"));
        QCOMPARE(qs(d.stored().entities[1].fields[0].name), QStringLiteral("회원"));
        // A save and the notifications it brings leave the field, its caret and the
        // composition as they were.
        d.provider().saveNow();
        d.workspace.settle();
        QVERIFY(!d.provider().isSaving());
        d.bridge.flush();
        nextTurn();
        QCOMPARE(d.canvas()->textEditor(), editor);
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->shownText(), QStringLiteral("회원번"));
        QCOMPARE(editor->cursorPosition(), 2);
        commit(editor, QStringLiteral("번호"));
        QCOMPARE(qs(d.stored().entities[1].fields[0].name), QStringLiteral("회원번호"));

        // Tab walks name and type fields round the card; Shift+Tab goes back.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->text(), QStringLiteral("INT"));
        QCOMPARE(editor->selectedText(), QStringLiteral("INT"));
        QTest::keyClicks(editor, "BIGINT");
        QCOMPARE(qs(d.stored().entities[1].fields[0].type), QStringLiteral("BIGINT"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->text(), QStringLiteral("beta")); // round to the table name
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(editor->text(), QStringLiteral("BIGINT"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!d.canvas()->textEditor());
        QVERIFY(d.canvas()->hasFocus());

        // A secondary click on an edited text opens the card's menu, not a text menu.
        d.click(1, CardPart::name);
        QVERIFY(d.canvas()->textEditor());
        const QPoint inside = d.canvas()->textEditor()->rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inside,
                                    d.canvas()->textEditor()->mapToGlobal(inside));
        QApplication::sendEvent(d.canvas()->textEditor(), &menuEvent);
        QVERIFY(d.view->openMenu() &&
                d.view->openMenu()->objectName() == QStringLiteral("erdEntityMenu"));
        d.view->openMenu()->close();
    }

    void theSqlDialogsCopyAndSayCopiedUntilTwoSecondsAfterTheLastPress()
    {
        ErdCanvasData diagram = threeTables();
        diagram.relations = {{"r1", "a", "b", ErdRelationType::manyToMany}};
        Diagram d(diagram.toJsonString());
        AnimationClock clock;

        d.canvasMenu();
        d.pick("erdMenuSql");
        QDialog *select = d.dialog("sqlDialectDialog");
        QVERIFY(select);
        QCOMPARE(select->windowTitle(), QStringLiteral("SQL 변환 - DB 선택"));
        QTest::mouseClick(select->findChild<QWidget *>("sqlDialectCancel"), Qt::LeftButton);
        nextTurn();
        QVERIFY(!d.dialog("sqlOutputDialog"));

        d.canvasMenu();
        d.pick("erdMenuSql");
        QTest::mouseClick(
            d.dialog("sqlDialectDialog")->findChild<QWidget *>("sqlDialect_postgresql"),
            Qt::LeftButton);
        nextTurn();
        QDialog *result = d.dialog("sqlOutputDialog");
        QVERIFY(result);
        QCOMPARE(result->windowTitle(), QStringLiteral("SQL 변환 결과 — PostgreSQL"));
        const std::string expected =
            kivora::_generateSqlFromErd(d.view->data(), kivora::SqlDbType::postgresql);
        auto *text = result->findChild<QTextEdit *>("sqlText");
        QCOMPARE(text->toPlainText(), toQString(expected));
        QVERIFY(text->isReadOnly() && text->textInteractionFlags() & Qt::TextSelectableByMouse);

        auto *copy = result->findChild<QAbstractButton *>("sqlCopyButton");
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(d.clipboard.text, expected);
        QCOMPARE(copy->text(), QStringLiteral("복사됨"));
        clock.advanceBy(1500ms);
        d.clipboard.text.clear();
        QTest::mouseClick(copy, Qt::LeftButton); // copies again and holds its own two seconds
        QCOMPARE(d.clipboard.text, expected);
        clock.advanceBy(1500ms);
        QCOMPARE(copy->text(), QStringLiteral("복사됨"));
        clock.advanceBy(600ms);
        QCOMPARE(copy->text(), QStringLiteral("SQL 복사"));

        QTest::keyClick(copy, Qt::Key_Escape);
        nextTurn();
        QVERIFY(!d.dialog("sqlOutputDialog"));
    }

    // The conversion is found on the toolbar too, beside adding a table and a relation.
    void theToolbarOffersTheSqlConversion()
    {
        Diagram d(threeTables().toJsonString());
        d.press("erdSqlConvert");
        QVERIFY(d.dialog("sqlDialectDialog"));
    }

    // A type shows whole up to three fifths of the row, whole in its tooltip and while it is
    // edited; the SQL's Hangul takes two cells of its monospaced font, so lines stay aligned.
    void typesShowWholeAndSqlKeepsItsColumns()
    {
        ErdCanvasData diagram = threeTables();
        diagram.entities[0].fields = {{"f1", "이름", "VARCHAR(255)", false, false, true, {}}};
        Diagram d(diagram.toJsonString());
        const QRectF type = d.canvas()->cardPartRect(0, CardPart::fieldType, 0);
        const QFontMetricsF metrics(textFont(TextRole::erdFieldType));
        QVERIFY(type.width() >= metrics.horizontalAdvance(QStringLiteral("VARCHAR(255)")));

        d.click(0, CardPart::fieldType, 0);
        QLineEdit *editor = d.canvas()->textEditor();
        QVERIFY(editor);
        commitText(editor, QStringLiteral(" GENERATED ALWAYS AS (abs(1)) STORED"));
        QVERIFY(QFontMetrics(editor->font()).horizontalAdvance(editor->text()) <
                editor->width() ||
                editor->x() <= d.canvas()->cardPartRect(0, CardPart::fieldName, 0).left() + 1);

        const QFontMetricsF sql(textFont(TextRole::sqlCode));
        QCOMPARE(sql.horizontalAdvance(QStringLiteral("가")),
                 2 * sql.horizontalAdvance(QStringLiteral("a")));
    }

    void aTypeThatCouldEndItsColumnIsRefusedWithTheSentenceTheCommandLineGives()
    {
        ErdCanvasData diagram = threeTables();
        diagram.entities[1].fields[0].type = "INT); DROP TABLE t; --";
        Diagram d(diagram.toJsonString());
        // Typing such a type is allowed; only the conversion refuses it.
        QCOMPARE(qs(d.stored().entities[1].fields[0].type),
                 QStringLiteral("INT); DROP TABLE t; --"));

        d.canvasMenu();
        d.pick("erdMenuSql");
        QTest::mouseClick(d.dialog("sqlDialectDialog")->findChild<QWidget *>("sqlDialect_mysql"),
                          Qt::LeftButton);
        nextTurn();
        QVERIFY(!d.dialog("sqlOutputDialog"));
        QDialog *refused = d.dialog("sqlRefusedDialog");
        QVERIFY(refused);
        QCOMPARE(refused->findChild<QLabel *>("sqlRefusedText")->text(),
                 toQString(kivora::sqlRefusalMessage(*kivora::findSqlRefusal(d.view->data()))));
        QVERIFY(refused->findChild<QLabel *>("sqlRefusedText")->text().contains("beta"));
        QTest::mouseClick(refused->findChild<QWidget *>("sqlRefusedOk"), Qt::LeftButton);
        nextTurn();
        QVERIFY(!d.dialog("sqlRefusedDialog"));
        QVERIFY(d.clipboard.text.empty());
    }

    void anUnreadableDiagramIsKeptUntilTheUserStartsANewOne()
    {
        const std::string broken = R"({"entities":[{"id":"e1","name":42}]})";
        Diagram d(broken);
        QVERIFY(d.view->isUnreadable());
        QVERIFY(d.view->findChild<QWidget *>("erdUnreadableNotice")->isVisible());
        QVERIFY(!d.view->findChild<QAbstractButton *>("erdAddEntity")->isEnabled());
        d.canvasMenu();
        QVERIFY(!d.view->openMenu()->findChild<QAction *>("erdMenuAddEntity"));
        d.view->openMenu()->close();
        d.view->_addEntity();
        d.provider().saveNow();
        d.workspace.settle();
        QVERIFY(!d.provider().isSaving());
        QCOMPARE(d.storedText(), broken);

        auto *start = d.view->findChild<QAbstractButton *>("erdStartNewDiagram");
        start->click();
        QVERIFY(d.dialog("erdStartNewDialog"));
        QTest::mouseClick(d.dialog("erdStartNewDialog")->findChild<QWidget *>("erdStartNewCancel"),
                          Qt::LeftButton);
        nextTurn();
        QVERIFY(d.view->isUnreadable());
        QCOMPARE(d.storedText(), broken);

        start->click();
        QTest::mouseClick(d.dialog("erdStartNewDialog")->findChild<QWidget *>("erdStartNewAccept"),
                          Qt::LeftButton);
        nextTurn();
        QVERIFY(!d.view->isUnreadable());
        QCOMPARE(d.storedText(), ErdCanvasData{}.toJsonString());
        d.press("erdAddEntity");
        QCOMPARE(d.stored().entities.size(), std::size_t(1));
    }

    void aDiagramPageWithoutItsBlockKeepsItsEdits()
    {
        Diagram d(std::nullopt, Diagram::Block::without);
        QVERIFY(!d.provider().getErdCanvasBlock(d.page));
        d.press("erdAddEntity");
        QVERIFY(d.provider().getErdCanvasBlock(d.page));
        QCOMPARE(d.stored().entities.size(), std::size_t(1));
    }

    void aWorkspaceLoadedInItsPlaceIsReadAgainNotOverwritten()
    {
        Diagram d(threeTables().toJsonString());
        ErdCanvasData loaded;
        loaded.entities = {table("z", "loaded", 100, 100)};
        // What loading a workspace file does to the stored diagram, then the notification.
        d.provider().updateErdCanvasData(d.page, loaded.toJsonString());
        emit d.bridge.changed(kivora::WorkspaceChanges::of(kivora::WorkspaceChanges::store));
        QCOMPARE(d.view->data(), loaded);
        d.click(0, CardPart::nullMark, 0);
        QCOMPARE(qs(d.stored().entities[0].name), QStringLiteral("loaded"));
    }

private:
    static QString qs(const std::string &s) { return toQString(s); }
};

QTEST_MAIN(ErdTest)
#include "erd_test.moc"
