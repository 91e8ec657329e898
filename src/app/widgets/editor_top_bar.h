#pragma once

#include <QWidget>

class BreadcrumbBar;
namespace kivora {
enum class SaveState;
}
class QAbstractButton;
class ThemeState;

// The editor's bar, 44 high over a thin line: the sidebar button, the breadcrumb, the save
// state while a save runs or after one failed, and the favourite, search and new-page buttons.
// Without a page (the welcome view) it holds only the sidebar button.
class EditorTopBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 44;

    explicit EditorTopBar(const ThemeState &theme, QWidget *parent = nullptr);

    // The sidebar button's icon and tooltip say what a click will do.
    void setSidebarVisible(bool visible);
    void setPageControlsVisible(bool visible);
    void setSaveState(kivora::SaveState state);
    // What the bar says of the save now: empty once everything is saved.
    QString saveStateText() const;
    void setFavorite(bool favorite);

    BreadcrumbBar *breadcrumb() const { return m_breadcrumb; }

signals:
    void toggleSidebarClicked();
    void favoriteClicked();
    void searchClicked();
    void newPageClicked();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const ThemeState &m_theme;
    QAbstractButton *m_sidebarButton = nullptr;
    BreadcrumbBar *m_breadcrumb = nullptr;
    QWidget *m_saveState = nullptr;
    QAbstractButton *m_favoriteButton = nullptr;
    QAbstractButton *m_searchButton = nullptr;
    QAbstractButton *m_newPageButton = nullptr;
};
