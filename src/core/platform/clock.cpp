/*
 * Reads the system real-time clock as UTC microseconds, dropping spare nanoseconds, and converts
 * that to local time.
 */
#include "platform/clock.h"

#include <ctime>

namespace kivora {

Timestamp SystemClock::now() const
{
    return localTimeOfEpochMicros(epochMicros());
}

std::int64_t SystemClock::epochMicros() const
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000 + ts.tv_nsec / 1000;
}

} // namespace kivora
