// Markdown and iCalendar: a whole workspace and one long page written as Markdown, and ten
// thousand schedules written and read as iCalendar.

#include "bench_support.h"
#include "calendar/calendar_dates.h"
#include "calendar/ics.h"
#include "markdown/markdown_folder.h"
#include "markdown/markdown_reader.h"
#include "markdown/markdown_writer.h"
#include "providers/workspace_provider.h"
#include "sample_text.h"
#include "workspace_generator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kivora::bench {
namespace {

// Every page of the medium workspace (2,000 pages, 40,000 blocks) as Markdown, as the folder
// export makes it, without the disk.
void BM_MarkdownWorkspace(benchmark::State &state)
{
    const FixedClock clock;
    // Generated and loaded before the timed loop, so only planning and conversion are measured.
    const WorkspaceStore store =
        WorkspaceStore::fromJsonText(generateWorkspace(WorkspaceSize::medium), clock);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const MarkdownFolderPlan plan = planMarkdownFolder(store);
        // Starts again in each iteration, so the counter gives the size of one export and not the
        // sum over all iterations.
        bytes = 0;
        // The plan supplies both the pages to write and the links from each page to the others, so
        // it has to be complete before the first page is converted.
        for (const std::string &id : plan.pageIds)
            bytes += pageToMarkdown(store, *store.pages.find(id),
                                    {SqlDbType::postgresql, linksFrom(plan, id)})
                         .size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["md_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_MarkdownWorkspace)->Name("BM_MarkdownWorkspace/medium")->Unit(benchmark::kMillisecond);

// The same written to a folder on disk, each file replaced whole.
void BM_MarkdownFolder(benchmark::State &state)
{
    const FixedClock clock;
    const WorkspaceStore store =
        WorkspaceStore::fromJsonText(generateWorkspace(WorkspaceSize::medium), clock);
    // One directory serves all iterations: the first creates the files, and later ones write over
    // a folder that is already filled.
    const TempDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(writeMarkdownFolder(store, dir.path() / "out"));
}
BENCHMARK(BM_MarkdownFolder)->Name("BM_MarkdownFolder/medium")->Unit(benchmark::kMillisecond);

// What the window waits for when the workspace goes out as a folder: the copy of the store that
// the writing thread converts, while the live one goes on changing.
void BM_WorkspaceSnapshot(benchmark::State &state)
{
    const FixedClock clock;
    const WorkspaceStore store =
        WorkspaceStore::fromJsonText(generateWorkspace(WorkspaceSize::medium), clock);
    for (auto _ : state) {
        // The copy is destroyed at the end of the iteration, inside the timed region, so the
        // figure covers freeing it as well as making it.
        WorkspaceStore copy = store;
        benchmark::DoNotOptimize(copy.blocks.size());
    }
}
BENCHMARK(BM_WorkspaceSnapshot)->Name("BM_WorkspaceSnapshot/medium")->Unit(benchmark::kMillisecond);

// Builds the page that both the writing and the reading benchmark use. The fixed seed gives them
// the same blocks in each run, which keeps results comparable.
std::vector<MarkdownBlock> longPage(std::size_t count)
{
    Random random(11);
    // One kind is drawn per block, so a page of 10,000 blocks mixes all of these instead of
    // holding long runs of one.
    const BlockType kinds[] = {BlockType::text,     BlockType::heading2, BlockType::bullet,
                               BlockType::numbered, BlockType::todo,     BlockType::quote,
                               BlockType::callout,  BlockType::code,     BlockType::toggle};
    std::vector<MarkdownBlock> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        // Members in braces are initialised from left to right, so the kind is drawn before the
        // text; swapping the draws would give another page from the same seed.
        MarkdownBlock b{.type = random.pick(kinds), .text = mixedText(random, 20, 200)};
        if (b.type == BlockType::code)
            b.language = "cpp";
        if (b.type == BlockType::callout)
            b.emoji = "💡";
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// Times the writer alone on blocks already in memory, with no store or page record involved.
void BM_MarkdownPage(benchmark::State &state)
{
    const std::vector<MarkdownBlock> blocks = longPage(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(blocksToMarkdown(blocks));
}
BENCHMARK(BM_MarkdownPage)->Arg(10000)->Unit(benchmark::kMillisecond);

// The input is what the writer makes of the same page, so a change to the writer's output also
// changes what is measured here.
void BM_MarkdownReadPage(benchmark::State &state)
{
    const std::string markdown = blocksToMarkdown(longPage(std::size_t(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(markdownToBlocks(markdown));
}
BENCHMARK(BM_MarkdownReadPage)->Arg(10000)->Unit(benchmark::kMillisecond);

// Ten thousand schedules over two years, every colour, most timed, some with reminders.
ScheduleTable schedules(std::size_t count)
{
    Random random(5);
    ScheduleTable table;
    for (std::size_t i = 0; i < count; ++i) {
        // The offset runs from 0 to 729 days, which is 2025-01-01 to 2026-12-31.
        const std::string key = _dateKey(addDays({2025, 1, 1}, int(random.below(730))));
        CalendarSchedule s;
        // Consecutive numbers keep the ids distinct, which matters where an import looks for
        // duplicates.
        s.id = std::to_string(1741305902123 + i);
        s.title = titleText(random);
        // An end time is drawn only for a schedule that has a start: 0.8 × 0.6, or about 48 % of
        // all, have both. The end is drawn independently of the start.
        if (random.chance(0.8)) {
            s.startTime = TimeOfDay{int(random.below(24)), int(random.below(60))};
            if (random.chance(0.6))
                s.endTime = TimeOfDay{int(random.below(24)), int(random.below(60))};
        }
        s.colorIndex = std::int64_t(random.below(5));
        if (random.chance(0.3))
            s.reminderMinutes = {10, 60};
        // Looks the day up first, because assigning an empty list to a day already present would
        // drop its schedules. With 10,000 schedules a day gets about 14.
        std::vector<json::RawText> *day = table.find(key);
        if (!day)
            day = &table.insertOrAssign(key, {});
        // Kept as JSON text, the form in which the table holds its entries.
        day->emplace_back(s.toJsonText());
    }
    return table;
}

void BM_IcsExport(benchmark::State &state)
{
    const ScheduleTable table = schedules(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(schedulesToIcs(table, "Asia/Seoul", 0));
}
BENCHMARK(BM_IcsExport)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IcsImport(benchmark::State &state)
{
    // Exported before the loop, so the timing covers reading alone.
    const std::string ics = schedulesToIcs(schedules(std::size_t(state.range(0))), "Asia/Seoul", 0);
    // A fixed moment instead of the current time gives each run the same input.
    const Timestamp now = fromFields({2025, 6, 1});
    for (auto _ : state)
        benchmark::DoNotOptimize(icsToSchedules(ics, "Asia/Seoul", now));
    state.counters["ics_MB"] = double(ics.size()) / 1e6;
}
BENCHMARK(BM_IcsImport)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same through the controller: read, checked for duplicates, stored as one step.
void BM_IcsImportIntoWorkspace(benchmark::State &state)
{
    const std::string ics = schedulesToIcs(schedules(std::size_t(state.range(0))), "Asia/Seoul", 0);
    for (auto _ : state) {
        // Each iteration needs a fresh workspace: in a reused one the duplicate check would meet
        // the schedules of the iteration before. The setup stays outside the timing.
        state.PauseTiming();
        NullStore preferences;
        const FixedClock clock;
        InlineScheduler scheduler;
        const TempDir directory;
        // Held by pointer so that it can be destroyed at a chosen point, before the services it
        // was given and with the clock stopped.
        auto provider = std::make_unique<WorkspaceProvider>(
            WorkspaceProvider::Services{preferences, clock, scheduler, directory.path()});
        provider->initialize();
        state.ResumeTiming();
        benchmark::DoNotOptimize(provider->importCalendarSchedules(ics));
        state.PauseTiming();
        provider.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IcsImportIntoWorkspace)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kivora::bench
