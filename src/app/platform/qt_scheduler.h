#pragma once

#include "platform/scheduler.h"

#include <QObject>

#include <unordered_map>

class QTimer;

// The core's timers and hand-offs, run on the Qt event loop of the thread that created it (the
// UI thread). Destroying it drops every pending timer and posted callback unrun, so nothing
// reaches an object that died with it.
class QtScheduler final : public kivora::Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler &) = delete;
    QtScheduler &operator=(const QtScheduler &) = delete;

    TimerId startOneShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;
    void post(std::function<void()> callback) override;

private:
    // Owns the timers and receives posted calls; its thread is the one callbacks run on.
    QObject m_context;
    std::unordered_map<TimerId, QTimer *> m_timers;
    TimerId m_nextId = 1;
};
