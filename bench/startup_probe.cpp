// The real program, which prints the monotonic clock in nanoseconds once its main screen has
// been painted, then quits. With --bare it shows an empty Qt window instead: the floor that
// any Qt program pays on this machine.

#include "kivora_app.h"
#include "main_window.h"
#include "run_kivora.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>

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
                std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL +
                                          now.tv_nsec);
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
    FirstFrame watcher(QStringLiteral("mainScreen"));
    return runKivora(argc, argv, [&watcher](MainWindow &) { qApp->installEventFilter(&watcher); });
}
