// The real program, which prints the monotonic clock in nanoseconds once its main screen has
// been painted, then quits. With --bare it shows an empty Qt window instead: the floor that
// any Qt program pays on this machine. With --resident-after-save it saves once the main screen
// is up, stays idle as a user would (long enough for the program to give freed memory back by
// itself), then prints its resident memory in KiB: what ships, with nothing trimmed for it.

#include "controller_bridge.h"
#include "kivora_app.h"
#include "main_window.h"
#include "providers/workspace_provider.h"
#include "run_kivora.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

class FirstFrame final : public QObject {
public:
    explicit FirstFrame(QString watchedName) : m_watchedName(std::move(watchedName)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->objectName() == m_watchedName) {
            m_seen = true;
            // The frame reaches the screen when this paint round ends; the next turn is after.
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QString m_watchedName;
    bool m_seen = false;
};

// The VmRSS line of /proc/self/status, in KiB.
long long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// Once the workspace is read, saves it, waits until the save is on disk, stays idle for `idle`
// and prints the resident memory.
void reportResidentAfterSave(kivora::WorkspaceProvider &provider, std::chrono::milliseconds idle)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, &provider, idle, saved = false]() mutable {
        if (provider.isLoading() || provider.isSaving())
            return;
        if (!saved) {
            // What a user's first edit causes; the rest of a large document is read first.
            provider.saveNow();
            saved = true;
            return;
        }
        poll->stop();
        QTimer::singleShot(idle, [] {
            std::printf("%lld\n", residentKiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    poll->start();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        QApplication app(argc, argv);
        FirstFrame watcher(QStringLiteral("bare"));
        app.installEventFilter(&watcher);
        QWidget window;
        window.setObjectName(QStringLiteral("bare"));
        window.resize(1280, 800);
        window.show();
        return QApplication::exec();
    }
    if (argc > 1 && std::strcmp(argv[1], "--resident-after-save") == 0) {
        return runKivora(argc, argv, [](MainWindow &window) {
            // The program returns freed memory two seconds after a save ends: four are enough.
            reportResidentAfterSave(window.rootView()->bridge().provider(),
                                    std::chrono::seconds(4));
        });
    }
    FirstFrame watcher(QStringLiteral("mainScreen"));
    return runKivora(argc, argv, [&watcher](MainWindow &) { qApp->installEventFilter(&watcher); });
}
