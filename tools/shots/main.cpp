// kivora-shots OUTDIR: renders a scripted tour of the application offscreen, in the light and the
// dark look, to numbered PNG files. Dialogs, panels and the slash menu are drawn inside the window
// and show in its picture; a context menu is a window of its own and is drawn over the picture,
// where the user sees it.

#include "families.h"
#include "tour.h"

#include "platform/clock.h"
#include "platform/qt_scheduler.h"
#include "services/sqlite_preferences_store.h"
#include "theme/app_fonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The order of the tour: what each family shows, look after look.
class Script final {
public:
    explicit Script(Tour &tour)
        : m_tour(tour), m_shell(tour), m_notes(tour), m_boards(tour), m_diagrams(tour, m_notes),
          m_designs(tour), m_calendar(tour)
    {
    }

    void run()
    {
        static const char *const looks[] = {"light", "dark"};
        for (const char *look : looks) {
            m_tour.setLook(look);
            shoot();
        }
        m_shell.emptyWorkspace();
        for (const char *look : looks) {
            m_tour.setLook(look);
            m_shell.welcome();
        }
    }

private:
    // The pages every look shows, made before the first.
    void prepare()
    {
        if (m_prepared)
            return;
        m_prepared = true;
        m_shell.makePages();
        m_notes.make();
        m_boards.make();
        m_designs.make();
        m_shell.openTree();
    }

    void shoot()
    {
        m_shell.loader();
        prepare();
        m_shell.window();
        m_shell.pageDialogs();
        m_shell.contextMenu();
        m_shell.searchPanel();
        m_shell.toasts();
        m_shell.fileAndSettingsDialogs();
        m_boards.shoot();
        m_diagrams.shoot();
        m_designs.shoot();
        m_calendar.shoot();
        m_notes.shoot();
        m_tour.provider().navigateToPage(m_tour.provider().rootPages().front()->id);
        settle();
    }

    Tour &m_tour;
    ShellShots m_shell;
    NoteShots m_notes;
    BoardShots m_boards;
    DiagramShots m_diagrams;
    DesignShots m_designs;
    CalendarShots m_calendar;
    bool m_prepared = false;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivora-shots OUTDIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "kivora-shots: cannot create %s\n", argv[1]);
        return 1;
    }
    useAppFont();

    QTemporaryDir data;
    kivora::SqlitePreferencesStore preferences(data.path().toStdString() + "/shots.db");
    kivora::SystemClock clock;
    QtScheduler scheduler;
    kivora::WorkspaceProvider provider({preferences, clock, scheduler, data.path().toStdString()});
    {
        Tour tour(outDir, provider, clock);
        Script(tour).run();
    }
    provider.dispose();
    return 0;
}
