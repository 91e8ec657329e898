/*
 * Puts the application window into its shell-level states and saves a picture of them: loader,
 * main window, dialogs, context menu, search, toasts and the emptied workspace. The methods work
 * through one shared tour, acting by sent events, emitted signals or direct calls, and mostly let
 * the event loop run before the window is grabbed. Order matters because the workspace carries
 * over: makePages() sets m_project, which openTree() needs to find the project's row.
 * emptyWorkspace() archives the root pages that openTree() and contextMenu() start from, so it
 * belongs after them.
 */
#include "families.h"
#include "tour.h"

#include "screens/main_screen.h"
#include "theme/theme_state.h"
#include "widgets/common/toast.h"
#include "widgets/emoji_picker.h"
#include "widgets/loader_view.h"
#include "widgets/page_type_dialog.h"
#include "widgets/sidebar/page_tree_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

void ShellShots::makePages()
{
    kivora::WorkspaceProvider &provider = m_tour.provider();
    // The workspace must already hold two root pages: the second becomes the parent of the made
    // pages, the first the favorite.
    m_project = provider.rootPages().at(1)->id;
    provider.toggleFavorite(provider.rootPages().front()->id);
    const std::pair<kivora::PageType, const char *> made[] = {
        {kivora::PageType::board, "로드맵 보드"},
        {kivora::PageType::erd, "주문 데이터 모델"},
        {kivora::PageType::design, "랜딩 페이지 시안"}};
    for (const auto &[type, title] : made) {
        const std::string id = provider.createPage(type, m_project).id;
        provider.updatePageTitle(id, title);
        m_tour.addPage(id);
    }
    // This page is archived to give the trash section an entry. It is not passed to addPage(), so
    // pageOfType() never returns it.
    const std::string trashed = provider.createPage(kivora::PageType::note).id;
    provider.updatePageTitle(trashed, "지난 회의록");
    provider.archivePage(trashed);
}

void ShellShots::openTree()
{
    m_tour.provider().navigateToPage(m_tour.provider().rootPages().front()->id);
    settle();
    PageTreeView *tree = m_tour.app().findChild<PageTreeView *>();
    m_tour.click(tree, tree->partRect(SidebarSection::pages, m_project, PageTreeView::Part::arrow));
    // The header's rectangle is asked for only after the first click has settled, since expanding
    // the project can move the sections below it.
    m_tour.click(tree, tree->sectionHeaderRect(SidebarSection::trash));
    settle();
}

void ShellShots::loader()
{
    LoaderView view;
    // Any look other than "dark" gives the light loader, including the empty one before the first
    // setLook().
    view.setLook(m_tour.look() == "dark" ? Look::dark : Look::light);
    view.resize(windowSize);
    m_tour.save("loader", view.grab());
}

void ShellShots::window()
{
    m_tour.save("main", m_tour.app().grab());
}

void ShellShots::pageDialogs()
{
    KivoraApp &app = m_tour.app();
    m_tour.overlay("page-type-dialog", [&app] {
        showPageTypeDialog(app.mainScreen(), app.theme(), [](kivora::PageType) {});
    });
    // The keyboard's ring on the second kind and the pointer over the fourth.
    m_tour.overlay("page-type-dialog-keyboard", [&app] {
        // The callback does nothing, so the dialog can be shown without a choice changing the
        // workspace.
        showPageTypeDialog(app.mainScreen(), app.theme(), [](kivora::PageType) {});
        // Focus shows only in the active window, which an offscreen one is not by itself.
        QApplication::setActiveWindow(&app);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
        if (auto *option = app.findChild<QWidget *>(QStringLiteral("pageTypeOption_design"))) {
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
            QCoreApplication::sendEvent(option, &enter);
        }
    });
    m_tour.overlay("emoji-picker", [&app] {
        showEmojiPicker(app.mainScreen(), app.theme(), [](const QString &) {});
    });
}

void ShellShots::contextMenu()
{
    PageTreeView *tree = m_tour.app().findChild<PageTreeView *>();
    const QRect row =
        tree->partRect(SidebarSection::pages, m_tour.provider().rootPages().front()->id);
    // The event carries both the row's center in the tree and the same point on the screen. The
    // code below counts on the tree opening its menu without blocking, since sendEvent() returns
    // only when the handler does.
    QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(),
                            tree->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(tree, &event);
    settle();
    QMenu *menu = tree->contextMenu();
    if (menu)
        m_tour.saveWithMenu("context-menu", menu);
}

// The panel over the window: the recent pages, then results, then a query without any.
void ShellShots::searchPanel()
{
    KivoraApp &app = m_tour.app();
    emit app.mainScreen()->searchRequested();
    settle();
    // More than one field may carry this name, so hidden ones are passed over; if several are
    // visible, the last found is used.
    QLineEdit *field = nullptr;
    for (QLineEdit *candidate : app.findChildren<QLineEdit *>(QStringLiteral("searchField")))
        if (candidate->isVisible())
            field = candidate;
    if (!field)
        return;
    m_tour.save("search-recent", app.grab());
    for (const auto &[name, query] :
         {std::pair{"search-results", "프로젝트"}, std::pair{"search-no-result", "회의실 예약"}}) {
        // A commit string is inserted at the cursor, so without clearing, the second query would
        // be added to the first and the search would run on both.
        field->clear();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(query));
        QCoreApplication::sendEvent(field, &commit);
        settle();
        m_tour.save(name, app.grab());
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &escape);
    settle();
}

void ShellShots::toasts()
{
    KivoraApp &app = m_tour.app();
    showTopRightToast(&app, app.theme(), ToastType::success, QStringLiteral("저장 완료"),
                      QStringLiteral("저장됐습니다: /home/user/kivora_20261215.json"));
    // Waiting 100 ms beyond the entrance keeps the picture from catching the toast halfway in.
    settle(TopRightToast::enterMs + 100);
    m_tour.save("toast-success", app.grab());
    showTopRightToast(&app, app.theme(), ToastType::error, QStringLiteral("불러오기 실패"),
                      QStringLiteral("올바른 Kivora 파일이 아닙니다: pages.page_x.createdAt"));
    settle(TopRightToast::enterMs + 100);
    m_tour.save("toast-error", app.grab());
    TopRightToast::current()->dismiss();
    settle(TopRightToast::leaveMs + 100);
}

void ShellShots::fileAndSettingsDialogs()
{
    KivoraApp &app = m_tour.app();
    // The signals stand in for the user's request. overlay() rejects the dialog after the picture,
    // and if none is visible it saves nothing and uses up no number.
    m_tour.overlay("load-confirmation", [&app] { emit app.mainScreen()->importRequested(); });
    m_tour.overlay("settings", [&app] { emit app.mainScreen()->settingsRequested(); });
}

void ShellShots::emptyWorkspace()
{
    kivora::WorkspaceProvider &provider = m_tour.provider();
    // The list is read afresh each round because archiving changes it; the loop ends only if each
    // archived page leaves the root list.
    while (!provider.rootPages().empty())
        provider.archivePage(provider.rootPages().front()->id);
}

void ShellShots::welcome()
{
    m_tour.save("welcome", m_tour.app().grab());
}
