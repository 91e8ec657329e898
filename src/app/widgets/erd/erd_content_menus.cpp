// The diagram view's menus, the header colour picker and the SQL conversion.

#include "widgets/erd/erd_content_widget.h"

#include "controller_bridge.h"
#include "erd/sql_generator.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/error_text.h"
#include "utils/text.h"
#include "widgets/common/guarded.h"
#include "widgets/common/question_dialog.h"
#include "widgets/common/themed_menu.h"
#include "widgets/erd/erd_canvas.h"
#include "widgets/erd/erd_dialogs.h"

namespace {

// The metrics of the diagram's menus: the sidebar's menu at the size of the canvas's texts.
constexpr ThemedMenu::Metrics menuMetrics{210, 36, 18, TextRole::label, 10};

// The object name and data value let an entry be found without its shown label. Both pass through
// fromLatin1, so they must stay Latin-1 text. The one tone fills both tone arguments of addEntry.
QAction *entry(ThemedMenu *menu, Icon icon, const QString &label, const char *name,
               const char *value, ThemedMenu::Tone tone = ThemedMenu::Tone::plain)
{
    QAction *action = menu->addEntry(icon, label, tone, tone);
    action->setObjectName(QString::fromLatin1(name));
    action->setData(QString::fromLatin1(value));
    return action;
}

} // namespace

// popup() returns at once, so an entry's work runs after the function that built the menu has
// ended and must hold copies, not references to its locals. One menu is open at a time. m_menu is
// a QPointer, so it turns null by itself once the hidden menu is deleted.
void ErdContentWidget::popUp(QMenu *menu, QPoint globalPos)
{
    if (m_menu)
        m_menu->close();
    // The action's signal comes after the menu has hidden; deleting later lets it arrive.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    menu->popup(globalPos);
}

void ErdContentWidget::_showCanvasContextMenu(QPoint globalPos)
{
    auto *menu = new ThemedMenu(m_theme, menuMetrics, this);
    menu->setObjectName(QStringLiteral("erdCanvasMenu"));
    // A diagram that could not be read takes nothing new until the user starts anew.
    if (!isUnreadable()) {
        connect(entry(menu, Icon::addBox, QStringLiteral("엔티티 추가"), "erdMenuAddEntity",
                      "add_entity"),
                &QAction::triggered, this, &ErdContentWidget::_addEntity);
        // No source is given, so the first card clicked becomes the source and the second the
        // target.
        connect(entry(menu, Icon::link, QStringLiteral("관계 연결"), "erdMenuRelate", "relate"),
                &QAction::triggered, this, [this] { setRelationMode(true); });
        menu->addSeparator();
    }
    connect(entry(menu, Icon::centerFocus, QStringLiteral("뷰 초기화"), "erdMenuResetView",
                  "reset_view"),
            &QAction::triggered, this, &ErdContentWidget::resetView);
    menu->addSeparator();
    connect(entry(menu, Icon::code, QStringLiteral("SQL 변환"), "erdMenuSql", "sql_convert"),
            &QAction::triggered, this, &ErdContentWidget::_showSqlConvertFlow);
    popUp(menu, globalPos);
}

