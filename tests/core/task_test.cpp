// The one way work leaves the UI thread: its outcome comes back through the scheduler, once,
// or not at all once the task is dropped.

#include "services/task.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace kivora;
using kivora::testing::FakeClock;
using kivora::testing::ManualScheduler;

namespace {

TEST(Task, TheOutcomeComesBackThroughTheSchedulerOnce)
{
    FakeClock clock;
    ManualScheduler scheduler(clock);
    struct Told {
        std::optional<int> result;
        std::exception_ptr error;
        int times = 0;
    };

    // A result, handed back only when the scheduler runs what was posted.
    Told told;
    const auto record = [&told](std::optional<int> result, std::exception_ptr error) {
        told.result = result;
        told.error = error;
        ++told.times;
    };
    {
        Task<int> task(
            scheduler, [] { return 42; }, record);
        EXPECT_TRUE(task.waitFor(std::chrono::seconds(5)));
        EXPECT_EQ(told.times, 0) << "not before the scheduler runs it";
        EXPECT_EQ(scheduler.runPosted(), 1u);
        EXPECT_EQ(told.result, 42);
        EXPECT_EQ(told.times, 1);
    }

    // What the work throws reaches `done` as its error; finishNow tells at once, and the
    // hand-back still posted then tells nothing.
    told = {};
    {
        Task<int> task(
            scheduler, []() -> int { throw std::runtime_error("bad"); }, record);
        task.finishNow();
        EXPECT_EQ(told.times, 1);
        EXPECT_FALSE(told.result);
        EXPECT_THROW(std::rethrow_exception(told.error), std::runtime_error);
        scheduler.runPosted();
        EXPECT_EQ(told.times, 1);
    }

    // A task dropped before its hand-back runs tells nothing, also at the lowest priority.
    told = {};
    std::atomic<bool> ran = false;
    {
        Task<int> task(
            scheduler,
            [&ran] {
                ran = true;
                return 1;
            },
            record, TaskPriority::lowest);
        EXPECT_TRUE(task.waitFor(std::chrono::seconds(5)));
    }
    scheduler.runPosted();
    EXPECT_TRUE(ran);
    EXPECT_EQ(told.times, 0);
}

} // namespace
