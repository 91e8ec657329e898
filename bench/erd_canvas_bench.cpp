// The diagram canvas over 300 tables of eight columns with 300 relations: opening the page up to
// its first painted frame, a frame of panning and of zooming at 100 % and at 15 % (where the
// view holds as many tables as it can, 200 of them), a frame while a table is dragged, and a key
// typed into a column name with the save it hands to the controller. Runs on the offscreen
// platform: QT_QPA_PLATFORM=offscreen kivora_erd_canvas_bench

#include "erd/erd_layout.h"
#include "erd_diagram.h"
#include "gui_frame.h"
#include "live_controller.h"
#include "screens/editor_screen.h"
#include "widgets/erd/erd_canvas.h"
#include "widgets/erd/erd_content_widget.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;
using kivora::erd::CardPart;

// The editor screen as the window shows it beside the sidebar, a note page to come from and a
// diagram page holding the large diagram.
struct LargeDiagram : LiveController {
    EditorScreen screen{bridge, theme};
    std::string notePage;
    std::string diagramPage;

    LargeDiagram()
    {
        provider.initialize();
        notePage = provider.currentPageId().value_or("");
        diagramPage = provider.createPage(PageType::erd).id;
        provider.updateErdCanvasData(diagramPage, largeErdDiagram().toJsonString());
        screen.resize(1040, 800);
        screen.show();
        // Painting waits for the window to be exposed, which the platform says through an event
        // of its own that only the event loop delivers; from then on a frame() paints what an
        // operation left to repaint.
        while (!screen.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        frame();
    }

    void open(const std::string &pageId)
    {
        provider.navigateToPage(pageId);
        frame();
    }
    ErdContentWidget *view() const
    {
        auto *view = screen.findChild<ErdContentWidget *>();
        if (!view) {
            std::fprintf(stderr, "the diagram view is not shown\n");
            std::exit(1);
        }
        return view;
    }
    ErdCanvas *canvas() const { return view()->canvas(); }
    void show(double scale)
    {
        open(diagramPage);
        canvas()->setView({scale, 0, 0});
        frame();
    }
};

// Made once the application is, and gone before it goes.
std::unique_ptr<LargeDiagram> shared;

LargeDiagram &diagram()
{
    return *shared;
}

double scaleOf(const benchmark::State &state)
{
    return double(state.range(0)) / 100;
}

void BM_OpenDiagram(benchmark::State &state)
{
    LargeDiagram &d = diagram();
    QImage image(d.screen.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        d.open(d.notePage);
        state.ResumeTiming();
        d.open(d.diagramPage);
        d.screen.render(&image);
    }
    state.counters["tables"] = double(d.view()->data().entities.size());
}
BENCHMARK(BM_OpenDiagram)->Unit(benchmark::kMillisecond);

// The view moves 40 pixels and back, one frame each.
void BM_PanFrame(benchmark::State &state)
{
    LargeDiagram &d = diagram();
    d.show(scaleOf(state));
    ErdCanvas *canvas = d.canvas();
    double step = 40;
    for (auto _ : state) {
        const erd::ViewTransform v = canvas->view();
        canvas->setView({v.scale, v.tx - step, v.ty - step / 2});
        frame();
        step = -step;
    }
    const erd::ViewTransform v = canvas->view();
    int shown = 0;
    for (const erd::CardLayout &card : canvas->layout().cards()) {
        const QRectF box(card.card.x * v.scale + v.tx, card.card.y * v.scale + v.ty,
                         card.card.width * v.scale, card.card.height * v.scale);
        shown += box.intersects(canvas->rect()) ? 1 : 0;
    }
    state.counters["cards_in_view"] = shown;
}
BENCHMARK(BM_PanFrame)->Arg(100)->Arg(15)->Unit(benchmark::kMillisecond);

// A notch of the wheel in and the next one out, about the middle of the view, one frame each.
void BM_ZoomFrame(benchmark::State &state)
{
    LargeDiagram &d = diagram();
    d.show(scaleOf(state));
    ErdCanvas *canvas = d.canvas();
    const QPointF middle = canvas->rect().center();
    int notch = 120;
    for (auto _ : state) {
        QWheelEvent wheel(middle, canvas->mapToGlobal(middle), {}, {0, notch}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
        frame();
        notch = -notch;
    }
}
BENCHMARK(BM_ZoomFrame)->Arg(100)->Arg(15)->Unit(benchmark::kMillisecond);

void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A table in view dragged by its header 200 pixels away and back, a frame for every pointer
// movement. The pointer ends where it started, so every repetition drags the same table from the
// same place; a pointer that missed the header would pan instead, and `dragged_px` (how far
// the header followed the pointer) would be 0.
void BM_DragFrame(benchmark::State &state)
{
    constexpr std::size_t table = 21;
    LargeDiagram &d = diagram();
    d.show(scaleOf(state));
    ErdCanvas *canvas = d.canvas();
    const QPointF start = canvas->cardPartRect(table, CardPart::header).center();
    sendMouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton);
    QPointF at = start;
    QPointF step(12, 6);
    double dragged = 0;
    for (auto _ : state) {
        at += step;
        sendMouse(canvas, QEvent::MouseMove, at, Qt::LeftButton);
        frame();
        if (at.x() - start.x() >= 200) {
            dragged = canvas->cardPartRect(table, CardPart::header).center().x() - start.x();
            step = -step;
        } else if (at.x() <= start.x()) {
            step = -step;
        }
    }
    sendMouse(canvas, QEvent::MouseMove, start, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, start, Qt::NoButton);
    frame();
    state.counters["dragged_px"] = std::round(dragged);
}
BENCHMARK(BM_DragFrame)->Arg(100)->Arg(15)->Unit(benchmark::kMillisecond);

// A table dragged by its header, then that step undone and made again, each with its frame:
// per step.
void BM_UndoTableMove(benchmark::State &state)
{
    LargeDiagram &d = diagram();
    d.show(1);
    const QPointF start = d.canvas()->cardPartRect(21, CardPart::header).center();
    sendMouse(d.canvas(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        sendMouse(d.canvas(), QEvent::MouseMove, start + QPointF(10 * step, 5 * step),
                  Qt::LeftButton);
    sendMouse(d.canvas(), QEvent::MouseButtonRelease, start + QPointF(40, 20), Qt::NoButton);
    frame();
    undoAndRedo(state, d.bridge);
}
BENCHMARK(BM_UndoTableMove)->Unit(benchmark::kMillisecond);

// A character typed into a column name and the Backspace that takes it away, each with the
// whole diagram written to the controller and the frame it causes: per key.
void BM_TypeInColumnName(benchmark::State &state)
{
    LargeDiagram &d = diagram();
    d.show(1);
    ErdCanvas *canvas = d.canvas();
    canvas->editText(21, {erd::CardTextSlot::Kind::fieldName, 2});
    QLineEdit *editor = canvas->textEditor();
    if (!editor) {
        std::fprintf(stderr, "no text field for the column name\n");
        std::exit(1);
    }
    for (auto _ : state) {
        press(editor, Qt::Key_A, QStringLiteral("가"));
        frame();
        press(editor, Qt::Key_Backspace);
        frame();
    }
    canvas->stopEditing();
    state.counters["per_key"] = benchmark::Counter(
        double(2 * state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["diagram_kB"] = double(d.view()->data().toJsonString().size()) / 1000;
}
BENCHMARK(BM_TypeInColumnName)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    shared = std::make_unique<LargeDiagram>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
