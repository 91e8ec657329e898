/*
 * Builds a drawing as a list of elements, stores it as the design page's document, and then shows
 * it plain, with selections, with a layer's menu, with the text dialog and zoomed out. The two
 * halves are tied together by element ids: make() derives them from the names and shoot() selects
 * by the same strings, so renaming an element means changing both. Selections and zoom are set
 * through the view's methods, while the text dialog is reached by dragging with the text tool as a
 * user would. The dialog is rejected and the view reset, so the stored drawing is the same for the
 * next look.
 */
#include "families.h"
#include "tour.h"

#include "design/design_element.h"
#include "widgets/design/design_canvas.h"
#include "widgets/design/design_content_widget.h"
#include "widgets/design/design_layers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMenu>
#include <QLineEdit>

// A drawing of every kind of element: a card with rounded corners and a title, shapes, a line and
// a hidden element that only the layers list shows.
void DesignShots::make()
{
    // The id is a fixed prefix and the name, so names must be unique within the drawing. Settings
    // that only some elements need, such as corner radius or text, are set on elements.back()
    // right after the push and before the next one.
    const auto element = [](const char *type, const char *name, double x, double y, double w,
                            double h, std::uint32_t fill, std::uint32_t stroke) {
        kivora::DesignElement e;
        e.id = std::string("el_shot_") + name;
        e.type = type;
        e.name = name;
        e.x = x;
        e.y = y;
        e.width = w;
        e.height = h;
        e.fillColorValue = fill;
        e.strokeColorValue = stroke;
        return e;
    };
    std::vector<kivora::DesignElement> elements;
    elements.push_back(element("rect", "카드 배경", 60, 50, 420, 260, 0xFFFFFFFF, 0xFFD1D5DB));
    elements.back().cornerRadius = 16;
    elements.push_back(element("rect", "히어로 이미지", 84, 74, 372, 120, 0xFFE3ECFB, 0xFF2F80ED));
    elements.push_back(element("text", "제목", 84, 210, 360, 40, 0xFF1A1A1A, 0xFF1A1A1A));
    elements.back().text = "가볍게 시작하는 워크스페이스";
    elements.back().fontSize = 22;
    // The helper gives every element a stroke colour, so texts get a stroke width of zero to stay
    // without an outline.
    elements.back().strokeWidth = 0;
    elements.push_back(element("text", "설명", 84, 250, 360, 40, 0xFF6B7280, 0xFF6B7280));
    elements.back().text = "노트, 보드, 다이어그램과 디자인을 한곳에서. Local-first.";
    elements.back().fontSize = 14;
    elements.back().strokeWidth = 0;
    elements.push_back(element("ellipse", "아바타", 540, 60, 110, 110, 0xFFE3F5E1, 0xFF27AE60));
    elements.push_back(element("ellipse", "배지", 610, 140, 48, 48, 0xFFF2C94C, 0xFFF2994A));
    // The badge overlaps the avatar where x is 610 to 650 and y is 140 to 170, so its transparency
    // has something to show through.
    elements.back().opacity = 0.8;
    // Starts at the card's right edge, 60 + 420 = 480, and its box ends at y = 180 + 110 = 290,
    // just above the button at 300. The fill is 0 because a line has no area.
    elements.push_back(element("line", "연결선", 480, 180, 90, 110, 0, 0xFF2F80ED));
    elements.back().strokeWidth = 3;
    elements.push_back(element("rect", "버튼", 540, 300, 160, 44, 0xFF2F80ED, 0xFF2F80ED));
    elements.back().cornerRadius = 8;
    elements.push_back(element("text", "버튼 글자", 560, 310, 140, 30, 0xFFFFFFFF, 0xFFFFFFFF));
    elements.back().text = "지금 시작하기";
    elements.back().fontSize = 16;
    elements.back().strokeWidth = 0;
    elements.push_back(element("rect", "숨긴 메모", 720, 60, 140, 90, 0xFFFCE4EC, 0xFFEB5757));
    elements.back().visible = false;
    // The elements are written as one whole document, the hidden one included; it has to be in
    // there for the layers list to show it.
    m_tour.provider().updateDesignCanvasData(m_tour.pageOfType(kivora::PageType::design),
                                             kivora::writeDesignDocument(elements));
}

// The drawing; a selected rectangle and a selected line with the properties panel; the text
// dialog; the whole drawing at 10 %.
void DesignShots::shoot()
{
    KivoraApp &app = m_tour.app();
    m_tour.provider().navigateToPage(m_tour.pageOfType(kivora::PageType::design));
    settle();
    auto *view = app.findChild<DesignContentWidget *>(QStringLiteral("designBody"));
    if (!view)
        return;
    // A fixed position and scale, so the picture does not depend on how the view was left or first
    // opened.
    view->canvas()->setView({{40, 30}, 1});
    settle();
    m_tour.save("design", app.grab());
    view->select("el_shot_히어로 이미지");
    settle();
    m_tour.save("design-selected", app.grab());
    view->select("el_shot_연결선");
    settle();
    m_tour.save("design-line-selected", app.grab());
    // The element's menu from its row in the layers list.
    if (const std::optional<std::size_t> index = view->document().indexOf("el_shot_히어로 이미지")) {
        DesignLayerList *layers = view->layers();
        // rowRect() takes the element's index in the document. Its result is in the coordinates of
        // the list's viewport, so the viewport, not the list, maps it to the global point the menu
        // needs.
        const QPoint row = layers->rowRect(*index).center();
        view->showElementMenu("el_shot_히어로 이미지", layers->viewport()->mapToGlobal(row));
        settle();
        // The menu is a window of its own and would be missing from app.grab(), so it is saved by
        // a call that draws it too.
        if (QMenu *menu = view->openMenu())
            m_tour.saveWithMenu("design-layer-menu", menu);
    }
    view->select(std::nullopt);
    view->setTool(kivora::DesignTool::text);
    DesignCanvas *canvas = view->canvas();
    // A point of the drawing, converted with the current view. The lowest element ends at y = 300
    // + 44 = 344, so a drag from y = 420 starts on empty canvas and not on an element.
    const QPoint from = canvas->toWidget({620, 420}).toPoint();
    m_tour.mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
    m_tour.mouse(canvas, QEvent::MouseMove, from + QPoint(30, 20), Qt::LeftButton);
    m_tour.mouse(canvas, QEvent::MouseButtonRelease, from + QPoint(30, 20), Qt::NoButton);
    settle(200);
    if (auto *field = app.findChild<QLineEdit *>(QStringLiteral("designTextInput"))) {
        // The text arrives as an input method's commit, the way composed Hangul does, so no single
        // key presses have to be imitated.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("새 문구"));
        QCoreApplication::sendEvent(field, &commit);
    }
    settle();
    m_tour.save("design-text-dialog", app.grab());
    // Rejecting drops the typed text; accepting it would add an element that the next look would
    // then show.
    for (QDialog *dialog : app.findChildren<QDialog *>(QStringLiteral("designTextDialog")))
        dialog->reject();
    settle();
    // At a scale of 0.1 the card, 420 units wide, takes 42 pixels, so the whole drawing fits
    // around the new position.
    canvas->setView({{300, 250}, 0.1});
    settle();
    m_tour.save("design-zoomed-out", app.grab());
    // Back to the default view, so the tiny scale does not stay behind on the canvas.
    canvas->setView({});
}
