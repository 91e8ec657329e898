#pragma once

#include "bench_support.h"
#include "controller_bridge.h"
#include "platform/clock.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"

namespace kivora::bench {

// A live controller over a store that keeps nothing, with the bridge and the look the app's
// widgets take: what the widget benchmarks build their screens on.
struct LiveController {
    NullStore preferences;
    SystemClock clock;
    InlineScheduler scheduler;
    TempDir directory;
    WorkspaceProvider provider{{preferences, clock, scheduler, directory.path()}};
    ControllerBridge bridge{provider};
    ThemeState theme;
};

} // namespace kivora::bench
