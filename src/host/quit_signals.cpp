#include "quit_signals.h"

#include "platform/file_dialogs.h"
#include "providers/workspace_provider.h"
#include "widgets/common/composing_field.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor: one wakes the event loop, the other the watchdog.
int g_loopWake[2] = {-1, -1};
int g_watchdogWake[2] = {-1, -1};
constexpr char signalled = 1;
constexpr char stopping = 0;

void onQuitSignal(int)
{
    [[maybe_unused]] ssize_t written = ::write(g_loopWake[1], &signalled, 1);
    written = ::write(g_watchdogWake[1], &signalled, 1);
}

} // namespace

QuitSignals::QuitSignals(QObject &context, kivora::WorkspaceProvider &provider, std::FILE *console)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_loopWake) != 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_watchdogWake) != 0)
        return; // the default handlers stay: no worse than without this
    auto *notifier = new QSocketNotifier(g_loopWake[0], QSocketNotifier::Read, &context);
    QObject::connect(notifier, &QSocketNotifier::activated, &context, [this, &provider, console] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_loopWake[0], &byte, 1);
        if (m_quitting)
            return; // the first signal's quit is under way
        m_quitting = true;
        // exit() also ends a file dialog's or menu's own event loop, should one be running.
        saveForQuit(provider, console, [](int status) { QCoreApplication::exit(status); });
    });
    m_watchdog = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_watchdog.joinable())
        return;
    m_watchdog.request_stop();
    [[maybe_unused]] const ssize_t written = ::write(g_watchdogWake[1], &stopping, 1);
}

void QuitSignals::watch(std::stop_token stop)
{
    char byte = stopping;
    while (::read(g_watchdogWake[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (byte != signalled)
        return;
    // From here the event loop has `deadline` to save and end the program; an orderly end
    // stops this wait.
    std::unique_lock lock(m_mutex);
    if (m_stopped.wait_for(lock, stop, deadline, [] { return false; }) || stop.stop_requested())
        return;
    const char message[] = "kivora: a quit signal was not answered in time; ending now\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(unanswered);
}

void QuitSignals::saveForQuit(kivora::WorkspaceProvider &provider, std::FILE *console,
                              std::function<void(int status)> exit)
{
    // A syllable still being composed is work too.
    commitFocusedComposition();
    provider.quitWithin(patience, [console, exit = std::move(exit)](
                                      const kivora::WorkspaceProvider::QuitOutcome &outcome) {
        if (!outcome.saveError)
            return exit(0);
        if (!outcome.copyError) {
            std::fprintf(console,
                         "kivora: the workspace could not be saved (%s); the unsaved changes "
                         "were written to %s\n",
                         outcome.saveError->what(), outcome.recoveryCopy.c_str());
            std::fflush(console);
            return exit(unsavedCopied);
        }
        std::fprintf(console,
                     "kivora: the workspace could not be saved (%s) nor copied to a file (%s); "
                     "the unsaved changes are lost\n",
                     outcome.saveError->what(), outcome.copyError->what());
        std::fflush(console);
        exit(unsavedLost);
    });
}
