/*
 * Checks a toast's timing, movement, replacement and size by showing one over a shared window and
 * reading its state, progress and card rectangle. Time moves through the animation clock, so the
 * tests step to just before or after a change of state instead of sleeping. A QPointer tells when
 * a toast has really been destroyed.
 */
#include "support/animation_clock.h"
#include "theme/theme_state.h"
#include "widgets/common/toast.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QtTest>

using namespace std::chrono_literals;
using State = TopRightToast::State;

class ToastTest final : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The current toast and the window outlive a test function, so both are put back: a
        // leftover toast goes, and the 800 width returns after a test that resized it.
        delete TopRightToast::current();
        window.resize(800, 500);
        window.show();
    }

    // The leaving takes 320 ms, so 3000 gives 2680. The wait is held between 300 and 60,000 ms:
    // 100 would go below zero and gets 300, while ten minutes is cut to one.
    void theLeaveTimerWaitsTheDurationLessTheLeaving_data()
    {
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("leaveDelayMs");
        QTest::newRow("default 3 s") << 3000 << 2680;
        QTest::newRow("load 2 s") << 2000 << 1680;
        QTest::newRow("620 ms") << 620 << 300;
        QTest::newRow("shorter") << 100 << 300;
        QTest::newRow("ten minutes") << 600'000 << 60'000;
    }
    void theLeaveTimerWaitsTheDurationLessTheLeaving()
    {
        QFETCH(int, durationMs);
        QFETCH(int, leaveDelayMs);
        showTopRightToast(&window, theme, ToastType::success, "t", "m",
                          std::chrono::milliseconds(durationMs));
        QVariantAnimation *stay = TopRightToast::current()->stay();
        QCOMPARE(stay->state(), QAbstractAnimation::Running);
        QCOMPARE(stay->duration(), leaveDelayMs);
    }

    void aNewToastReplacesTheOldAtOnce()
    {
        showTopRightToast(&window, theme, ToastType::success, "첫째", "a");
        QPointer<TopRightToast> first = TopRightToast::current();
        showTopRightToast(&window, theme, ToastType::error, "둘째", "b");
        // No events run between the two calls, so the old toast has to be destroyed inside the
        // second one, not by a deferred delete.
        QVERIFY(!first);
        QCOMPARE(window.findChildren<TopRightToast *>().size(), 1);
        QCOMPARE(TopRightToast::current()->title(), QStringLiteral("둘째"));
        QCOMPARE(TopRightToast::current()->objectName(), QStringLiteral("toast"));
    }

    void itSlidesInFromTheRightThenLeavesByItself()
    {
        showTopRightToast(&window, theme, ToastType::success, "저장 완료", "m", 1200ms);
        QPointer<TopRightToast> toast = TopRightToast::current();
        QCOMPARE(toast->state(), State::entering);
        // cardRect is in the toast's own coordinates; adding its position gives the window's.
        const QRect start = toast->cardRect().translated(toast->pos());
        QVERIFY(start.left() >= window.width()); // 1.3 widths off to the right
        QVERIFY(toast->isVisible());

        // One frame short of the end of the entrance, then one frame past it.
        clock.advanceBy(std::chrono::milliseconds(TopRightToast::enterMs - 16));
        QCOMPARE(toast->state(), State::entering);
        clock.advanceBy(32ms);
        QCOMPARE(toast->state(), State::shown);
        QCOMPARE(toast->progress(), 1.0);
        const QRect placed = toast->cardRect().translated(toast->pos());
        QCOMPARE(placed.top(), 20);
        // QRect::right() is the last pixel inside, hence the + 1: in a window 800 wide the card
        // ends at 784.
        QCOMPARE(placed.right() + 1, window.width() - 16);

        // Resizing the window keeps the card in its corner.
        window.resize(700, 500);
        QCOMPARE(toast->cardRect().translated(toast->pos()).right() + 1, window.width() - 16);

        // 1,200 ms in all, the last 320 of them leaving.
        clock.advanceBy(
            std::chrono::milliseconds(1200 - TopRightToast::leaveMs - TopRightToast::enterMs + 16));
        QCOMPARE(toast->state(), State::leaving);
        clock.advanceBy(std::chrono::milliseconds(TopRightToast::leaveMs));
        // Deferred deletes have to be asked for by type: the plain sendPostedEvents in advanceBy
        // does not deliver them here, outside an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!toast);
        QVERIFY(!TopRightToast::current());
    }

    void theCloseButtonReversesFromWhereItIs()
    {
        showTopRightToast(&window, theme, ToastType::success, "t", "m");
        QPointer<TopRightToast> toast = TopRightToast::current();
        clock.advanceBy(200ms);
        const qreal reached = toast->progress();
        QVERIFY(reached > 0 && reached < 1);

        QTest::mouseClick(toast, Qt::LeftButton, {}, toast->closeButtonRect().center());
        QCOMPARE(toast->state(), State::leaving);
        // The stay must not run on, or it would end during or after a leaving that the click has
        // already begun.
        QCOMPARE(toast->stay()->state(), QAbstractAnimation::Stopped);
        clock.advanceBy(32ms);
        QVERIFY(toast->progress() < reached);
        const qreal leaving = toast->progress();
        // A second click neither restarts nor prolongs the leaving: back in the time it takes
        // to leave from where it was.
        QTest::mouseClick(toast, Qt::LeftButton, {}, toast->closeButtonRect().center());
        QVERIFY(toast->progress() <= leaving);
        // Leaving from part of the way takes that part of leaveMs: from 0.75 it would be 240 of
        // 320 ms. The 32 ms already passed come on top.
        clock.advanceBy(std::chrono::milliseconds(int(TopRightToast::leaveMs * reached)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!toast);
    }

    void aLongMessageWrapsInsideTheMaximumWidth()
    {
        showTopRightToast(&window, theme, ToastType::success, "짧은", "짧은 메시지");
        const QRect small = TopRightToast::current()->cardRect();
        QCOMPARE(small.width(), TopRightToast::minCardWidth);

        // The 120 letters hold no space to break at, so wrapping at spaces alone would not keep
        // them inside the card.
        const QString path =
            "저장됐습니다: /home/user/" + QString(120, u'a') + "/kivora_20250307.json";
        showTopRightToast(&window, theme, ToastType::success, "저장 완료", path);
        const QRect big = TopRightToast::current()->cardRect();
        QCOMPARE(big.width(), TopRightToast::maxCardWidth);
        QVERIFY(big.height() > small.height() + 2 * 18);
    }

private:
    // Members are destroyed in reverse order: the window goes first with any toast still in it,
    // while the theme and the clock its animations run on still exist.
    AnimationClock clock;
    ThemeState theme;
    QWidget window;
};

QTEST_MAIN(ToastTest)
#include "toast_test.moc"
