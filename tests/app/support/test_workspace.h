#pragma once

#include "core/support/fakes.h"
#include "providers/workspace_provider.h"
#include "shared/memory_preferences_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using kivora::testing::MemoryPreferencesStore;

// A controller over an in-memory store, with a private backup folder, on a clock and timers the
// test moves: nothing happens by itself, so a test says when time passes and nothing depends on
// how fast the machine is.
struct TestWorkspace {
    MemoryPreferencesStore preferences;
    kivora::testing::FakeClock clock;
    kivora::testing::ManualScheduler scheduler{clock};
    QTemporaryDir dataDirectory;
    kivora::WorkspaceProvider provider{
        {preferences, clock, scheduler, dataDirectory.path().toStdString()}};

    // Lets `time` pass: due timers fire (the save after a pause), and what the store's writer
    // and other work off the window's thread hand back is taken in.
    void pass(std::chrono::milliseconds time = kivora::WorkspaceProvider::autoSaveDelay)
    {
        scheduler.advance(time);
        settle();
    }
    // Waits for the writes under way to end and takes in what they hand back, as the event loop
    // would; returns at once when nothing is under way.
    void settle()
    {
        for (int turns = 0; provider.isSaving() && turns < 20; ++turns)
            scheduler.runPosted();
        scheduler.runPosted(0);
    }
    // Keeps the event loop turning, and taking in what work off the window's thread hands back,
    // until `done` holds (false after two seconds): for what a real thread does in its own time.
    template <class Done> bool waitFor(Done done)
    {
        return QTest::qWaitFor(
            [&] {
                scheduler.runPosted(0);
                return done();
            },
            2000);
    }
};

// Runs everything queued so far: what a turn of the event loop would deliver, without waiting.
inline void nextTurn()
{
    QCoreApplication::sendPostedEvents();
}
