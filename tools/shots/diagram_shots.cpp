#include "families.h"
#include "tour.h"

#include "erd/erd_canvas_data.h"
#include "erd/erd_geometry.h"
#include "widgets/common/text_button.h"
#include "widgets/erd/erd_canvas.h"
#include "widgets/erd/erd_chrome.h"
#include "widgets/erd/erd_content_widget.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>

// The diagram page as made, then a shop's schema on it: five tables in several colours, one with
// many columns, joined by relations of all four kinds, each pair side by side so that every line
// runs between the cards it joins; then relation mode, a card's menu and the two SQL dialogs. The
// page is left empty again for the next look.
void DiagramShots::shoot()
{
    KivoraApp &app = m_tour.app();
    kivora::WorkspaceProvider &provider = m_tour.provider();
    const std::string page = m_tour.pageOfType(kivora::PageType::erd);
    provider.navigateToPage(page);
    settle();
    m_tour.save("page-erd", app.grab());

    // Away first, and shown so: a diagram reads its document when its view is made, and the
    // screens see only the last of two navigations in one turn.
    provider.navigateToPage(m_notes.page());
    settle();
    provider.updateErdCanvasData(page, shopDiagram());
    provider.navigateToPage(page);
    settle();
    m_tour.save("erd", app.grab());

    // The diagram shown: the one of an earlier diagram page may still wait for its deletion.
    ErdContentWidget *view = nullptr;
    for (ErdContentWidget *shown : app.findChildren<ErdContentWidget *>())
        if (shown->isVisible())
            view = shown;
    if (!view)
        return;
    view->setRelationMode(true, "e_users");
    settle();
    m_tour.save("erd-relation-mode", app.grab());
    view->setRelationMode(false);

    ErdCanvas *canvas = view->canvas();
    const QPoint at = canvas->cardPartRect(1, kivora::erd::CardPart::header).center().toPoint();
    view->_showEntityContextMenu(1, canvas->mapToGlobal(at));
    settle();
    if (QMenu *menu = view->openMenu())
        m_tour.saveWithMenu("erd-entity-menu", menu);

    // The toolbar's "SQL 변환", under the pointer.
    QWidget *sql = view->toolbar()->sqlButton();
    m_tour.mouse(sql, QEvent::MouseMove, sql->rect().center(), Qt::NoButton);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(sql, &enter);
    settle(200);
    m_tour.save("erd-toolbar-sql", app.grab());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(sql, &leave);

    view->_showSqlConvertFlow();
    settle(200);
    m_tour.save("erd-sql-select", app.grab());
    if (auto *mysql = app.findChild<QAbstractButton *>(QStringLiteral("sqlDialect_mysql")))
        mysql->click();
    settle(200);
    m_tour.save("erd-sql-result", app.grab());
    for (QDialog *d : app.findChildren<QDialog *>())
        if (d->isVisible())
            d->reject();
    settle();

    provider.navigateToPage(m_notes.page());
    provider.updateErdCanvasData(page, "");
    settle();
}

std::string DiagramShots::shopDiagram()
{
    auto column = [](const char *id, const char *name, const char *type, bool key = false,
                     bool nullable = true, bool foreign = false) {
        return kivora::ErdField{id, name, type, key, foreign, nullable, ""};
    };
    auto table = [](const char *id, const char *name, double x, double y, int colour,
                    std::vector<kivora::ErdField> fields) {
        kivora::ErdEntity e;
        e.id = id;
        e.name = name;
        e.x = x;
        e.y = y;
        e.headerColorIndex = colour;
        e.fields = std::move(fields);
        return e;
    };
    kivora::ErdCanvasData d;
    d.entities = {
        table("e_users", "users", 30, 20, 1,
              {column("f1", "id", "BIGINT", true, false),
               column("f2", "email", "VARCHAR(255)", false, false),
               column("f3", "password_hash", "CHAR(60)", false, false),
               column("f4", "display_name", "VARCHAR(50)"), column("f5", "phone", "VARCHAR(20)"),
               column("f6", "birth_date", "DATE"),
               column("f7", "grade", "ENUM('basic','vip')", false, false),
               column("f8", "is_active", "BOOLEAN", false, false),
               column("f9", "created_at", "TIMESTAMP", false, false),
               column("f10", "updated_at", "TIMESTAMP")}),
        table("e_profiles", "user_profiles", 350, 250, 5,
              {column("f11", "user_id", "BIGINT", true, false),
               column("f12", "nickname", "VARCHAR(30)"), column("f13", "bio", "TEXT")}),
        table("e_orders", "orders", 350, 20, 0,
              {column("f14", "id", "BIGINT", true, false),
               column("f15", "user_id", "BIGINT", false, false, true),
               column("f16", "total", "DECIMAL(10,2)", false, false),
               column("f17", "ordered_at", "TIMESTAMP", false, false)}),
        table("e_products", "products", 680, 20, 2,
              {column("f18", "id", "BIGINT", true, false),
               column("f19", "category_id", "INT", false, false, true),
               column("f20", "name", "VARCHAR(100)", false, false),
               column("f21", "price", "DECIMAL(10,2)", false, false),
               column("f22", "stock", "INT")}),
        table("e_categories", "카테고리", 350, 440, 4,
              {column("f23", "id", "INT", true, false),
               column("f24", "이름", "VARCHAR(50)", false, false)}),
    };
    d.relations = {
        {"r1", "e_users", "e_profiles", kivora::ErdRelationType::oneToOne},
        {"r2", "e_users", "e_orders", kivora::ErdRelationType::oneToMany},
        {"r3", "e_orders", "e_products", kivora::ErdRelationType::manyToMany},
        {"r4", "e_products", "e_categories", kivora::ErdRelationType::manyToOne},
    };
    return d.toJsonString();
}
