// Search per keystroke on the large workspace: a warm query must fit in a frame (16 ms).
// An index left to fill its cache on first use reads every block on its first query; that
// query is measured on its own. A loaded workspace's index fills its cache on a worker
// instead, and the first keystroke after that must be as fast as the later ones.

#include "bench_support.h"
#include "workspace_generator.h"

#include "models/page_model.h"
#include "search/search_index.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace kivora;
using namespace kivora::bench;

const WorkspaceStore &largeStore()
{
    static const FixedClock clock;
    static const WorkspaceStore store =
        WorkspaceStore::fromJsonText(generateWorkspace(WorkspaceSize::large), clock);
    return store;
}

// Texts that occur in no generated block read every block of the workspace: the worst case.
constexpr std::string_view noMatch2 = "qz";
constexpr std::string_view noMatch6 = "zqxjkv";

// An index whose cache holds every searched block, as after the first query of a session.
SearchIndex &warmIndex()
{
    static SearchIndex index;
    static const bool warm = [] {
        index.search(largeStore(), noMatch6);
        return true;
    }();
    (void)warm;
    return index;
}

void BM_Search(benchmark::State &state, std::string_view query)
{
    const WorkspaceStore &store = largeStore();
    SearchIndex &index = warmIndex();
    std::size_t results = 0;
    for (auto _ : state) {
        auto found = index.search(store, query);
        results = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = double(results);
}

void BM_SearchFirstQuery(benchmark::State &state, std::string_view query)
{
    const WorkspaceStore &store = largeStore();
    for (auto _ : state) {
        SearchIndex index;
        benchmark::DoNotOptimize(index.search(store, query));
        state.PauseTiming(); // freeing the cache is not part of the query
        state.counters["cachedBlocks"] = double(index.cachedBlocks());
        index.clear();
        state.ResumeTiming();
    }
}

// The first keystroke once the workspace is loaded: the controller hands the index the store
// (prepare), its worker fills the cache, and the first query takes the filled cache in.
// `prepare_ms` is what prepare() costs the UI thread; `fill_ms` how long the worker took, the
// time within which a first keystroke would still wait for it.
void BM_SearchFirstKeystroke(benchmark::State &state, std::string_view query)
{
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const WorkspaceStore &store = largeStore();
    double prepareMs = 0;
    double fillMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SearchIndex index;
        HeldScheduler scheduler;
        const Clock::time_point start = Clock::now();
        index.prepare(store, scheduler);
        prepareMs += ms(Clock::now() - start);
        while (index.isPreparing())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fillMs += ms(Clock::now() - start);
        state.ResumeTiming();
        benchmark::DoNotOptimize(index.search(store, query));
        state.PauseTiming(); // freeing the cache is not part of the query
        state.counters["cachedBlocks"] = double(index.cachedBlocks());
        index.clear();
        state.ResumeTiming();
    }
    state.counters["prepare_ms"] = prepareMs / double(state.iterations());
    state.counters["fill_ms"] = fillMs / double(state.iterations());
}

void configure(benchmark::internal::Benchmark *b, int iterations)
{
    b->Unit(benchmark::kMillisecond)->Iterations(iterations)->Repetitions(3);
    b->ReportAggregatesOnly(true)->UseRealTime();
}

const bool registered = [] {
    // Common words: the pass stops once it has twenty matches.
    configure(benchmark::RegisterBenchmark("BM_Search/large/2chars", BM_Search, "회의"), 50);
    configure(benchmark::RegisterBenchmark("BM_Search/large/6chars", BM_Search, "kivora"), 50);
    // No match anywhere: every title and every block is read.
    configure(benchmark::RegisterBenchmark("BM_Search/large/2chars_nomatch", BM_Search, noMatch2),
              20);
    configure(benchmark::RegisterBenchmark("BM_Search/large/6chars_nomatch", BM_Search, noMatch6),
              20);
    configure(benchmark::RegisterBenchmark("BM_SearchFirstQuery/large/2chars", BM_SearchFirstQuery,
                                           "회의"),
              3);
    configure(benchmark::RegisterBenchmark("BM_SearchFirstQuery/large/nomatch", BM_SearchFirstQuery,
                                           noMatch6),
              1);
    configure(benchmark::RegisterBenchmark("BM_SearchFirstKeystroke/large/2chars",
                                           BM_SearchFirstKeystroke, "회의"),
              1);
    configure(benchmark::RegisterBenchmark("BM_SearchFirstKeystroke/large/nomatch",
                                           BM_SearchFirstKeystroke, noMatch6),
              1);
    return true;
}();

} // namespace
