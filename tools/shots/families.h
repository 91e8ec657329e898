#pragma once

#include "calendar/calendar_dates.h"

#include <string>

class Tour;

// Each family takes the pictures of one area of the program. Families that need pages of their
// own make them once, before the first look; their pictures are taken again in every look.

// The window around the pages: the loader, the sidebar with its tree and menu, the dialogs of
// the shell, the search panel, the toasts, the settings and the welcome view.
class ShellShots final {
public:
    explicit ShellShots(Tour &tour) : m_tour(tour) {}

    // A favourite, a board, a diagram and a design under the second page, and a page in the
    // trash.
    void makePages();
    // The first page current, the second page's children shown and the trash open.
    void openTree();

    void loader();
    void window();
    void pageDialogs();
    void contextMenu();
    void searchPanel();
    void toasts();
    void fileAndSettingsDialogs();

    // Every top-level page to the trash: the welcome view shows when no page is current.
    void emptyWorkspace();
    void welcome();

private:
    Tour &m_tour;
    std::string m_project; // the page the tour's board, diagram and design are under
};

// A note with a block of every kind, the slash menu over it, and a title longer than a line.
class NoteShots final {
public:
    explicit NoteShots(Tour &tour) : m_tour(tour) {}

    void make();
    void shoot();

    const std::string &page() const { return m_page; }

private:
    Tour &m_tour;
    std::string m_page;
    std::string m_longTitlePage;
};

// The board, a card dragged over another column, the card window and its emoji picker.
class BoardShots final {
public:
    explicit BoardShots(Tour &tour) : m_tour(tour) {}

    void make();
    void shoot();

private:
    Tour &m_tour;
};

// The diagram page empty, then a shop's schema, relation mode, a table's menu and the SQL
// dialogs. The diagram is made for each look and emptied after it.
class DiagramShots final {
public:
    DiagramShots(Tour &tour, const NoteShots &notes) : m_tour(tour), m_notes(notes) {}

    void shoot();

private:
    static std::string shopDiagram();

    Tour &m_tour;
    const NoteShots &m_notes;
};

// The drawing, selections with the properties panel, the text dialog and the drawing zoomed out.
class DesignShots final {
public:
    explicit DesignShots(Tour &tour) : m_tour(tour) {}

    void make();
    void shoot();

private:
    Tour &m_tour;
};

// The month with a selected day, the month and year pickers, a day's dialog, the time picker
// and the delete question. The schedules are made when the calendar is first shown.
class CalendarShots final {
public:
    explicit CalendarShots(Tour &tour) : m_tour(tour) {}

    void shoot();

private:
    void makeSchedules();

    Tour &m_tour;
    bool m_made = false;
    int m_scheduleCount = 0;
    kivora::LocalDate m_scheduleDay;
    kivora::LocalDate m_selectedDay;
};
