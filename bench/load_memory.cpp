// Resident memory of loading a workspace compared with the size of its document.
//
// kivora_load_memory [small|medium|large]: a generated workspace; the live store must stay
// within three times the file size once the text it was read from is gone.
//
// kivora_load_memory unknown [MB]: documents of about MB megabytes (10 by default) that are
// almost wholly one large array of numbers under a key no record knows, at each place such a
// key can stand: the root, a page, a page's icon, the settings, a block, a schedule. What the
// reader builds while loading one, beyond the text itself, must stay within twice the file
// size (a block or schedule keeps the text, sliced, and needs nothing more).
//
// kivora_load_memory import [MB]: the app's import of a file whose bulk is one note block of
// about MB megabytes (300 by default) of text in lines, over a real store: read, put in place,
// saved and indexed for search. The process's peak must stay within three times the file.
//
// kivora_load_memory search [MB]: the same file searched as kivora-cli does, within the same.

#include "bench_support.h"
#include "workspace_generator.h"

#include "models/page_model.h"
#include "providers/workspace_provider.h"
#include "search/search_index.h"
#include "services/file_io.h"
#include "services/sqlite_preferences_store.h"
#include "services/storage_service.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace kivora;
using namespace kivora::bench;

constexpr double bytesPerMB = 1e6;
constexpr double storeTargetRatio = 3.0;
constexpr double unknownTargetRatio = 2.0;
constexpr double importTargetRatio = 3.0;

double mb(std::size_t bytes)
{
    return static_cast<double>(bytes) / bytesPerMB;
}

int generatedWorkspace(WorkspaceSize size)
{
    std::string text = generateWorkspace(size);
    const std::size_t fileBytes = text.size();
    // What the generator built and freed must not count as the store's.
    malloc_trim(0);
    const std::size_t before = residentBytes();
    const bool peakReset = resetPeakResident();

    const FixedClock clock;
    // The store keeps the text: its blocks are slices of it.
    WorkspaceStore store = WorkspaceStore::fromJsonText(std::move(text), clock);
    const std::size_t peak = peakResidentBytes();
    malloc_trim(0);
    const std::size_t after = residentBytes();

    const double ratio = static_cast<double>(after) / static_cast<double>(fileBytes);
    std::printf("workspace               %s (%zu pages, %zu blocks)\n",
                std::string(sizeName(size)).c_str(), store.pages.size(), store.blocks.size());
    std::printf("file size               %.1f MB\n", mb(fileBytes));
    std::printf("RSS before loading      %.1f MB (with the document text)\n", mb(before));
    if (peakReset)
        std::printf("RSS peak while loading  %.1f MB\n", mb(peak));
    std::printf("RSS after loading       %.1f MB (the text is the blocks' storage)\n", mb(after));
    std::printf("store beyond the text   %.1f MB\n",
                (static_cast<double>(after) - static_cast<double>(before)) / bytesPerMB);
    std::printf("RSS / file size         %.2f (target <= %.0f)\n", ratio, storeTargetRatio);
    return ratio <= storeTargetRatio ? 0 : 1;
}

// A valid document of about `bytes` whose bulk is `[1,22,333,…]` under the key "unknown" at
// `place`.
std::string documentWithUnknownArray(std::string_view place, std::size_t bytes)
{
    std::string array = "[";
    for (std::size_t n = 1; array.size() < bytes; ++n) {
        array += std::to_string(n % 1000);
        array += ',';
    }
    array.back() = ']';
    auto at = [&](std::string_view here) { return place == here ? ",\"unknown\":" + array : ""; };
    const std::string stamps =
        R"("createdAt":"2025-03-07T09:05:02.123","updatedAt":"2025-03-07T09:05:02.123")";
    return R"({"workspaceId":"ws_memory")" + at("root") +
           R"(,"pages":{"p":{"id":"p","icon":{"type":"emoji","value":"📄")" + at("icon") + "}," +
           stamps + at("page") + R"(}},"blocks":{"b":{"id":"b","pageId":"p",)" + stamps +
           at("block") + R"(}},"calendarSchedules":{"2025-03-07":[{"id":"1","title":"t")" +
           at("schedule") + R"(}]},"settings":{"theme":"dark")" + at("settings") + "}}";
}

