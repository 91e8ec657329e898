/*
 * Takes memory figures from Linux's /proc/self and getrusage, where a missing figure reads as 0
 * rather than an error, and ties a scratch directory's life to an object.
 */
#include "bench_support.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kivora::bench {

namespace {

// The colon check keeps a longer name with the same prefix from matching; strtoull then skips the
// blanks and stops at the unit, so "VmRSS:   2048 kB" gives 2048.
std::size_t statusKilobytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() &&
            line[field.size()] == ':')
            return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

} // namespace

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kivora-bench-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // With the error_code overload a failed removal does not throw, which in a destructor would
    // end the process.
    std::filesystem::remove_all(m_path, ignored);
}

std::size_t residentBytes()
{
    return statusKilobytes("VmRSS") * 1024;
}

std::size_t peakResidentBytes()
{
    return statusKilobytes("VmHWM") * 1024;
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

bool resetPeakResident()
{
    // Writing 5 to clear_refs resets VmHWM to the current resident size (Linux 4.0 and later).
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    // The digit sits in the stream's buffer until flushed, so a refused write shows in the result
    // only after this.
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

} // namespace kivora::bench
