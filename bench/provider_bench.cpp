// Controller operations on the large workspace: what one keystroke or one click costs.

#include "bench_support.h"
#include "platform/preferences_store.h"
#include "providers/workspace_provider.h"
#include "workspace_generator.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kivora;
using namespace kivora::bench;

// Hands the generated document to the controller at start-up; saves go nowhere.
class GeneratedStore final : public PreferencesStore {
public:
    void open() override {}
    std::optional<std::string> read(std::string_view) override
    {
        return generateWorkspace(WorkspaceSize::large);
    }
    void write(std::string_view, std::string_view) override {}
};

struct LargeWorkspace {
    GeneratedStore prefs;
    FixedClock clock;
    InlineScheduler scheduler;
    TempDir dir;
    WorkspaceProvider provider{{prefs, clock, scheduler, dir.path()}};
    std::string notePage, notePageBlock, board;
    LargeWorkspace()
    {
        provider.initialize();
        for (const auto &[id, page] : provider.store().pages) {
            if (notePage.empty() && page.pageType == PageType::note && !page.blockIds.empty() &&
                provider.block(page.blockIds[0])->type == BlockType::text) {
                notePage = id;
                notePageBlock = page.blockIds[0];
            }
            if (board.empty() && page.pageType == PageType::board)
                board = id;
        }
    }
};

LargeWorkspace &large()
{
    static LargeWorkspace workspace;
    return workspace;
}

void BM_UpdateBlockText(benchmark::State &state)
{
    LargeWorkspace &w = large();
    // A paragraph of about 120 characters whose last letter changes, as typing does.
    std::string text = "Kivora 한글 입력 테스트 ✨ 오늘 회의에서 나온 아이디어를 정리합니다. "
                       "Next steps: review the schema and ship the draft. ";
    int typed = 0;
    for (auto _ : state) {
        text.back() = char('a' + typed++ % 26);
        w.provider.updateBlockText(w.notePageBlock, text);
    }
}
BENCHMARK(BM_UpdateBlockText)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CreatePage(benchmark::State &state)
{
    LargeWorkspace &w = large();
    for (auto _ : state)
        benchmark::DoNotOptimize(&w.provider.createPage(PageType::note, w.notePage));
}
BENCHMARK(BM_CreatePage)->Repetitions(5)->ReportAggregatesOnly(true);

// Each iteration moves a card to the bottom of another column and back.
void BM_MoveCard(benchmark::State &state)
{
    LargeWorkspace &w = large();
    const auto columns = w.provider.getBoardColumns(w.board);
    const std::string card = w.provider.createBoardCard(w.board, columns[0].id, "카드").id;
    int target = 1;
    for (auto _ : state) {
        w.provider.moveCard(card, columns[std::size_t(target)].id, 1000);
        target = target == 1 ? 0 : 1;
    }
}
BENCHMARK(BM_MoveCard)->Repetitions(5)->ReportAggregatesOnly(true);

// A column with five cards, each with a content page of three blocks, made outside the timing.
void BM_DeleteBoardColumn(benchmark::State &state)
{
    LargeWorkspace &w = large();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string column = w.provider.createBoardColumn(w.board).id;
        for (int i = 0; i < 5; ++i) {
            const BlockModel card = w.provider.createBoardCard(w.board, column, "카드");
            for (int b = 0; b < 3; ++b)
                w.provider.createBlock(*card.linkedPageId);
        }
        state.ResumeTiming();
        w.provider.deleteBoardColumn(column);
    }
}
BENCHMARK(BM_DeleteBoardColumn)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
