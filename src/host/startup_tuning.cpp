#include "startup_tuning.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace {

#ifdef KIVORA_STARTUP_TUNING
constexpr bool tuned = true;
#else
constexpr bool tuned = false;
#endif

constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
// glibc's own trim threshold, which a tuned start raises for as long as it runs.
constexpr int defaultTrimThreshold = 128 * 1024;

// On this kind of machine the first touch of a 4 KiB page costs more than the work done in it,
// and start-up touches tens of megabytes: Qt's own state, the stored document and the records
// read from it. So every thread allocates from the one heap (one arena), blocks of up to 32 MiB
// included (glibc refuses a larger mmap threshold), and that heap is grown now in one step and
// backed by 2 MiB pages where the kernel allows it: one fault per 2 MiB. Growing it touches
// nothing but a few chunk headers; the raised trim threshold keeps the grown heap until the
// start is over. Where the kernel or the allocator says no, the heap is as it would have been.
void growTheHeapOnHugePages()
{
    constexpr std::size_t largestHeapBlock = std::size_t(32) << 20;
    constexpr std::size_t reserve = std::size_t(256) << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, int(largestHeapBlock));
    mallopt(M_TRIM_THRESHOLD, int(reserve));
    const auto breakBefore = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Each block below the threshold comes from the heap's own growth; freed together, they
    // leave one free stretch at its top that the trim threshold keeps.
    std::vector<void *> blocks;
    for (std::size_t grown = 0; grown < reserve; grown += largestHeapBlock / 2)
        blocks.push_back(std::malloc(largestHeapBlock / 2));
    for (void *block : blocks)
        std::free(block);
    const auto breakAfter = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t begin = (breakBefore + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = breakAfter & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

StartupTuning::StartupTuning()
{
    if (!tuned)
        return;
    growTheHeapOnHugePages();
    // Reading fontconfig's configuration and caches takes about 8 ms and needs nothing of Qt, but
    // Qt does it only when the first text is laid out, in the middle of building the window. Done
    // on the second core it overlaps with Qt's own start, which never touches fontconfig.
    m_fontconfig = std::jthread([] { FcInit(); });
}

StartupTuning::~StartupTuning() = default;

void StartupTuning::qtStarted()
{
    // Long done by now; Qt's own FcInit then finds the configuration made.
    if (m_fontconfig.joinable())
        m_fontconfig.join();
}

void StartupTuning::startFinished()
{
    if (!tuned || std::exchange(m_finished, true))
        return;
    mallopt(M_TRIM_THRESHOLD, defaultTrimThreshold);
    returnFreedMemory();
}

void StartupTuning::returnFreedMemory()
{
    // glibc gives back only the free top of the heap by itself; freed stretches in its middle
    // (the records of a replaced workspace, a read's buffers) stay resident until asked.
    malloc_trim(0);
}

void StartupTuning::adviseHugePages(void *data, std::size_t size)
{
    if (!tuned || size < hugePage)
        return;
    // The whole pages inside the buffer; the kernel backs the 2 MiB stretches among them.
    constexpr std::uintptr_t page = 4096;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (first + page - 1) & ~(page - 1);
    const std::uintptr_t end = (first + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}
