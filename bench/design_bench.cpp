// The design canvas over a page of 10,000 elements (rectangles, ellipses and lines in equal
// parts, a tenth of them texts mixing Hangul and English), spread so that at 10 % zoom all of
// them are in view: opening the page up to its first painted frame, a frame while panning at
// 100 % and at 10 %, the whole canvas painted again at both zooms, a frame while moving and while
// resizing one element, the dot grid alone over the whole canvas at 10 % zoom, and a key typed in
// the name field with the layers row, the repaint and the document handed to the controller. Runs
// on the offscreen platform: QT_QPA_PLATFORM=offscreen kivora_design_bench

#include "design/design_element.h"
#include "gui_frame.h"
#include "live_controller.h"
#include "sample_text.h"
#include "screens/editor_screen.h"
#include "widgets/common/composing_line_edit.h"
#include "widgets/design/design_canvas.h"
#include "widgets/design/design_content_widget.h"
#include "widgets/design/design_properties.h"

#include <QApplication>
#include <QImage>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;

constexpr double areaWidth = 8000;
constexpr double areaHeight = 6600;

std::string generatedDocument(std::size_t count)
{
    Random random(17);
    static constexpr std::uint32_t colours[] = {0xFFE3ECFB, 0xFFE3F5E1, 0xFF2F80ED, 0xFFEB5757,
                                                0xFFF2C94C, 0xFF1A1A1A, 0x00FFFFFF};
    std::vector<DesignElement> elements;
    elements.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        DesignElement e;
        e.id = "el_" + std::to_string(i);
        static constexpr const char *shapes[] = {"rect", "ellipse", "line"};
        e.type = i % 10 == 9 ? "text" : shapes[i % 3];
        e.name = e.type + " " + std::to_string(i);
        e.x = random.grid(0, areaWidth - 300, 0.5);
        e.y = random.grid(0, areaHeight - 300, 0.5);
        const bool line = e.type == "line";
        e.width = line ? random.grid(-200, 200, 0.5) : random.grid(20, 260, 0.5);
        e.height = line ? random.grid(-200, 200, 0.5) : random.grid(20, 200, 0.5);
        e.fillColorValue = line ? 0 : colours[random.below(std::size(colours))];
        e.strokeColorValue = colours[random.below(std::size(colours) - 1)];
        e.strokeWidth = random.grid(0, 4, 0.5);
        e.opacity = random.chance(0.8) ? 1.0 : random.grid(0.2, 1, 0.05);
        e.cornerRadius = e.type == "rect" ? random.grid(0, 16, 4) : 0.0;
        if (e.type == "text") {
            e.text = mixedText(random, 8, 60);
            e.fontSize = random.grid(12, 32, 2);
            e.width = random.grid(120, 300, 0.5);
        }
        elements.push_back(std::move(e));
    }
    return writeDesignDocument(elements);
}

// The editor screen as the window shows it beside the sidebar, over a design page of `count`
// generated elements and an empty one.
struct GeneratedDesign : LiveController {
    EditorScreen screen{bridge, theme};
    std::string otherPage;
    std::string designPage;
    std::string emptyPage;

    explicit GeneratedDesign(std::size_t count)
    {
        provider.initialize();
        otherPage = provider.currentPageId().value_or("");
        designPage = provider.createPage(PageType::design).id;
        provider.updateDesignCanvasData(designPage, generatedDocument(count));
        emptyPage = provider.createPage(PageType::design).id;
        screen.resize(1040, 800);
        screen.show();
        // The platform exposes the window through its own events, which only an event loop
        // delivers; until then nothing is painted and a frame would cost nothing.
        for (int i = 0; i < 10 && !screen.windowHandle()->isExposed(); ++i)
            QApplication::processEvents();
        if (!screen.windowHandle()->isExposed()) {
            std::fprintf(stderr, "the window was not exposed\n");
            std::exit(1);
        }
        open(otherPage);
    }

