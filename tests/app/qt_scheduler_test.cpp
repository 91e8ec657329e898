/*
 * Checks that QtScheduler runs one-shot timers and posted work from the Qt event loop: in delay
 * order, on the UI thread, and not at all after a cancel or once the scheduler is destroyed. Each
 * test builds its own scheduler and lets the callbacks write to locals, then spins the event loop
 * or flushes the posted events before it compares them.
 */
#include "platform/qt_scheduler.h"

#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

class QtSchedulerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void timersFireOnceInOrderOfTheirDelays()
    {
        QtScheduler scheduler;
        QString log;
        // Started out of delay order, so the log can only read "abc" if the delays decide: 30, 0
        // and 60 ms belong to b, a and c.
        scheduler.startOneShot(30ms, [&] { log += u'b'; });
        scheduler.startOneShot(0ms, [&] { log += u'a'; });
        scheduler.startOneShot(60ms, [&] { log += u'c'; });
        // A timer that repeated would have fired many times before the last one.
        QTRY_VERIFY(log.endsWith(u'c'));
        QCOMPARE(log, QStringLiteral("abc"));
    }

    void cancelledTimersNeverFire()
    {
        QtScheduler scheduler;
        QString log;
        const auto early = scheduler.startOneShot(0ms, [&] { log += u'x'; });
        scheduler.cancel(early);
        scheduler.cancel(early); // twice is harmless

        // Cancelling from inside another timer's callback, and a timer cancelling itself.
        const auto victim = scheduler.startOneShot(30ms, [&] { log += u'v'; });
        // Declared apart from the call so the callback can capture it by reference; the id is
        // assigned before the event loop gets to run the callback.
        kivora::Scheduler::TimerId self = 0;
        self = scheduler.startOneShot(10ms, [&] {
            log += u'k';
            scheduler.cancel(victim);
            scheduler.cancel(self);
        });
        // Due after the victim's 30 ms, so its "w" shows that the victim had its chance to run.
        scheduler.startOneShot(60ms, [&] { log += u'w'; });
        QTRY_VERIFY(log.endsWith(u'w'));
        QCOMPARE(log, QStringLiteral("kw"));
    }

    void cancellingAFiredTimerLeavesNewerTimersAlone()
    {
        QtScheduler scheduler;
        int fired = 0;
        const auto first = scheduler.startOneShot(0ms, [&] { ++fired; });
        QTRY_COMPARE(fired, 1);
        // A fired timer's id must not be reused for, or confused with, a later timer.
        scheduler.startOneShot(0ms, [&] { ++fired; });
        // The second timer is still pending here. Were its id equal to the first one's, this call
        // would cancel it and fired would stay at 1.
        scheduler.cancel(first);
        QTRY_COMPARE(fired, 2);
    }

    void aThrowingCallbackDoesNotStopTheOthers()
    {
        QtScheduler scheduler;
        // Has to be set up before the throw. QtTest also fails the test if no critical message
        // matching "boom" arrives.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("boom")));
        bool later = false;
        scheduler.startOneShot(0ms, [] { throw std::runtime_error("boom"); });
        scheduler.startOneShot(20ms, [&] { later = true; });
        QTRY_VERIFY(later);
    }

    void postsFromAnotherThreadRunOnTheUiThreadInOrder()
    {
        QtScheduler scheduler;
        std::vector<int> seen;
        std::vector<QThread *> threads;
        std::thread worker([&] {
            for (int i = 0; i < 100; ++i)
                scheduler.post([&, i] {
                    // The vectors need no lock: the callbacks run on the main thread, after the
                    // worker has been joined.
                    seen.push_back(i);
                    threads.push_back(QThread::currentThread());
                });
        });
        worker.join();
        QCOMPARE(seen.size(), 0u); // never run on the poster's thread or inside post()

        QCoreApplication::sendPostedEvents();
        QCOMPARE(seen.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(seen[static_cast<std::size_t>(i)], i);
            QCOMPARE(threads[static_cast<std::size_t>(i)], qApp->thread());
        }
    }

    void destroyingTheSchedulerDropsWhatIsPending()
    {
        int ran = 0;
        auto scheduler = std::make_unique<QtScheduler>();
        scheduler->startOneShot(0ms, [&] { ++ran; });
        scheduler->post([&] { ++ran; });
        scheduler.reset();

        // Due later than the dropped 0 ms timer, so a count of 0 means dropped and not merely
        // still waiting.
        bool witness = false;
        QTimer::singleShot(20ms, [&] { witness = true; });
        QTRY_VERIFY(witness);
        QCOMPARE(ran, 0);
    }
};

QTEST_MAIN(QtSchedulerTest)
#include "qt_scheduler_test.moc"