// The entity's place in the list is trusted only while the menu is built. The entries keep its id
// and look the place up again when triggered, so a table that has moved in the list is still found
// and one that has gone is left alone. With three entities, a call with 3 shows nothing.
void ErdContentWidget::_showEntityContextMenu(std::size_t entity, QPoint globalPos)
{
    if (entity >= data().entities.size() || isUnreadable())
        return;
    const std::string id = data().entities[entity].id;
    auto *menu = new ThemedMenu(m_theme, menuMetrics, this);
    menu->setObjectName(QStringLiteral("erdEntityMenu"));
    connect(entry(menu, Icon::add, QStringLiteral("컬럼 추가"), "erdMenuAddColumn", "add_column"),
            &QAction::triggered, this, [this, id] {
                if (const std::optional<std::size_t> e = m_document.entityIndex(id))
                    m_canvas->_addField(*e);
            });
    connect(entry(menu, Icon::removeCircle, QStringLiteral("컬럼 삭제"), "erdMenuDeleteColumn",
                  "delete_column"),
            &QAction::triggered, this, [this, id, globalPos] {
                // Opens as a menu of its own at the point of the first click, not nested in this
                // one.
                if (const std::optional<std::size_t> e = m_document.entityIndex(id))
                    _showDeleteColumnSubmenu(*e, globalPos);
            });
    menu->addSeparator();
    connect(entry(menu, Icon::link, QStringLiteral("관계 연결"), "erdMenuStartRelation", "relate"),
            &QAction::triggered, this, [this, id] { setRelationMode(true, id); });
    menu->addSeparator();
    connect(entry(menu, Icon::deleteBin, QStringLiteral("엔티티 삭제"), "erdMenuDeleteEntity",
                  "delete_entity", ThemedMenu::Tone::destructive),
            &QAction::triggered, this, [this, id] { _deleteEntity(id); });
    popUp(menu, globalPos);
}

void ErdContentWidget::_showDeleteColumnSubmenu(std::size_t entity, QPoint globalPos)
{
    if (entity >= data().entities.size() || data().entities[entity].fields.empty())
        return;
    const std::string id = data().entities[entity].id;
    auto *menu = new ThemedMenu(m_theme, menuMetrics, this);
    menu->setObjectName(QStringLiteral("erdDeleteColumnMenu"));
    const auto &fields = data().entities[entity].fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString name =
            fields[i].name.empty() ? QStringLiteral("(unnamed)") : toQString(fields[i].name);
        QAction *action = menu->addEntry(Icon::removeCircle, name);
        action->setObjectName(QStringLiteral("erdDeleteColumn_%1").arg(i));
        // Both ids are held by value, since positions may shift while the menu is open. The object
        // name above uses the position instead, so the first column's entry is erdDeleteColumn_0.
        connect(action, &QAction::triggered, this, [this, id, fieldId = fields[i].id] {
            if (const std::optional<std::size_t> e = m_document.entityIndex(id))
                m_canvas->_deleteField(*e, fieldId);
        });
    }
    popUp(menu, globalPos);
}

void ErdContentWidget::_showColorPicker(std::size_t entity)
{
    if (entity >= data().entities.size())
        return;
    const std::string id = data().entities[entity].id;
    // The picker returns at once and answers later, when this widget may be gone: hence the
    // QPointer, and the id in place of a position or a reference into the diagram.
    showHeaderColorPicker(this, m_theme, data().entities[entity].headerColorIndex,
                          [self = QPointer(this), id](std::int64_t index) {
                              if (self)
                                  guarded(self, self->m_theme, [&] {
                                      self->m_document.setHeaderColor(id, index);
                                  });
                          });
}

void ErdContentWidget::_showSqlConvertFlow()
{
    askErdChoice(this, m_theme, sqlDialectChoices(), [self = QPointer(this)](int chosen) {
        if (chosen < 0 || !self)
            return;
        // The answer is a position in sqlDialectChoices() used directly as an index, so both lists
        // must keep the same order: 2 takes allSqlDbTypes[2]. The check above has to come first,
        // as -1 cast to size_t would be a huge index.
        const kivora::SqlDbType type = kivora::allSqlDbTypes[std::size_t(chosen)];
        try {
            // Reads the diagram as it stands when the dialect is picked, not when the dialog
            // opened. A refusal throws before the output dialog is made.
            const std::string sql = kivora::_generateSqlFromErd(self->data(), type);
            showSqlOutputDialog(self, self->m_theme, type, toQString(sql),
                                self->m_bridge.clipboard());
        } catch (const kivora::SqlRefusedError &e) {
            // The same sentence kivora-cli prints: which table and column to fix, and why.
            askQuestion(self, self->m_theme,
                        {"sqlRefused",
                         QStringLiteral("SQL로 변환할 수 없습니다"),
                         errorText(e),
                         {{QStringLiteral("확인"), "sqlRefusedOk", &AppColors::accent}}},
                        [](int) {});
        }
    });
}
