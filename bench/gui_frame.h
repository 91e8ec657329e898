#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

namespace kivora::bench {

// What a frame would run: layouts, the controller's coalesced notification, the repaint.
inline void frame()
{
    for (int level = 0; level < 4; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents();
}

// Shows `widget` as a window and waits until the platform has exposed it: the platform does
// that through its own events, which only an event loop delivers, and until then nothing is
// painted and a frame would cost nothing. Ends the program when it never is.
inline void showExposed(QWidget &widget)
{
    widget.show();
    for (int i = 0; i < 10 && !widget.windowHandle()->isExposed(); ++i)
        QCoreApplication::processEvents();
    if (!widget.windowHandle()->isExposed()) {
        std::fprintf(stderr, "the window was not exposed\n");
        std::exit(1);
    }
}

// A key pressed and released on `widget`, typing `text` if it has any.
inline void press(QWidget *widget, Qt::Key key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

// The latest step undone and made again, each with its frame, for as long as the benchmark runs;
// reported per step (`Bridge` is the app's ControllerBridge).
template <class Bridge> void undoAndRedo(benchmark::State &state, Bridge &bridge)
{
    for (auto _ : state) {
        if (!bridge.undo() || (frame(), !bridge.redo())) {
            state.SkipWithError("there was no step to take back");
            return;
        }
        frame();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// A character typed into `field` and the Backspace that takes it away, each with its frame, for
// as long as the benchmark runs; reported per key.
inline void typeAndErase(benchmark::State &state, QWidget *field)
{
    for (auto _ : state) {
        press(field, Qt::Key_A, QStringLiteral("가"));
        frame();
        press(field, Qt::Key_Backspace);
        frame();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

// A mouse event of the primary button on `widget` at `at`: a press, a move with `buttons` held,
// or a release.
inline void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace kivora::bench
