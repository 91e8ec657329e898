#pragma once

#include "platform/clock.h"
#include "platform/qt_scheduler.h"
#include "providers/workspace_provider.h"
#include "shared/memory_preferences_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using kivora::testing::MemoryPreferencesStore;

// A controller on real Qt timers over an in-memory store, with a private backup folder.
struct TestWorkspace {
    MemoryPreferencesStore preferences;
    kivora::SystemClock clock;
    QtScheduler scheduler;
    QTemporaryDir dataDirectory;
    kivora::WorkspaceProvider provider{
        {preferences, clock, scheduler, dataDirectory.path().toStdString()}};
};

// Runs everything queued so far: what a turn of the event loop would deliver, without waiting.
inline void nextTurn()
{
    QCoreApplication::sendPostedEvents();
}