int unknownArrays(std::size_t megabytes)
{
    const FixedClock clock;
    bool withinTarget = true;
    std::printf("a %zu MB array of numbers under an unknown key; RSS beyond the document text\n",
                megabytes);
    std::printf("%-9s %9s %12s %12s %8s\n", "place", "file MB", "peak MB", "after MB", "peak/file");
    for (const char *place : {"root", "page", "icon", "settings", "block", "schedule"}) {
        std::string text = documentWithUnknownArray(place, megabytes * 1'000'000);
        const std::size_t fileBytes = text.size();
        malloc_trim(0);
        const std::size_t before = residentBytes();
        resetPeakResident();
        std::size_t after = 0;
        {
            const WorkspaceStore store = WorkspaceStore::fromJsonText(std::move(text), clock);
            malloc_trim(0);
            after = residentBytes();
        }
        const std::size_t peak = peakResidentBytes();
        const double beyond = peak > before ? double(peak - before) : 0.0;
        const double ratio = beyond / double(fileBytes);
        withinTarget = withinTarget && ratio <= unknownTargetRatio;
        std::printf("%-9s %9.1f %12.1f %12.1f %8.2f\n", place, mb(fileBytes), beyond / bytesPerMB,
                    after > before ? mb(after - before) : 0.0, ratio);
    }
    std::printf("target: peak beyond the text <= %.0f x file size\n", unknownTargetRatio);
    return withinTarget ? 0 : 1;
}

// A workspace file whose bulk is one note block of about `bytes` of text in lines of mixed
// case, Hangul among them: every line break is an escape in the stored text.
std::string documentWithOneLongBlock(std::size_t bytes)
{
    const FixedClock clock;
    WorkspaceStore store = StorageService::createDefault(clock);
    PageRecord &page = *store.pages.find(store.rootPageIds.front());
    BlockModel block = BlockModel::create(page.id, BlockType::text, clock);
    const std::string line = "Kivora 노트의 Search 검색은 Local First 입니다 0123456789\n";
    block.text.reserve(bytes + line.size());
    while (block.text.size() < bytes)
        block.text += line;
    block.text += "needle";
    page.blockIds.push_back(block.id);
    store.blocks.insertOrAssign(block.id, RawBlock(block.toJsonText()));
    return store.toJsonText();
}

int oneLongBlock(std::string_view mode, std::size_t megabytes)
{
    const TempDir dir;
    const std::string file = (dir.path() / "import.json").string();
    std::size_t fileBytes = 0;
    {
        const std::string text = documentWithOneLongBlock(megabytes * 1'000'000);
        fileBytes = text.size();
        writeFileAtomically(file, text);
    }
    malloc_trim(0);
    const std::size_t before = residentBytes();
    resetPeakResident();

    const SystemClock clock;
    if (mode == "search") {
        const WorkspaceStore store = WorkspaceStore::fromJsonText(readTextFile(file), clock);
        SearchIndex index;
        if (index.search(store, "needle").empty())
            throw std::runtime_error("the search found nothing");
    } else {
        SqlitePreferencesStore preferences(dir.path() / "kivora.sqlite3");
        InlineScheduler scheduler;
        WorkspaceProvider provider({preferences, clock, scheduler, dir.path()});
        provider.initialize();
        provider.replaceWorkspace(provider.readWorkspaceFile(file));
        // Hand-offs run on the writer's thread here: wait for the save's answer.
        std::atomic<bool> saved = false;
        std::optional<StorageError> saveError;
        provider.saveForQuit([&](const std::optional<StorageError> &error) {
            saveError = error;
            saved = true;
        });
        while (!saved)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (saveError)
            throw *saveError;
        // A search waits for the cache's fill, which the save's end started.
        if (provider.search("needle").empty())
            throw std::runtime_error("the search found nothing");
        provider.dispose();
    }
    const std::size_t peak = peakResidentBytes();
    const double ratio = double(peak) / double(fileBytes);
    std::printf("%s of a file of one %.1f MB block: RSS before %.1f MB, peak %.1f MB, "
                "peak / file %.2f (target <= %.0f)\n",
                std::string(mode).c_str(), mb(fileBytes), mb(before), mb(peak), ratio,
                importTargetRatio);
    return ratio <= importTargetRatio ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view mode = argc > 1 ? argv[1] : "large";
    try {
        if (mode == "unknown" && argc <= 3)
            return unknownArrays(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10);
        if ((mode == "import" || mode == "search") && argc <= 3)
            return oneLongBlock(mode, argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 300);
        const std::optional<WorkspaceSize> size = sizeFromName(mode);
        if (argc > 2 || !size) {
            std::fprintf(stderr,
                         "usage: %s [small|medium|large]\n       %s unknown|import|search [MB]\n",
                         argv[0], argv[0]);
            return 2;
        }
        return generatedWorkspace(*size);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "load_memory: %s\n", e.what());
        return 1;
    }
}
