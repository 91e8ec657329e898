#pragma once

#include "models/timestamp.h"

namespace kivora {

// The wall clock. Injected everywhere so tests can step time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Timestamp now() const = 0;
};

class SystemClock final : public Clock {
public:
    Timestamp now() const override;
};

} // namespace kivora
