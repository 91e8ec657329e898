// The sidebar over 2,000 visible top-level pages: what one controller notification costs it
// (the re-sync with its relayout) and what painting the shown part of the panel costs; what the
// two notifications of a save cost the main screen over the medium workspace with a long note
// open; and one frame of the animated change of look over the whole window.
// Runs on the offscreen platform: QT_QPA_PLATFORM=offscreen kivora_sidebar_bench

#include "kivora_app.h"
#include "live_controller.h"
#include "models/page_model.h"
#include "screens/main_screen.h"
#include "widgets/sidebar/page_tree_view.h"
#include "widgets/sidebar/sidebar_widget.h"
#include "workspace_generator.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;

constexpr int pageCount = 2000;
constexpr int panelHeight = 900;

struct SidebarOverManyPages : LiveController {
    SidebarWidget sidebar{bridge, theme};

    SidebarOverManyPages()
    {
        provider.initialize();
        static const std::array<const char *, 4> titles{
            "회의록", "Sprint planning 🚀", "데이터베이스 설계 초안과 검토 의견 모음", "메모"};
        static const std::array<const char *, 4> icons{"📝", "📋", "🗂️", "✨"};
        for (int i = 0; i < pageCount; ++i) {
            const std::string id = provider.createPage(PageType::note).id;
            provider.updatePageTitle(id, std::string(titles[std::size_t(i) % titles.size()]) + " " +
                                             std::to_string(i));
            provider.updatePageIcon(id, icons[std::size_t(i) % icons.size()]);
        }
        provider.navigateToPage(provider.store().rootPageIds[pageCount / 2]);
        sidebar.resize(SidebarWidget::panelWidth, panelHeight);
        sidebar.show();
        QApplication::processEvents();
    }

    PageTreeView &tree() { return *sidebar.findChild<PageTreeView *>("sidebarTree"); }
};

void resync(benchmark::State &state, SidebarOverManyPages &fixture)
{
    for (auto _ : state)
        emit fixture.bridge.changed(WorkspaceChanges::of(WorkspaceChanges::pages));
    state.counters["rows"] = fixture.tree().rowCount();
    QApplication::processEvents(); // the repaints it asked for, outside the timing
}

void paintShown(benchmark::State &state, SidebarOverManyPages &fixture)
{
    QImage image(fixture.sidebar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        fixture.sidebar.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = fixture.tree().rowCount();
}

// The window's main screen over the medium workspace, with a note of 1,000 blocks open.
struct SavingWorkspace {
    DocumentStore preferences{generateWorkspace(WorkspaceSize::medium)};
    SystemClock clock;
    HeldScheduler scheduler;
    TempDir directory;
    WorkspaceProvider provider{{preferences, clock, scheduler, directory.path()}};
    ControllerBridge bridge{provider};
    ThemeState theme;
    std::unique_ptr<MainScreen> screen;

    SavingWorkspace()
    {
        provider.initialize();
        const std::string note = provider.createPage(PageType::note).id;
        for (int i = 0; i < 1000; ++i) {
            const std::string id = provider.createBlock(note).id;
            provider.updateBlockText(id, "회의에서 정한 일정과 담당자 " + std::to_string(i));
        }
        screen = std::make_unique<MainScreen>(bridge, theme);
        screen->resize(1280, 800);
        screen->show();
        QApplication::processEvents();
    }

    // Delivers the bridge's folded notification, and nothing else that is queued.
    void deliverNotification() { QCoreApplication::sendPostedEvents(&bridge, QEvent::MetaCall); }
};

// What the screens do with a save's two notifications ("저장 중...", then "저장됨"); the
// document's serialisation and the write are outside the timing.
void saveNotifications(benchmark::State &state, SavingWorkspace &workspace)
{
    for (auto _ : state) {
        state.PauseTiming();
        workspace.provider.saveNow();
        state.ResumeTiming();
        workspace.deliverNotification();
        state.PauseTiming();
        workspace.scheduler.waitForPosted(); // the write's end, from the writer's thread
        state.ResumeTiming();
        workspace.scheduler.runPosted();
        workspace.deliverNotification();
    }
    QApplication::processEvents(); // the repaints they asked for, outside the timing
}

// One step of the 200 ms change of look: every colour moves, the palette follows and the whole
// window repaints. Drawn here into an image of the 1280 x 800 window with the default workspace.
struct WholeWindow {
    NullStore preferences;
    SystemClock clock;
    InlineScheduler scheduler;
    TempDir directory;
    WorkspaceProvider provider{{preferences, clock, scheduler, directory.path()}};
    KivoraApp app{provider};

    WholeWindow()
    {
        app.resize(1280, 800);
        app.show();
        app.start();
        QApplication::processEvents();
    }
};

void themeFrame(benchmark::State &state, WholeWindow &window)
{
    QImage image(window.app.size(), QImage::Format_ARGB32_Premultiplied);
    Look look = Look::light;
    for (auto _ : state) {
        look = look == Look::light ? Look::dark : Look::light;
        window.app.theme().setLook(look, false);
        window.app.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto fixture = std::make_unique<SidebarOverManyPages>();
    benchmark::RegisterBenchmark("BM_SidebarResync/2000", [&](benchmark::State &state) {
        resync(state, *fixture);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SidebarPaintShown/2000", [&](benchmark::State &state) {
        paintShown(state, *fixture);
    })->Unit(benchmark::kMicrosecond);
    auto saving = std::make_unique<SavingWorkspace>();
    benchmark::RegisterBenchmark("BM_SaveNotifications/medium", [&](benchmark::State &state) {
        saveNotifications(state, *saving);
    })->Unit(benchmark::kMicrosecond);
    auto window = std::make_unique<WholeWindow>();
    benchmark::RegisterBenchmark("BM_ThemeChangeFrame/window", [&](benchmark::State &state) {
        themeFrame(state, *window);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture.reset(); // before the application goes
    saving.reset();
    window.reset();
    return 0;
}
