#include "platform/qt_scheduler.h"

#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <exception>
#include <utility>

namespace {

// An exception must not unwind through Qt's event loop, which is not built for it. The core
// reports its own failures through the controller's state, so anything arriving here is a bug:
// log it loudly and keep the application alive.
void runGuarded(const std::function<void()> &callback)
{
    try {
        callback();
    } catch (const std::exception &e) {
        qCritical("Kivora: a scheduled task failed: %s", e.what());
    } catch (...) {
        qCritical("Kivora: a scheduled task failed with an unknown exception");
    }
}

} // namespace

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() = default; // m_context deletes the timers still pending

kivora::Scheduler::TimerId QtScheduler::startOneShot(std::chrono::milliseconds delay,
                                                     std::function<void()> callback)
{
    // QTimer only works on its own thread, so timers are started on the UI thread alone.
    Q_ASSERT(QThread::currentThread() == m_context.thread());

    const TimerId id = m_nextId++;
    auto *timer = new QTimer(&m_context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &m_context,
                     [this, id, timer, callback = std::move(callback)] {
                         // Forget the timer before running, so the callback may start or cancel
                         // timers (itself included) freely.
                         m_timers.erase(id);
                         timer->deleteLater();
                         runGuarded(callback);
                     });
    m_timers.emplace(id, timer);
    timer->start(delay);
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    QTimer *timer = it->second;
    m_timers.erase(it);
    timer->stop();
    timer->deleteLater();
}

void QtScheduler::post(std::function<void()> callback)
{
    // A queued call to an object of the UI thread is the one hand-off Qt makes safe from any
    // thread; it is dropped if m_context dies first.
    QMetaObject::invokeMethod(
        &m_context, [callback = std::move(callback)] { runGuarded(callback); },
        Qt::QueuedConnection);
}
