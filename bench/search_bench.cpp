// Search per keystroke on the large workspace: a warm query must fit in a frame (16 ms).
// The first query of a session also reads every block into the search cache; it is measured
// on its own.

#include "workspace_generator.h"

#include "models/page_model.h"
#include "search/search_index.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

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
    static SearchIndex index = [] {
        SearchIndex i;
        i.search(largeStore(), noMatch6);
        return i;
    }();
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
    return true;
}();

} // namespace
