// Resident memory of a loaded workspace compared with the size of its document: the live
// store must stay within three times the file size once the text it was read from is gone.

#include "bench_support.h"
#include "workspace_generator.h"

#include "models/page_model.h"

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;

constexpr double bytesPerMB = 1e6;
constexpr double targetRatio = 3.0;

double mb(std::size_t bytes)
{
    return static_cast<double>(bytes) / bytesPerMB;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<WorkspaceSize> size =
        argc > 1 ? sizeFromName(argv[1]) : std::optional(WorkspaceSize::large);
    if (argc > 2 || !size) {
        std::fprintf(stderr, "usage: %s [small|medium|large]\n", argv[0]);
        return 2;
    }
    try {
        std::string text = generateWorkspace(*size);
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
                    std::string(sizeName(*size)).c_str(), store.pages.size(), store.blocks.size());
        std::printf("file size               %.1f MB\n", mb(fileBytes));
        std::printf("RSS before loading      %.1f MB (with the document text)\n", mb(before));
        if (peakReset)
            std::printf("RSS peak while loading  %.1f MB\n", mb(peak));
        std::printf("RSS after loading       %.1f MB (the text is the blocks' storage)\n",
                    mb(after));
        std::printf("store beyond the text   %.1f MB\n",
                    (static_cast<double>(after) - static_cast<double>(before)) / bytesPerMB);
        std::printf("RSS / file size         %.2f (target <= %.0f)\n", ratio, targetRatio);
        return ratio <= targetRatio ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "load_memory: %s\n", e.what());
        return 1;
    }
}
