#pragma once

#include <functional>

class MainWindow;

// The whole program: the application, the native services, the controller and the window, until
// the window closes or a quit signal arrives. `onShown` runs once the window is shown; the
// start-up benchmark uses it to watch for the first frame.
int runKivora(int argc, char *argv[], const std::function<void(MainWindow &)> &onShown = {});
