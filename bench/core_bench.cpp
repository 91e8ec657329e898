// Load and save throughput of the workspace document on generated workspaces, and proof that
// a save hands the disk work off instead of blocking the caller.

#include "bench_support.h"
#include "workspace_generator.h"

#include "models/page_model.h"
#include "platform/preferences_store.h"
#include "platform/scheduler.h"
#include "services/sqlite_preferences_store.h"
#include "services/storage_service.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace kivora;
using namespace kivora::bench;
using SteadyClock = std::chrono::steady_clock;

constexpr double bytesPerMB = 1e6;

// One value per workspace size, made on first use and kept for the process.
template <class T> struct PerSize {
    std::array<std::unique_ptr<T>, 3> slots;
    template <class Make> const T &get(WorkspaceSize size, Make make)
    {
        auto &slot = slots[static_cast<std::size_t>(size)];
        if (!slot)
            slot = std::make_unique<T>(make());
        return *slot;
    }
};

// Generating the large document takes seconds, so each size is made once per process.
const std::string &document(WorkspaceSize size)
{
    static PerSize<std::string> cache;
    return cache.get(size, [&] { return generateWorkspace(size); });
}

const simdjson::padded_string &paddedDocument(WorkspaceSize size)
{
    static PerSize<simdjson::padded_string> cache;
    return cache.get(size, [&] { return simdjson::padded_string(document(size)); });
}

const FixedClock fixedClock;

const WorkspaceStore &loadedStore(WorkspaceSize size)
{
    static PerSize<WorkspaceStore> cache;
    return cache.get(size,
                     [&] { return WorkspaceStore::fromJsonText(document(size), fixedClock); });
}

