/*
 * Drives the design page through its real widgets, with synthetic mouse, key, wheel and input
 * method events. The `Design` fixture builds a live workspace, a bridge and a window, and shows
 * one page in a DesignContentWidget. Tests act on the canvas, layers list, toolbar or properties
 * panel, then compare the view's elements with the document a save would write. Element index 0 is
 * the back of the stacking order, and the layers list shows that order reversed. Coordinates given
 * through `at` are canvas units, while bare QPoints are widget pixels.
 */
#include "controller_bridge.h"
#include "design/canvas_geometry.h"
#include "design/design_element.h"
#include "support/test_workspace.h"
#include "support/typing.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/themed_label.h"
#include "widgets/design/design_canvas.h"
#include "widgets/design/design_content_widget.h"
#include "widgets/design/design_fields.h"
#include "widgets/design/design_layers.h"
#include "widgets/design/design_properties.h"
#include "widgets/design/design_toolbar.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMenu>
#include <QContextMenuEvent>
#include <QSlider>
#include <QtTest>

#include <optional>

using kivora::DesignElement;
using kivora::DesignTool;

namespace {

// The name is set to the id, and fields not set here keep DesignElement's defaults. A line may be
// given a negative width or height, since its sign carries the direction.
DesignElement shape(const char *id, const char *type, double x, double y, double w, double h)
{
    DesignElement e;
    e.id = id;
    e.type = type;
    e.name = id;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
}

// The drawing of one design page in a window of 1200 × 800 over a live controller. `stored` is
// the page's document as the block holds it.
struct Design {
    // The order matters: the stored text is written before `open` so that the view loads it, and
    // the turn in between lets the bridge deliver those changes before a view exists. The window
    // gets its size before `open`, because the view copies the window's rectangle.
    explicit Design(std::optional<std::string> stored = std::nullopt)
    {
        workspace.provider.initialize();
        page = provider().createPage(kivora::PageType::design).id;
        if (stored)
            provider().updateDesignCanvasData(page, *stored);
        nextTurn();
        window.resize(1200, 800);
        open();
        window.show();
        window.activateWindow();
        // Focus checks such as `hasFocus` depend on an active window. A failure here gives a
        // warning and the test carries on, so look for it first when a focus check fails.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        nextTurn();
    }

    // A fresh view of the page, as after leaving it or a restart.
    void open()
    {
        // On the first call the pointer is null and the delete does nothing. Later calls destroy
        // the old view with its children, so pointers to its canvas, panels or fields must be
        // fetched again.
        delete view;
        view = new DesignContentWidget(bridge, theme, page, &window);
        // No layout manages the view, so its geometry is set by hand. A child added to a window
        // already on screen stays hidden until `show` is called.
        view->setGeometry(window.rect());
        view->show();
        view->canvas()->setFocus();
    }

    kivora::WorkspaceProvider &provider() { return workspace.provider; }
    DesignCanvas *canvas() const { return view->canvas(); }
    // What a save writes, read back: the controller holds the canvas block unwritten between
    // edits, and only the written text is what a restart finds.
    std::string storedText()
    {
        // Serialises the whole store and parses it again, so what comes back has survived a full
        // round trip. The page must have its canvas block, as the result of the lookup is
        // dereferenced.
        const auto saved =
            kivora::WorkspaceStore::fromJsonText(provider().store().toJsonText(), workspace.clock);
        return saved.firstBlockOfType(page, kivora::BlockType::designCanvas)->text;
    }
    std::vector<DesignElement> stored() { return kivora::parseDesignDocument(storedText()); }
    const std::vector<DesignElement> &elements() const { return view->elements(); }
    // Where a canvas point is on the canvas widget.
    QPoint at(double x, double y) const { return canvas()->toWidget({x, y}).toPoint(); }
    // A drag of the primary button on the canvas: past the drag threshold first, then to `to`.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(canvas(), Qt::LeftButton, modifiers, from);
        // The 40 pixel detour starts the drag even when `to` lies next to `from`. That is how a
        // line of 1 × 1 can be tried: the size comes from where the pointer ends, not from how far
        // it travelled.
        QTest::mouseMove(canvas(), from + QPoint(0, 40));
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, modifiers, to);
    }
    void key(int key, QWidget *target = nullptr)
    {
        QTest::keyClick(target ? target : canvas(), Qt::Key(key));
    }
    void wheel(int angle, QPoint at)
    {
        // An angle of 120 is one notch of an ordinary mouse wheel, and a positive one zooms in
        // here. The pixel delta is left empty, as with a mouse that reports notches alone.
        QWheelEvent event(at, canvas()->mapToGlobal(at), {}, {0, angle}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &event);
    }
    QString zoomText() const { return view->toolbar()->zoomLabel()->text(); }
    QDialog *dialog(const char *name) const
    {
        // A closed dialog may still be a child of the window for a while, so a match by name is
        // not enough and it must be visible too. Null means that none is open, which some tests
        // check for.
        for (QDialog *d : window.findChildren<QDialog *>(QString::fromLatin1(name)))
            if (d->isVisible())
                return d;
        return nullptr;
    }
    DesignNumberField *field(const char *name) const
    {
        return view->properties()->numberField(name);
    }
    // Types `text` into a number field and presses Enter.
    void submit(const char *name, const QString &text)
    {
        QLineEdit *edit = field(name)->edit();
        edit->setFocus();
        // Selecting the old text makes the typed keys replace it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The order of these members matters. The bridge is built from the workspace, and destruction
    // runs backwards: the window goes first and takes the view with it, while the theme, bridge
    // and workspace that the view was given still exist.
    TestWorkspace workspace;
    ControllerBridge bridge{workspace.provider};
    ThemeState theme;
    QWidget window;
    DesignContentWidget *view = nullptr;
    std::string page;
};

