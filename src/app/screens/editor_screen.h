#pragma once

#include <QWidget>

class ControllerBridge;
class ThemeState;

// The work area when the calendar is not shown: the top bar (sidebar button, breadcrumb, save
// state, favourite, search, new page) over the layout of the current page's kind, or the
// welcome view when there is no current page. It re-syncs on every change of the controller;
// the title field is refilled only when another page becomes current, never while it is typed in.
class EditorScreen final : public QWidget {
    Q_OBJECT
public:
    EditorScreen(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent = nullptr);

    // The sidebar button's icon and tooltip follow the main screen's flag.
    void setSidebarVisible(bool visible);

signals:
    void toggleSidebarRequested();
    void searchRequested();
};