double seconds(SteadyClock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The fastest of a few plain simdjson parses: the floor any reader built on it can reach, so
// "load / this" compares the reader's own cost across machines.
double simdjsonSeconds(WorkspaceSize size)
{
    static std::array<double, 3> cache{};
    double &best = cache[static_cast<std::size_t>(size)];
    if (best == 0) {
        simdjson::dom::parser parser;
        best = 1e9;
        for (int i = 0; i < 4; ++i) {
            const auto start = SteadyClock::now();
            const auto parsed = parser.parse(paddedDocument(size));
            benchmark::DoNotOptimize(parsed.error());
            best = std::min(best, seconds(SteadyClock::now() - start));
        }
    }
    return best;
}

void setDocumentCounters(benchmark::State &state, WorkspaceSize size)
{
    const std::string &text = document(size);
    state.counters["doc_MB"] = static_cast<double>(text.size()) / bytesPerMB;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// Page faults per iteration: a save or load that writes into fresh memory pays one per 4 KiB
// page, which explains figures that grow faster than the document.
void setFaultCounter(benchmark::State &state, long faults)
{
    state.counters["page_faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

void BM_Load(benchmark::State &state, WorkspaceSize size)
{
    const std::string &text = document(size);
    const WorkspaceShape shape = shapeOf(size);
    const double reference = simdjsonSeconds(size);
    std::optional<WorkspaceStore> store;
    double loading = 0;
    long faults = 0;
    for (auto _ : state) {
        // The app reads the text from its database and hands it over; the copy stands for that.
        state.PauseTiming();
        std::string stored = text;
        state.ResumeTiming();
        const long faultsBefore = minorPageFaults();
        const auto start = SteadyClock::now();
        store.emplace(WorkspaceStore::fromJsonText(std::move(stored), fixedClock));
        loading += seconds(SteadyClock::now() - start);
        faults += minorPageFaults() - faultsBefore;

        // Freeing the tree is not part of loading.
        state.PauseTiming();
        const bool complete =
            store->pages.size() == shape.pages && store->blocks.size() == shape.blocks;
        store.reset();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the loaded workspace lacks pages or blocks");
            break;
        }
    }
    setDocumentCounters(state, size);
    setFaultCounter(state, faults);
    state.counters["load_vs_simdjson"] =
        loading / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())) /
        reference;
}

void BM_Save(benchmark::State &state, WorkspaceSize size)
{
    const WorkspaceStore &store = loadedStore(size);
    const long faultsBefore = minorPageFaults();
    // The storage service writes every save into the buffer the previous save used; the first
    // save of a session pays for fresh memory once.
    std::string text;
    store.appendJsonText(text);
    for (auto _ : state) {
        text.clear();
        store.appendJsonText(text);
        benchmark::DoNotOptimize(text.data());
    }
    setDocumentCounters(state, size);
    setFaultCounter(state, minorPageFaults() - faultsBefore);
}

void BM_SimdjsonOnly(benchmark::State &state, WorkspaceSize size)
{
    const simdjson::padded_string &text = paddedDocument(size);
    simdjson::dom::parser parser;
    // The first parse sizes the parser's buffers; a long-lived reader pays that once.
    if (parser.parse(text).error()) {
        state.SkipWithError("simdjson rejects the generated document");
        return;
    }
    for (auto _ : state) {
        auto parsed = parser.parse(text);
        benchmark::DoNotOptimize(parsed.error());
    }
    setDocumentCounters(state, size);
}

// A disk that takes 50 ms per write and notes when each write ended.
class SlowPreferencesStore final : public PreferencesStore {
public:
    static constexpr auto writeTime = std::chrono::milliseconds(50);

    void open() override {}
    std::optional<std::string> read(std::string_view) override { return std::nullopt; }
    void write(std::string_view, std::string_view value) override
    {
        std::this_thread::sleep_for(writeTime);
        m_bytes = value.size();
        m_lastWriteEnd = SteadyClock::now().time_since_epoch().count();
    }

    std::size_t bytes() const { return m_bytes; }
    SteadyClock::time_point lastWriteEnd() const
    {
        return SteadyClock::time_point(SteadyClock::duration(m_lastWriteEnd.load()));
    }

private:
    std::atomic<std::size_t> m_bytes = 0;
    std::atomic<SteadyClock::rep> m_lastWriteEnd = 0;
};

void BM_SaveHandOff(benchmark::State &state, WorkspaceSize size)
{
    TempDir dir;
    SlowPreferencesStore prefs;
    InlineScheduler scheduler;
    StorageService storage(prefs, fixedClock, scheduler, {dir.path(), {}});
    storage.init();
    WorkspaceStore store = WorkspaceStore::fromJsonText(document(size), fixedClock);

    std::atomic<int> failures = 0;
    std::atomic<int> saves = 0;
    int waitedForDisk = 0;
    for (auto _ : state) {
        storage.saveWorkspace(store, [&](std::optional<StorageError> error) {
            ++saves;
            failures += error.has_value();
        });
        const auto returned = SteadyClock::now();

        state.PauseTiming();
        storage.waitForWrites();
        // Had the caller waited for the disk, it would have returned after the write ended.
        waitedForDisk += returned >= prefs.lastWriteEnd();
        state.ResumeTiming();
    }
    if (failures > 0 || saves != static_cast<int>(state.iterations()) || prefs.bytes() == 0)
        state.SkipWithError("a handed-off save did not reach the store");
    setDocumentCounters(state, size);
    state.counters["disk_ms_per_write"] =
        std::chrono::duration<double, std::milli>(SlowPreferencesStore::writeTime).count();
    state.counters["waited_for_disk"] = static_cast<double>(waitedForDisk);
}

void BM_SqliteWrite(benchmark::State &state, WorkspaceSize size)
{
    TempDir dir;
    SqlitePreferencesStore prefs(dir.path() / "preferences.sqlite");
    prefs.open();
    const std::string &text = document(size);
    // The app overwrites an existing value on every save but the first.
    prefs.write(StorageService::storageKey, text);
    for (auto _ : state)
        prefs.write(StorageService::storageKey, text);
    setDocumentCounters(state, size);
}

constexpr int repetitions = 5;

// Small documents run for a fixed time; medium and large ones a fixed, small number of times,
// so the whole run stays within a few minutes on two cores.
void configure(benchmark::internal::Benchmark *b, WorkspaceSize size)
{
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
    if (size == WorkspaceSize::small)
        b->MinTime(0.1);
    else
        b->Iterations(size == WorkspaceSize::medium ? 3 : 1);
}

// A document whose one block has `n` keys each written twice: reading it rewrites the block
// with each last value at its first key's place, which must take time in proportion to the
// text (kivora-cli validate on 80,000 such keys ≤ 50 ms).
void BM_ReadRepeatedKeys(benchmark::State &state)
{
    const auto n = std::size_t(state.range(0));
    std::string members;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i)
            members += ",\"k" + std::to_string(i) + "\":" + std::to_string(pass);
    const std::string text = R"({"workspaceId":"w","blocks":{"b":{"id":"b")" + members + "}}}";
    const FixedClock clock;
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkspaceStore::fromJsonText(text, clock));
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

void registerAll()
{
    benchmark::RegisterBenchmark("BM_ReadRepeatedKeys", BM_ReadRepeatedKeys)
        ->Arg(20'000)
        ->Arg(80'000)
        ->Unit(benchmark::kMillisecond);
    constexpr std::array sizes = {WorkspaceSize::small, WorkspaceSize::medium,
                                  WorkspaceSize::large};
    auto add = [](const char *family, void (*fn)(benchmark::State &, WorkspaceSize),
                  WorkspaceSize size) {
        const std::string name = std::string(family) + '/' + std::string(sizeName(size));
        configure(benchmark::RegisterBenchmark(name.c_str(), fn, size), size);
    };
    for (const WorkspaceSize size : sizes)
        add("BM_Load", BM_Load, size);
    for (const WorkspaceSize size : sizes)
        add("BM_Save", BM_Save, size);
    add("BM_SaveHandOff", BM_SaveHandOff, WorkspaceSize::large);
    for (const WorkspaceSize size : {WorkspaceSize::medium, WorkspaceSize::large})
        add("BM_SqliteWrite", BM_SqliteWrite, size);
    for (const WorkspaceSize size : {WorkspaceSize::medium, WorkspaceSize::large})
        add("BM_SimdjsonOnly", BM_SimdjsonOnly, size);
}

} // namespace

int main(int argc, char **argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