// The lower box covers 100 to 300 and the upper one 150 to 350 on both axes. A point such as (200,
// 200) is inside both shapes, so the flags decide which one is hit.
std::string twoOverlapping(bool upperLocked, bool upperHidden)
{
    std::vector<DesignElement> elements{shape("lower", "rect", 100, 100, 200, 200),
                                        shape("upper", "ellipse", 150, 150, 200, 200)};
    elements[1].locked = upperLocked;
    elements[1].visible = upperHidden ? false : true;
    return kivora::writeDesignDocument(elements);
}

} // namespace

class DesignTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void eachDrawingToolMakesItsElementAndHandsBackTheSelectTool()
    {
        Design d;
        // A drag too thin for a box gives the default 120 × 80 centred where it began.
        d.key(Qt::Key_R);
        d.drag(d.at(100, 100), d.at(103, 150));
        QCOMPARE(d.elements().size(), std::size_t(1));
        // This refers into the view's own list, which may move its contents when an element is
        // added. Read it before the next drawing drag and not after.
        const DesignElement &rect = d.elements()[0];
        QCOMPARE(rect.type, std::string("rect"));
        // Half the default size is taken off the starting point: 100 - 60 = 40 across and 100 - 40
        // = 60 down.
        QCOMPARE(rect.x, 40.0);
        QCOMPARE(rect.y, 60.0);
        QCOMPARE(rect.width, 120.0);
        QCOMPARE(rect.height, 80.0);
        QCOMPARE(qs(rect.name), QStringLiteral("rect 1"));
        QCOMPARE(d.canvas()->tool(), DesignTool::select);
        QCOMPARE(d.view->selectedId(), std::optional(rect.id));
        QVERIFY(d.view->properties()->isVisible());

        // Drawn from bottom right to top left: a positive box at the top left.
        d.key(Qt::Key_O);
        d.drag(d.at(500, 400), d.at(420, 330));
        const DesignElement &ellipse = d.elements()[1];
        QCOMPARE(ellipse.type, std::string("ellipse"));
        // The smaller coordinate of both ends becomes the origin, 420 and 330, and the distances
        // 500 - 420 and 400 - 330 become the size.
        QCOMPARE(ellipse.x, 420.0);
        QCOMPARE(ellipse.y, 330.0);
        QCOMPARE(ellipse.width, 80.0);
        QCOMPARE(ellipse.height, 70.0);
        // The first fill depends on the kind: an ellipse gets this opaque colour, while the line
        // below gets 0.
        QCOMPARE(ellipse.fillColorValue, 0xFFE3F5E1u);

        // A line of 1 × 1 is no line and keeps its tool; 2 × 0 is one, kept signed.
        d.key(Qt::Key_L);
        d.drag(d.at(600, 600), d.at(601, 601));
        QCOMPARE(d.elements().size(), std::size_t(2));
        QCOMPARE(d.canvas()->tool(), DesignTool::line);
        // No key is pressed first, because the rejected line left its tool chosen.
        d.drag(d.at(600, 600), d.at(598, 600));
        QCOMPARE(d.elements().size(), std::size_t(3));
        // The sign is the direction: 598 - 600 = -2. Turning it into a positive box, as for the
        // ellipse, would lose which end the line began at.
        QCOMPARE(d.elements()[2].width, -2.0);
        QCOMPARE(d.elements()[2].height, 0.0);
        QCOMPARE(d.elements()[2].fillColorValue, 0u);

        // Every addition was saved, in stacking order.
        const std::vector<DesignElement> stored = d.stored();
        QCOMPARE(stored.size(), std::size_t(3));
        QCOMPARE(stored[0].id, d.elements()[0].id);
        QCOMPARE(stored[2].type, std::string("line"));
    }

    void theTextToolAsksForItsTextInTheWindowsOwnDialog()
    {
        Design d;
        // A click without a drag opens nothing.
        d.key(Qt::Key_T);
        // The text tool stays chosen after this click, so the drag that follows opens the dialog
        // without a second T.
        QTest::mouseClick(d.canvas(), Qt::LeftButton, {}, d.at(300, 300));
        QVERIFY(!d.dialog("designTextDialog"));

        // Cancelled: no element, and the select tool.
        d.drag(d.at(300, 300), d.at(310, 305));
        QDialog *ask = d.dialog("designTextDialog");
        QVERIFY(ask);
        QTest::mouseClick(ask->findChild<QWidget *>("designTextCancel"), Qt::LeftButton);
        // Gives anything the dialog queues on closing a chance to run before the result is read.
        nextTurn();
        QVERIFY(d.elements().empty());
        QCOMPARE(d.canvas()->tool(), DesignTool::select);

        // Hangul committed by the input method, then Enter: placed 60 left of and 12 above
        // where the drag began.
        d.key(Qt::Key_T);
        d.drag(d.at(300, 300), d.at(320, 330));
        ask = d.dialog("designTextDialog");
        QVERIFY(ask);
        auto *field = ask->findChild<ComposingLineEdit *>("designTextInput");
        // The user must be able to type at once, without clicking into the field.
        QVERIFY(field->hasFocus());
        commitText(field, QStringLiteral("안녕 "));
        QTest::keyClick(field, Qt::Key_Return);
        nextTurn();
        QCOMPARE(d.elements().size(), std::size_t(1));
        const DesignElement &text = d.elements()[0];
        QCOMPARE(qs(text.text), QStringLiteral("안녕 ")); // not trimmed
        QCOMPARE(qs(text.name), QStringLiteral("텍스트 1"));
        QCOMPARE(text.x, 240.0);
        QCOMPARE(text.y, 288.0);
        QCOMPARE(text.width, 200.0);
        QCOMPARE(d.canvas()->tool(), DesignTool::select);
        QCOMPARE(d.stored().size(), std::size_t(1));

        // An empty text adds nothing.
        d.key(Qt::Key_T);
        d.drag(d.at(500, 300), d.at(520, 330));
        // Adding is pressed with the field untouched. The count must stay at the one text made
        // above.
        QTest::mouseClick(d.dialog("designTextDialog")->findChild<QWidget *>("designTextAdd"),
                          Qt::LeftButton);
        nextTurn();
        QCOMPARE(d.elements().size(), std::size_t(1));
    }

    // A new text takes the look's own text colour, so it reads on the dark canvas too; what is
    // drawn keeps its colour when the look changes.
    void aNewTextReadsOnTheCanvasItIsDrawnOn()
    {
        // Both looks get a fixture of their own, so neither the theme nor the elements of one run
        // reach the next.
        for (const Look look : {Look::light, Look::dark}) {
            Design d;
            d.theme.setLook(look, false);
            d.key(Qt::Key_T);
            d.drag(d.at(300, 300), d.at(320, 330));
            QDialog *ask = d.dialog("designTextDialog");
            QVERIFY(ask);
            auto *field = ask->findChild<ComposingLineEdit *>("designTextInput");
            commitText(field, QStringLiteral("글"));
            QTest::keyClick(field, Qt::Key_Return);
            nextTurn();
            QCOMPARE(d.elements().size(), std::size_t(1));
            // The expected colour is taken from the look itself, so a changed palette does not
            // break the test. The check against the canvas background is what catches unreadable
            // text.
            const std::uint32_t ink = colorsOf(look).primaryText.rgba();
            QCOMPARE(d.elements()[0].fillColorValue, ink);
            QVERIFY(QColor::fromRgba(ink) != colorsOf(look).designCanvasBg);
            // Switching to the other look afterwards shows that the element stores a colour value
            // and does not follow the theme.
            d.theme.setLook(look == Look::light ? Look::dark : Look::light, false);
            QCOMPARE(d.stored()[0].fillColorValue, ink);
        }
    }

    // The stacking order changes by the element's menu (on the canvas and in the layers list),
    // by Control+] and Control+[ (with Shift: to the front and back) and by dragging a row; the
    // list shows the new order and the document stores it.
    void theStackingOrderChangesByMenuKeysAndDrag()
    {
        // Lists the ids from back to front, so in "a b c" the element "c" lies on top.
        const auto order = [](Design &d) {
            QStringList ids;
            for (const DesignElement &e : d.elements())
                ids << qs(e.id);
            return ids.join(QLatin1Char(' '));
        };
        Design d(kivora::writeDesignDocument(std::vector<DesignElement>{
            shape("a", "rect", 100, 100, 60, 60), shape("b", "rect", 400, 100, 60, 60),
            shape("c", "rect", 700, 100, 60, 60)}));

        // The canvas's menu on "a": to the front.
        QContextMenuEvent onA(QContextMenuEvent::Mouse, d.at(130, 130),
                              d.canvas()->mapToGlobal(d.at(130, 130)));
        // The context menu event is sent directly to the canvas. `sendEvent` must return while the
        // menu is still open, so a menu that blocks until it is closed would hang the test here.
        QApplication::sendEvent(d.canvas(), &onA);
        QMenu *menu = d.view->openMenu();
        QVERIFY(menu && menu->isVisible());
        // "a" is first in the list and therefore already at the back.
        QVERIFY2(!menu->findChild<QAction *>("designMenuToBack")->isEnabled(), "at the back already");
        menu->findChild<QAction *>("designMenuToFront")->trigger();
        QCOMPARE(order(d), QStringLiteral("b c a"));
        // Opening the menu also selected "a", and the key presses below act on that selection.
        QCOMPARE(d.view->selectedId(), std::optional<std::string>("a"));

        d.canvas()->setFocus();
        // One step back swaps "a" with its neighbour: "b c a" becomes "b a c".
        QTest::keyClick(d.canvas(), Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(order(d), QStringLiteral("b a c"));
        // With Shift held the bracket key arrives as a brace, so the handler has to know both key
        // codes.
        QTest::keyClick(d.canvas(), Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(order(d), QStringLiteral("a b c"));
        QTest::keyClick(d.canvas(), Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(order(d), QStringLiteral("b a c"));

        // The top row ("c") dragged below the last one: to the back.
        DesignLayerList *list = d.view->layers();
        // Rows are addressed by element index, not by their place on screen: index 2 is "c" in the
        // top row, and index 0 is "b" in the last. Positions are relative to the viewport, so the
        // mouse events go there and not to the list.
        const QPoint from = list->rowRect(2).center();
        const QPoint to(from.x(), list->rowRect(0).bottom() + 2);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        // A first move of 12 pixels starts the row drag before the pointer goes to its target.
        QTest::mouseMove(list->viewport(), from + QPoint(0, 12));
        QTest::mouseMove(list->viewport(), to);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(order(d), QStringLiteral("c b a"));

        // The list's menu on "b": to the back; then the stored order.
        QContextMenuEvent onB(QContextMenuEvent::Mouse, list->rowRect(1).center(),
                              list->viewport()->mapToGlobal(list->rowRect(1).center()));
        QApplication::sendEvent(list->viewport(), &onB);
        // The order is now "c b a", so row index 1 is "b". Sending it to the back gives "b c a".
        d.view->openMenu()->findChild<QAction *>("designMenuToBack")->trigger();
        QCOMPARE(order(d), QStringLiteral("b c a"));
        QStringList stored;
        for (const DesignElement &e : d.stored())
            stored << qs(e.id);
        QCOMPARE(stored.join(QLatin1Char(' ')), QStringLiteral("b c a"));
    }

    // On a small window the panels give way: the canvas keeps at least half the width, and the
    // toolbar's zoom and reset never run into each other.
    void thePanelsGiveWayOnASmallWindow()
    {
        Design d(kivora::writeDesignDocument(
            std::vector<DesignElement>{shape("a", "rect", 100, 100, 60, 60)}));
        // The properties panel needs a selection to be shown, so without this it would take no
        // width from the canvas.
        d.view->select("a");
        for (const int width : {1200, 660, 560}) {
            d.view->resize(width, 600);
            nextTurn();
            // Handles the pending layout requests now, so that the geometries read below belong to
            // the new width.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The least widths allowed are 600, 330 and 280 pixels. The failure message names the
            // width that was tried.
            QVERIFY2(d.canvas()->width() >= width / 2, qPrintable(QString::number(width)));
            QVERIFY(d.view->properties()->isVisible());
            const QWidget *zoom = d.view->toolbar()->zoomLabel();
            const QWidget *reset = d.view->toolbar()->resetButton();
            QVERIFY(zoom->geometry().right() < reset->geometry().left());
            QVERIFY(d.view->toolbar()->findChild<QWidget *>("designToolLine")->geometry().right() <
                    zoom->geometry().left());
        }
        // At 560 the layers list has given way while the properties panel is still shown.
        // `isVisibleTo` asks about the list's own state within the view, whether or not the window
        // is on screen.
        QVERIFY(!d.view->layers()->isVisibleTo(d.view));
        d.view->resize(1200, 600);
        nextTurn();
        // Hiding the list is not permanent: it comes back once there is room again.
        QVERIFY(d.view->layers()->isVisibleTo(d.view));
    }

    void movesAndResizesAtZoomTwoAreSavedOnceTheDragEnds()
    {
        Design d(kivora::writeDesignDocument(
            std::vector<DesignElement>{shape("box", "rect", 100, 100, 100, 100)}));
        // Pans by (10, 20) and zooms to 2, so a move that forgets to divide by the zoom gives a
        // wrong result.
        d.canvas()->setView({{10, 20}, 2});
        const std::string before = d.storedText();

        // 100 pixels at zoom 2 are 50 units.
        QTest::mousePress(d.canvas(), Qt::LeftButton, {}, d.at(150, 150));
        QTest::mouseMove(d.canvas(), d.at(150, 150) + QPoint(0, 40));
        QTest::mouseMove(d.canvas(), d.at(150, 150) + QPoint(100, 60));
        // The pointer is 100 and 60 pixels from the press, which is 50 and 30 units, so the box
        // goes from (100, 100) to (150, 130). The element moves live although nothing is stored
        // yet.
        QCOMPARE(d.elements()[0].x, 150.0);
        QCOMPARE(d.elements()[0].y, 130.0);
        QCOMPARE(d.storedText(), before); // nothing saved during the drag
        // The panel follows the unfinished drag as well, not just the saved position.
        QCOMPARE(d.field("designFieldX")->edit()->text(), QStringLiteral("150"));
        QTest::mouseRelease(d.canvas(), Qt::LeftButton, {}, d.at(150, 150) + QPoint(100, 60));
        QCOMPARE(d.stored()[0].x, 150.0);
        QCOMPARE(d.stored()[0].y, 130.0);

        // The bottom-right grip grows the box by the pointer's way over the zoom.
        const DesignElement &box = d.elements()[0];
        const QPoint corner = d.at(box.x + box.width, box.y + box.height);
        d.drag(corner, corner + QPoint(200, 100));
        // 200 and 100 pixels are 100 and 50 units, so 100 × 100 grows to 200 × 150.
        QCOMPARE(box.width, 200.0);
        QCOMPARE(box.height, 150.0);
        QCOMPARE(d.stored()[0].height, 150.0);

        // Grip 0 dragged past the opposite edge: the size stops at 4, the box travels on.
        const QPoint topLeft = d.at(box.x, box.y);
        // 400 pixels are 200 units. The width would be 200 - 200 = 0 and the height 150 - 200 =
        // -50, so both stop at 4. The origin still moves the full way, from (150, 130) to (350,
        // 330).
        d.drag(topLeft, topLeft + QPoint(400, 400));
        QCOMPARE(box.width, 4.0);
        QCOMPARE(box.height, 4.0);
        QCOMPARE(box.x, 350.0);
        QCOMPARE(box.y, 330.0);
        QCOMPARE(d.stored()[0].width, 4.0);
    }

    void aDragOnOverlappingElementsTakesTheTopMostThatCanBeHit_data()
    {
        // Qt Test runs the test of the same name once for each row below. The column names and
        // types must match the QFETCH lines there.
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("moved");
        QTest::newRow("upper free") << false << false << "upper";
        QTest::newRow("upper locked") << true << false << "lower";
        QTest::newRow("upper hidden") << false << true << "lower";
    }

    void aDragOnOverlappingElementsTakesTheTopMostThatCanBeHit()
    {
        QFETCH(bool, locked);
        QFETCH(bool, hidden);
        QFETCH(QString, moved);
        Design d(twoOverlapping(locked, hidden));
        // The press lies where both shapes overlap, and the drag is 30 across. The upper one would
        // go from 150 to 180, the lower from 100 to 130.
        d.drag(d.at(200, 200), d.at(230, 260));
        QCOMPARE(qs(*d.view->selectedId()), moved);
        const DesignElement &e = d.elements()[moved == QStringLiteral("upper") ? 1 : 0];
        QCOMPARE(e.x, moved == QStringLiteral("upper") ? 180.0 : 130.0);
    }

    void aLockedElementChosenInTheLayersResizesAndDeletesButItsBodyPans()
    {
        Design d(twoOverlapping(true, false));
        DesignLayerList *layers = d.view->layers();
        // The top-most element is the first row.
        QTest::mouseClick(layers->viewport(), Qt::LeftButton, {}, layers->rowRect(1).center());
        // The lock keeps an element from being hit on the canvas, but not from being chosen in the
        // list.
        QCOMPARE(d.view->selectedId(), std::optional<std::string>("upper"));

        const QPoint corner = d.at(350, 350);
        // (350, 350) is the upper element's bottom-right grip. Grips of the selected element
        // answer in spite of the lock, so the width grows from 200 to 250.
        d.drag(corner, corner + QPoint(50, 0));
        QCOMPARE(d.elements()[1].width, 250.0);

        // Its body is not hit: the drag reaches the lower one there.
        d.drag(d.at(320, 320), d.at(340, 340));
        // The lower box ends at 300, so a press at (320, 320) finds nothing that can be hit. It
        // counts as open canvas: the selection is cleared and the view pans by the drag's 20 × 20.
        QCOMPARE(d.elements()[1].x, 150.0);
        QVERIFY(!d.view->selectedId());
        QCOMPARE(d.canvas()->view().panOffset, (kivora::Point{20, 20}));

        // Panning dropped the selection, so the element is chosen again before Delete. The key
        // works on a locked element too.
        QTest::mouseClick(layers->viewport(), Qt::LeftButton, {}, layers->rowRect(1).center());
        d.key(Qt::Key_Delete);
        QCOMPARE(d.elements().size(), std::size_t(1));
        QCOMPARE(d.stored().size(), std::size_t(1));
        QVERIFY(!d.view->properties()->isVisible());
    }

    void theViewPansThreeWaysAndNeverSavesIt()
    {
        Design d(kivora::writeDesignDocument(
            std::vector<DesignElement>{shape("box", "rect", 100, 100, 100, 100)}));
        const std::string before = d.storedText();
        // Open canvas with the select tool.
        d.drag(QPoint(600, 500), QPoint(650, 520));
        // The box ends at 200, so this drag starts on empty canvas and its 50 × 20 pixels become
        // the pan.
        QCOMPARE(d.canvas()->view().panOffset, (kivora::Point{50, 20}));
        // The hand tool pans over an element too.
        d.key(Qt::Key_H);
        QCOMPARE(d.canvas()->cursor().shape(), Qt::OpenHandCursor);
        // `at` takes the current pan into account, so the press still lands on the box. The pan
        // goes from 50 back to 0 and the box keeps its x of 100.
        d.drag(d.at(150, 150), d.at(150, 150) + QPoint(-50, 0));
        QCOMPARE(d.canvas()->view().panOffset, (kivora::Point{0, 20}));
        QCOMPARE(d.elements()[0].x, 100.0);
        // Space held with the rectangle tool pans instead of drawing.
        d.key(Qt::Key_R);
        // Press and release are sent separately, because the space bar has to be down for the
        // whole drag.
        QTest::keyPress(d.canvas(), Qt::Key_Space);
        QVERIFY(d.canvas()->isSpaceHeld());
        d.drag(QPoint(600, 500), QPoint(600, 480));
        QTest::keyRelease(d.canvas(), Qt::Key_Space);
        QVERIFY(!d.canvas()->isSpaceHeld());
        QCOMPARE(d.canvas()->view().panOffset, (kivora::Point{0, 0}));
        QCOMPARE(d.elements().size(), std::size_t(1));
        // Releasing the space bar brings back the rectangle tool's cursor; the tool itself was
        // never dropped.
        QCOMPARE(d.canvas()->cursor().shape(), Qt::CrossCursor);
        // The pan belongs to the view and not to the document, so the text written by a save must
        // be the same as at the start.
        QCOMPARE(d.storedText(), before);
    }

    void theWheelZoomsAboutThePointerBetweenTenAndOneThousandPercent()
    {
        Design d;
        const QPoint pointer(400, 300);
        // Remembers the canvas point under the pointer, which must still be there after zooming.
        const kivora::Point under = d.canvas()->view()._toCanvas({400, 300});
        d.wheel(120, pointer);
        d.wheel(120, pointer);
        // Each notch multiplies the zoom by 1.1, and 1.1 × 1.1 = 1.21.
        QCOMPARE(d.zoomText(), QStringLiteral("121%"));
        const kivora::Point back = d.canvas()->view()._toScreen(under);
        // Zoom and pan are floating point, so the point is allowed a tiny rounding error.
        QVERIFY(std::abs(back.x - 400) < 1e-9 && std::abs(back.y - 300) < 1e-9);
        // About 23 more notches would reach 1000%, so 60 push well against the upper limit.
        for (int i = 0; i < 60; ++i)
            d.wheel(120, pointer);
        QCOMPARE(d.zoomText(), QStringLiteral("1000%"));
        // The way from 1000% to 10% is a factor of 100, about 49 steps of 1.1. 80 notches
        // therefore end at the lower limit.
        for (int i = 0; i < 80; ++i)
            d.wheel(-120, pointer);
        QCOMPARE(d.zoomText(), QStringLiteral("10%"));
        QTest::mouseClick(d.view->toolbar()->resetButton(), Qt::LeftButton);
        QCOMPARE(d.zoomText(), QStringLiteral("100%"));
        // Resetting clears the pan that zooming about the pointer had built up, not just the zoom.
        QCOMPARE(d.canvas()->view().panOffset, (kivora::Point{0, 0}));
    }

    void keysGoToTheCanvasUnlessAFieldIsBeingTypedIn()
    {
        Design d(kivora::writeDesignDocument(
            std::vector<DesignElement>{shape("box", "rect", 100, 100, 100, 100)}));
        // Selects the box by dragging it 10 units. It then covers 110 to 210 across, so the later
        // press at (150, 150) still hits it.
        d.drag(d.at(150, 150), d.at(160, 150));
        QVERIFY(d.view->selectedId());
        ComposingLineEdit *name = d.view->properties()->nameField();
        name->setFocus();
        // Puts the cursor at the end with nothing selected, so that the keys below edit the last
        // letters.
        name->end(false);
        // The name goes from "box" to "boxr", then back to "box" and "bo". On the canvas these
        // same keys would choose a tool, delete the element and clear the selection, and none of
        // that may happen here.
        QTest::keyClick(name, Qt::Key_R);
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(d.canvas()->tool(), DesignTool::select);
        QCOMPARE(d.elements().size(), std::size_t(1));
        QVERIFY(d.view->selectedId());
        QCOMPARE(qs(d.elements()[0].name), QStringLiteral("bo"));
        QCOMPARE(qs(d.stored()[0].name), QStringLiteral("bo"));

        // On the canvas: the tools by their letters, Escape back to select and no selection,
        // Backspace deletes.
        d.canvas()->setFocus();
        // Select comes last, since it is already the tool at the start and testing it first would
        // prove nothing.
        const struct {
            int key;
            DesignTool tool;
        } letters[] = {{Qt::Key_H, DesignTool::hand},    {Qt::Key_R, DesignTool::rect},
                       {Qt::Key_O, DesignTool::ellipse}, {Qt::Key_T, DesignTool::text},
                       {Qt::Key_L, DesignTool::line},    {Qt::Key_V, DesignTool::select}};
        for (const auto &l : letters) {
            d.key(l.key);
            QCOMPARE(d.canvas()->tool(), l.tool);
            QVERIFY(d.view->selectedId()); // choosing a tool keeps the selection
        }
        // Starts from a tool other than select, so that both effects of Escape can be seen.
        d.key(Qt::Key_L);
        d.key(Qt::Key_Escape);
        QCOMPARE(d.canvas()->tool(), DesignTool::select);
        QVERIFY(!d.view->selectedId());
        d.drag(d.at(150, 150), d.at(160, 150));
        d.key(Qt::Key_Backspace);
        QVERIFY(d.elements().empty());
        QVERIFY(d.stored().empty());
    }

    void numberFieldsSubmitOnEnterWithTheirLimits()
    {
        Design d(kivora::writeDesignDocument(std::vector<DesignElement>{
            shape("box", "rect", 100, 100, 100, 100), shape("t", "text", 0, 400, 200, 40),
            shape("ln", "line", 500, 500, -80, 20)}));
        d.view->select("box");
        d.submit("designFieldX", QStringLiteral("12.6"));
        // The element keeps the exact number, and the field shows it rounded to 13. Reading the
        // value back from the field would lose the fraction.
        QCOMPARE(d.elements()[0].x, 12.6);
        QCOMPARE(d.field("designFieldX")->edit()->text(), QStringLiteral("13"));
        QCOMPARE(d.stored()[0].x, 12.6);
        d.submit("designFieldY", QStringLiteral("abc"));
        // Text that is no number changes nothing in the element and stays in the field as typed,
        // so the user can correct it.
        QCOMPARE(d.elements()[0].y, 100.0);
        QCOMPARE(d.field("designFieldY")->edit()->text(), QStringLiteral("abc"));

        // Covers the limits through pointers to members: a width of 2 rises to 4, a stroke of 500
        // falls to 20 and a radius of -3 rises to 0. The height shows that exponent notation is
        // read, as 1e3 gives 1000.
        const struct {
            const char *field;
            const char *typed;
            double DesignElement::*member;
            double expected;
        } limits[] = {
            {"designFieldW", "2", &DesignElement::width, 4},
            {"designFieldH", "1e3", &DesignElement::height, 1000},
            {"designFieldStrokeWidth", "500", &DesignElement::strokeWidth, 20},
            {"designFieldCornerRadius", "-3", &DesignElement::cornerRadius, 0},
        };
        for (const auto &l : limits) {
            d.submit(l.field, QString::fromLatin1(l.typed));
            QCOMPARE(d.elements()[0].*l.member, l.expected);
        }

        // A syllable still being composed is not submitted by Enter.
        QLineEdit *x = d.field("designFieldX")->edit();
        x->setFocus();
        // Sets the text without submitting it. If Enter were taken during composition, the
        // element's x would become 7 instead of staying 12.6.
        x->setText(QStringLiteral("7"));
        QInputMethodEvent composing(QStringLiteral("ㄱ"), {});
        QApplication::sendEvent(x, &composing);
        QTest::keyClick(x, Qt::Key_Return);
        QCOMPARE(d.elements()[0].x, 12.6);

        // The fields each kind shows.
        DesignPropertiesPanel *panel = d.view->properties();
        // `isVisibleTo` asks whether the field is hidden within the panel, whatever the state of
        // the window around it.
        QVERIFY(panel->numberField("designFieldCornerRadius")->isVisibleTo(panel));
        QVERIFY(!panel->numberField("designFieldFontSize")->isVisibleTo(panel));
        d.view->select("t");
        QVERIFY(!panel->numberField("designFieldCornerRadius")->isVisibleTo(panel));
        QVERIFY(panel->textField()->isVisibleTo(panel));
        d.submit("designFieldFontSize", QStringLiteral("3"));
        // The font size has a lower limit of its own, 6, so the typed 3 is raised.
        QCOMPARE(d.elements()[1].fontSize, 6.0);
        d.view->select("ln");
        QVERIFY(!panel->fillGrid()->isVisibleTo(panel));
        // The line's width is -80, but the field shows its length without the sign.
        QCOMPARE(d.field("designFieldW")->edit()->text(), QStringLiteral("80"));
        d.submit("designFieldW", QStringLiteral("30"));
        QCOMPARE(d.elements()[2].width, 30.0); // the line now runs the other way
    }

    void coloursAndOpacityComeFromTheGridsAndTheSlider()
    {
        Design d(kivora::writeDesignDocument(std::vector<DesignElement>{
            shape("box", "rect", 100, 100, 100, 100), shape("t", "text", 0, 400, 200, 40)}));
        d.view->select("box");
        DesignPropertiesPanel *panel = d.view->properties();
        ColorSwatches *fill = panel->fillGrid();
        QTest::mouseClick(fill, Qt::LeftButton, {}, fill->swatchRect(0).center());
        // The first swatch has an alpha of 0, so it stands for no fill rather than for white.
        QCOMPARE(d.elements()[0].fillColorValue, 0x00FFFFFFu);
        ColorSwatches *stroke = panel->strokeGrid();
        QTest::mouseClick(stroke, Qt::LeftButton, {}, stroke->swatchRect(6).center());
        QCOMPARE(d.elements()[0].strokeColorValue, 0xFFEB5757u);
        QCOMPARE(d.stored()[0].strokeColorValue, 0xFFEB5757u);

        QSlider *opacity = panel->opacitySlider();
        opacity->setFocus();
        QTest::keyClick(opacity, Qt::Key_PageDown);
        // The key press shows that the slider works from the keyboard as well; the exact step is
        // left open.
        QVERIFY(d.elements()[0].opacity < 1);
        opacity->setValue(35);
        // The slider counts in whole percent and the element in fractions: 35 becomes 0.35.
        QCOMPARE(d.elements()[0].opacity, 0.35);
        QCOMPARE(d.stored()[0].opacity, 0.35);
        QCOMPARE(panel->findChild<QLabel *>("designOpacityLabel")->text(),
                 QStringLiteral("불투명도  35%"));
    }

    // A swatch grid is one stop of Tab: the arrows move its frame, Left and Right round the ends
    // and Up and Down stay inside the grid, and Return, Enter or Space chooses the framed colour.
    void theSwatchGridsChooseByKeyboard()
    {
        Design d(kivora::writeDesignDocument(
            std::vector<DesignElement>{shape("box", "rect", 100, 100, 100, 100)}));
        d.view->select("box");
        ColorSwatches *fill = d.view->properties()->fillGrid();
        fill->setFocus(Qt::TabFocusReason);
        std::size_t perRow = 0;
        // Counts the swatches whose top matches the first one's. The row length comes from the
        // layout, so the cases below are calculated from it instead of assuming a number.
        while (fill->swatchRect(perRow).top() == fill->swatchRect(0).top())
            ++perRow;
        // With one swatch to a row, Up and Down could not be told from Left and Right.
        QVERIFY(perRow > 1);
        const struct {
            std::vector<Qt::Key> keys;
            std::size_t swatch;
        } cases[] = {
            {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, 2},
            {{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Space}, 15},
            {{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter},
             2 * perRow < 16 ? 2 * perRow : perRow},
            {{Qt::Key_Right, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Space}, 1},
        };
        // The cases run in order, and each begins where the last one left the frame. From 2, three
        // steps left go to 1, 0 and round to 15; one step right from there returns to 0.
        // Reordering the cases would change their expected results.
        for (const auto &c : cases) {
            for (Qt::Key key : c.keys)
                QTest::keyClick(fill, key);
            QCOMPARE(fill->current(), std::optional(c.swatch));
        }
        // The last case ended on swatch 1, whose colour must have reached the saved document.
        QCOMPARE(d.stored()[0].fillColorValue, 0xFFFFFFFFu);
        // Choosing a colour must not move the focus away, or the arrows would stop working after
        // one choice.
        QCOMPARE(QApplication::focusWidget(), fill);
    }

    void theLayersListTopMostFirstWithEyesThatAreSaved()
    {
        Design d;
        DesignLayerList *layers = d.view->layers();
        QVERIFY(layers->isVisible());
        QVERIFY(!d.view->properties()->isVisible());

        d.key(Qt::Key_R);
        d.drag(d.at(100, 100), d.at(200, 200));
        d.key(Qt::Key_O);
        d.drag(d.at(300, 100), d.at(400, 200));
        // The index is the element's place in the document, so 1 is the ellipse, and its row
        // begins at the top of the list.
        QCOMPARE(layers->rowRect(1).top(), 0); // the ellipse, drawn last, heads the list

        // Renaming follows every keystroke, into the document too.
        ComposingLineEdit *name = d.view->properties()->nameField();
        name->setFocus();
        name->selectAll();
        // The ellipse is still selected from being drawn, and its whole name is marked, so the
        // committed text replaces it.
        commitText(name, QStringLiteral("원형"));
        QCOMPARE(qs(d.elements()[1].name), QStringLiteral("원형"));
        QCOMPARE(qs(d.stored()[1].name), QStringLiteral("원형"));

        // The eye hides from the canvas, keeps the row, and is saved at once.
        QTest::mouseClick(layers->viewport(), Qt::LeftButton, {}, layers->eyeRect(1).center());
        QVERIFY(!d.elements()[1].visible);
        QVERIFY(!d.stored()[1].visible);
        d.canvas()->setFocus();
        d.key(Qt::Key_Escape);
        d.drag(d.at(350, 150), d.at(370, 150)); // through the hidden ellipse: open canvas
        QVERIFY(!d.view->selectedId());
        QTest::mouseClick(layers->viewport(), Qt::LeftButton, {}, layers->rowRect(1).center());
        // A hidden element cannot be hit on the canvas, so its row is the way to select it again.
        QCOMPARE(d.view->selectedId(), std::optional(d.elements()[1].id));
        // The arrows walk the rows, top-most first.
        layers->setFocus();
        QTest::keyClick(layers, Qt::Key_Down);
        // Down moves to the next row on screen, which is the element one lower in the stack: from
        // index 1 to index 0.
        QCOMPARE(d.view->selectedId(), std::optional(d.elements()[0].id));
        QTest::keyClick(layers, Qt::Key_Up);
        QCOMPARE(d.view->selectedId(), std::optional(d.elements()[1].id));

        // A restart finds both, the ellipse still hidden.
        d.open();
        QCOMPARE(d.elements().size(), std::size_t(2));
        QVERIFY(!d.elements()[1].visible);
        QCOMPARE(qs(d.elements()[1].name), QStringLiteral("원형"));
    }

    void anUnreadableDocumentIsKeptUntilTheUserStartsAnew()
    {
        // This is valid JSON, but its colour is not a whole number. One such value makes the whole
        // document unreadable instead of being dropped or rounded.
        const std::string broken = R"({"elements":[{"fillColorValue":1.5}]})";
        Design d(broken);
        QVERIFY(d.view->isUnreadable());
        QVERIFY(d.elements().empty());
        auto *notice = d.view->findChild<QWidget *>("designUnreadableNotice");
        QVERIFY(notice && notice->isVisible());
        // Drawing is off; panning still works; nothing is written.
        d.key(Qt::Key_R);
        // The key for the rectangle is ignored, so the drag below pans instead of drawing.
        QCOMPARE(d.canvas()->tool(), DesignTool::select);
        d.drag(QPoint(600, 500), QPoint(650, 500));
        QCOMPARE(d.canvas()->view().panOffset, (kivora::Point{50, 0}));
        QVERIFY(d.elements().empty());
        // The text must be exactly what was stored. Writing an empty document on opening would
        // destroy what the user may still want to recover.
        QCOMPARE(d.storedText(), broken);

        QTest::mouseClick(d.view->findChild<QWidget *>("designStartNew"), Qt::LeftButton);
        QVERIFY(d.dialog("designStartNewDialog"));
        QTest::mouseClick(
            d.dialog("designStartNewDialog")->findChild<QWidget *>("designStartNewCancel"),
            Qt::LeftButton);
        nextTurn();
        // Asking to start anew is not enough: until the dialog is accepted the old text stays.
        QCOMPARE(d.storedText(), broken);
        QTest::mouseClick(d.view->findChild<QWidget *>("designStartNew"), Qt::LeftButton);
        // The dialog is looked up again, since the cancelled one is closed and `dialog` returns a
        // visible one.
        QTest::mouseClick(
            d.dialog("designStartNewDialog")->findChild<QWidget *>("designStartNewAccept"),
            Qt::LeftButton);
        nextTurn();
        QVERIFY(!d.view->isUnreadable());
        // Accepting writes an empty document at once, without waiting for a first element.
        QCOMPARE(d.storedText(), std::string(R"({"elements":[]})"));
        // The same key that was ignored above works again, and the new element is stored.
        d.key(Qt::Key_R);
        d.drag(d.at(100, 100), d.at(200, 200));
        QCOMPARE(d.stored().size(), std::size_t(1));
    }
};

// Widgets need an application object before they are built, and the `main` made by this macro
// creates it before the slots run. The moc file is included below because the Q_OBJECT class is
// declared in a source file.
QTEST_MAIN(DesignTest)
#include "design_test.moc"
