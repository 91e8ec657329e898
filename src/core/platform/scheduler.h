#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace kivora {

// One-shot timers and hand-offs to the UI thread. The App implements it on Qt's event loop;
// tests step a manual one.
class Scheduler {
public:
    using TimerId = std::uint64_t;
    virtual ~Scheduler() = default;
    // Runs `callback` once on the UI thread after `delay`, unless cancelled first.
    virtual TimerId startOneShot(std::chrono::milliseconds delay,
                                 std::function<void()> callback) = 0;
    // Cancelling a timer that fired or was cancelled already is harmless.
    virtual void cancel(TimerId id) = 0;
    // Runs `callback` on the UI thread soon. Safe to call from any thread.
    virtual void post(std::function<void()> callback) = 0;
};

} // namespace kivora
