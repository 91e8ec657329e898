#pragma once

#include <QWidget>

class CalendarScreen;
class ControllerBridge;
class EditorScreen;
class QVariantAnimation;
class ReminderNotifier;
class SidebarWidget;
class ThemeState;

// The window's screen once the workspace is loaded: the sidebar in its sliding slot, the line
// beside it, and the work area (the current page or the calendar). It holds the application's
// keyboard shortcuts, all on Control: \ toggles the sidebar, P searches, N makes a page, S saves.
class MainScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideMs = 200;

    MainScreen(ControllerBridge &bridge, ThemeState &theme, QWidget *parent = nullptr);

    bool isSidebarVisible() const { return m_sidebarVisible; }
    // The calendar while it is shown, else null.
    CalendarScreen *calendar() const { return m_calendar; }
    ReminderNotifier *reminders() const { return m_reminders; }
    void toggleSidebar();

signals:
    // What the sidebar, the top bar and the shortcuts ask for; the screen opens the search
    // panel, runs the file flows and opens the settings in answer.
    void searchRequested();
    void exportRequested();
    void importRequested();
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void sync();
    void relayout();
    void createPageFromShortcut();
    void showWorkArea(bool calendar);

    ControllerBridge &m_bridge;
    ThemeState &m_theme;
    bool m_sidebarVisible = true;
    bool m_focusTaken = false;
    // The slot's width, animated between 0 and the sidebar's full width.
    qreal m_slotWidth = 0;
    QVariantAnimation *m_slide = nullptr;
    QWidget *m_slot = nullptr;
    SidebarWidget *m_sidebar = nullptr;
    QWidget *m_workArea = nullptr;
    EditorScreen *m_editor = nullptr;     // null while the calendar is shown
    CalendarScreen *m_calendar = nullptr; // null while a page is shown
    ReminderNotifier *m_reminders = nullptr;
};
