#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

class QObject;

namespace kivora {
class WorkspaceProvider;
}

// SIGTERM, SIGINT and SIGHUP (logout, shutdown, Control+C) end the program with nobody to ask:
// what is unsaved is written at once, or, when the store refuses it or does not answer within
// `patience`, to a recovery file beside it, and the program ends with a status that says which.
// The handler only wakes the event loop, which does the work; a watchdog ends the program anyway
// when the event loop does not answer in time, so a session manager never has to kill it.
class QuitSignals final {
public:
    // How long the store may take before the work goes to a recovery file: well inside the
    // watchdog's deadline, and inside the time a session manager gives before it kills.
    static constexpr auto patience = std::chrono::seconds(2);
    // How long the event loop may take to save and end before the watchdog ends the program.
    static constexpr auto deadline = std::chrono::seconds(10);

    // Exit statuses: 0 when everything was saved.
    static constexpr int unsavedCopied = 3; // the store refused; the work is in a recovery file
    static constexpr int unsavedLost = 4;   // neither the store nor a recovery file took it
    static constexpr int unanswered = 5;    // the watchdog ended a program that did not answer

    // Installs the handlers; `context` (the application) owns what runs on the event loop.
    QuitSignals(QObject &context, kivora::WorkspaceProvider &provider, std::FILE *console = stderr);
    ~QuitSignals();
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // What a quit signal does on the event loop: saves, says on `console` what became of
    // unsaved work, and calls `exit` with the status. Returns at once. Public for tests.
    static void saveForQuit(kivora::WorkspaceProvider &provider, std::FILE *console,
                            std::function<void(int status)> exit);

private:
    void watch(std::stop_token stop);

    bool m_quitting = false;
    std::mutex m_mutex;
    std::condition_variable_any m_stopped;
    std::jthread m_watchdog;
};
