#pragma once

#include <cstddef>
#include <filesystem>

namespace kivora::bench {

// A fresh private directory under the system's temporary directory, removed with everything
// in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The process's resident memory in bytes (VmRSS of /proc/self/status), or 0 where there is none.
std::size_t residentBytes();
// The highest resident memory since start or since the last resetPeakResident().
std::size_t peakResidentBytes();
// Minor page faults of the process so far: each is a first touch of fresh memory, which costs
// far more on some virtual machines than the copying around it.
long minorPageFaults();
// Starts a new peak; returns false where the kernel does not allow it.
bool resetPeakResident();

} // namespace kivora::bench