    void open(const std::string &pageId)
    {
        provider.navigateToPage(pageId);
        frame();
        frame();
    }
    DesignContentWidget &view() const
    {
        auto *view = screen.findChild<DesignContentWidget *>("designBody");
        if (!view) {
            std::fprintf(stderr, "no drawing is shown\n");
            std::exit(1);
        }
        return *view;
    }
    DesignCanvas *canvas() const { return view().canvas(); }
    // A drag on the canvas begun at `at`, past the threshold.
    void startDrag(QPoint at)
    {
        mouse(canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(canvas(), QEvent::MouseMove, at + QPoint(0, 20), Qt::LeftButton);
        frame();
    }
    void endDrag(QPoint at)
    {
        mouse(canvas(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        frame();
    }
};

void openDesign(benchmark::State &state, GeneratedDesign &design)
{
    QImage image(design.screen.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        design.open(design.otherPage);
        state.ResumeTiming();
        design.provider.navigateToPage(design.designPage);
        frame();
        design.screen.render(&image);
    }
    state.counters["elements"] = double(design.view().elements().size());
}

// The hand tool dragging the view to and fro, each move with its frame.
void panFrame(benchmark::State &state, GeneratedDesign &design, const std::string &page,
              double zoom)
{
    design.open(page);
    design.canvas()->setView({{0, 0}, zoom});
    design.view().setTool(DesignTool::hand);
    const QPoint start(400, 300);
    design.startDrag(start);
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ % 40) * 7 - 140;
        mouse(design.canvas(), QEvent::MouseMove, start + QPoint(dx, dx / 2), Qt::LeftButton);
        frame();
    }
    design.endDrag(start);
}

// The whole canvas painted again, as after a zoom step: every element in view at 10 %.
void fullFrame(benchmark::State &state, GeneratedDesign &design, const std::string &page,
               double zoom)
{
    design.open(page);
    design.canvas()->setView({{0, 0}, zoom});
    frame();
    for (auto _ : state) {
        design.canvas()->update();
        frame();
    }
}

// One element moved (or resized by its bottom-right grip) to and fro, each move with its frame;
// the drag ends, and saves, only after the timing.
void editFrame(benchmark::State &state, GeneratedDesign &design, bool resize)
{
    design.open(design.designPage);
    design.canvas()->setView({{0, 0}, 1});
    // A box of its own on top, so the drag takes it whatever lies around.
    DesignContentWidget &view = design.view();
    view.setTool(DesignTool::rect);
    design.startDrag(QPoint(300, 250));
    design.endDrag(QPoint(420, 330));
    const DesignElement &box = view.elements().back();
    const QPointF grip = design.canvas()->toWidget({box.x + box.width, box.y + box.height});
    const QPoint at = resize ? grip.toPoint() : QPoint(360, 290);
    mouse(design.canvas(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const int d = 12 + (step++ % 30) * 3;
        mouse(design.canvas(), QEvent::MouseMove, at + QPoint(d, d), Qt::LeftButton);
        frame();
    }
    design.endDrag(at);
    view._deleteSelected();
}

// A character typed into the name field and the Backspace that takes it away, each with its
// frame: per key.
void typeName(benchmark::State &state, GeneratedDesign &design)
{
    design.open(design.designPage);
    DesignContentWidget &view = design.view();
    view.select(view.elements()[view.elements().size() / 2].id);
    frame();
    ComposingLineEdit *name = view.properties()->nameField();
    name->setFocus();
    name->end(false);
    typeAndErase(state, name);
}

// An element deleted, then that step undone and made again, each with its frame: per step.
void undoDeletion(benchmark::State &state, GeneratedDesign &design)
{
    design.open(design.designPage);
    DesignContentWidget &view = design.view();
    view.select(view.elements()[view.elements().size() / 2].id);
    view._deleteSelected();
    frame();
    undoAndRedo(state, design.bridge);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto design = std::make_unique<GeneratedDesign>(10'000);
    GeneratedDesign &d = *design;
    benchmark::RegisterBenchmark("BM_OpenDesign/10000", [&d](benchmark::State &state) {
        openDesign(state, d);
    })->Unit(benchmark::kMillisecond);
    for (const auto &[name, zoom] : {std::pair{"100", 1.0}, std::pair{"10", 0.1}})
        benchmark::RegisterBenchmark(
            (std::string("BM_PanFrame/10000/zoom") + name).c_str(),
            [&d, zoom = zoom](benchmark::State &state) { panFrame(state, d, d.designPage, zoom); })
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MoveFrame/10000", [&d](benchmark::State &state) {
        editFrame(state, d, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ResizeFrame/10000", [&d](benchmark::State &state) {
        editFrame(state, d, true);
    })->Unit(benchmark::kMillisecond);
    for (const auto &[name, zoom] : {std::pair{"100", 1.0}, std::pair{"10", 0.1}})
        benchmark::RegisterBenchmark(
            (std::string("BM_FullFrame/10000/zoom") + name).c_str(),
            [&d, zoom = zoom](benchmark::State &state) { fullFrame(state, d, d.designPage, zoom); })
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GridFrame/zoom10", [&d](benchmark::State &state) {
        fullFrame(state, d, d.emptyPage, 0.1);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UndoDeletion/10000", [&d](benchmark::State &state) {
        undoDeletion(state, d);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TypeName/10000", [&d](benchmark::State &state) {
        typeName(state, d);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    design.reset(); // before the application goes
    return 0;
}
