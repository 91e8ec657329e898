#pragma once

#include "models/timestamp.h"

#include <cstdint>

namespace kivora {

// The wall clock. Injected everywhere so tests can step time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Timestamp now() const = 0;
    // Microseconds since the Unix epoch (UTC), for ids made from the time of creation.
    virtual std::int64_t epochMicros() const = 0;
};

class SystemClock final : public Clock {
public:
    Timestamp now() const override;
    std::int64_t epochMicros() const override;
};

} // namespace kivora
