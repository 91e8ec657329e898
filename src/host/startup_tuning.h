#pragma once

#include <cstddef>
#include <thread>

// Process-wide settings that make the program start faster on the machines it was measured on,
// and their undoing once the start is over. Each changes every thread for the life of the
// process, so they live here together, each with its reason, and the build option
// KIVORA_STARTUP_TUNING (on by default) turns them all off for a comparison.
class StartupTuning final {
public:
    // Call first in main(), before any other thread or large allocation.
    StartupTuning();
    ~StartupTuning();
    StartupTuning(const StartupTuning &) = delete;
    StartupTuning &operator=(const StartupTuning &) = delete;

    // Qt's application object exists: the work started for it is joined.
    void qtStarted();
    // The start is over (the main screen is on screen): the heap is allowed to shrink again,
    // and what the start freed is given back to the system.
    void startFinished();
    // A large workspace was written, read or replaced: the memory it freed is given back
    // instead of staying with the process as a high-water mark.
    static void returnFreedMemory();

    // Asks the kernel to back [data, data + size) with 2 MiB pages: one page fault per 2 MiB
    // instead of one per 4 KiB when a large buffer is first written. Does nothing when tuning
    // is off or the buffer is small.
    static void adviseHugePages(void *data, std::size_t size);

private:
    std::jthread m_fontconfig;
    bool m_finished = false;
};
