// The sidebar over 2,000 visible top-level pages: what one controller notification costs it
// (the re-sync with its relayout) and what painting the shown part of the panel costs.
// Runs on the offscreen platform: QT_QPA_PLATFORM=offscreen kivora_sidebar_bench

#include "bench_support.h"
#include "controller_bridge.h"
#include "models/page_model.h"
#include "platform/clock.h"
#include "platform/preferences_store.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "widgets/sidebar/page_tree_view.h"
#include "widgets/sidebar/sidebar_widget.h"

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

// Starts with the default workspace; saves go nowhere.
class NullStore final : public PreferencesStore {
public:
    void open() override {}
    std::optional<std::string> read(std::string_view) override { return std::nullopt; }
    void write(std::string_view, std::string_view) override {}
};

struct SidebarOverManyPages {
    NullStore preferences;
    SystemClock clock;
    InlineScheduler scheduler;
    TempDir directory;
    WorkspaceProvider provider{{preferences, clock, scheduler, directory.path()}};
    ControllerBridge bridge{provider};
    ThemeState theme;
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
        emit fixture.bridge.changed();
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture.reset(); // before the application goes
    return 0;
}
