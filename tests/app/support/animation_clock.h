#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>

// Qt's animations (slides, fades, the change of look, a toast's stay) on a clock the test moves:
// while one is alive, time passes for them only in advance(), so a test of what an animation
// shows at 200 ms neither sleeps nor depends on the machine's speed.
class AnimationClock final : public QAnimationDriver {
public:
    AnimationClock() { install(); }
    ~AnimationClock() override { uninstall(); }

    // Moves every running animation `by` forward, in steps of a frame, with what the event loop
    // would deliver between frames (Qt registers an animation that starts on the next turn).
    void advanceBy(std::chrono::milliseconds by)
    {
        constexpr qint64 frameMs = 16;
        for (qint64 left = by.count(); left > 0; left -= frameMs) {
            QCoreApplication::sendPostedEvents();
            m_elapsed += std::min(left, frameMs);
            advanceAnimation();
        }
        QCoreApplication::sendPostedEvents();
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // Qt counts the driver's time from each start, as its own timer-driven one does.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};
