// Process start to the first painted main screen, measured from outside: the clock is read just
// before the program is spawned and the program prints the same clock after its first frame.
// Runs under an X server (scripts/bench uses xvfb-run).
// Usage: kivora_startup_bench PROBE [RUNS] [bare|default|medium|large ...], bare first.
// Then, for each stored workspace, the program's resident memory after a save and a few idle
// seconds, against the size of the document.

#include "bench_support.h"
#include "services/sqlite_preferences_store.h"
#include "workspace_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using namespace kivora;

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One run of the probe with HOME in `home` and its option `mode` (none when empty); what it
// printed.
std::string runProbe(const std::string &probe, const fs::path &home, const std::string &mode)
{
    const fs::path runtime = home / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) && entry.rfind("XDG_", 0) && entry.rfind("DBUS_", 0))
            env.push_back(entry);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string option = mode;
    std::vector<char *> argv{const_cast<char *>(probe.c_str())};
    if (!option.empty())
        argv.push_back(option.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + probe);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (text.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the probe failed");
    return text;
}

// One start of the probe; the milliseconds to its first frame.
double startOnce(const std::string &probe, const fs::path &home, bool bare)
{
    const long long started = monotonicNs();
    const std::string printed = runProbe(probe, home, bare ? "--bare" : "");
    return double(std::stoll(printed) - started) / 1e6;
}

struct Figures {
    double median, min, max;
};

struct Scenario {
    const char *name;
    fs::path home;
    bool bare;
    std::vector<double> ms;
    std::size_t documentBytes = 0; // of a stored generated workspace
};

// The scenarios take turns, run after run, so a slow spell of the machine falls on all of them
// alike rather than on whichever happened to be measured then.
void measure(const std::string &probe, std::vector<Scenario> &scenarios, int runs)
{
    for (Scenario &s : scenarios)
        startOnce(probe, s.home, s.bare); // the page cache warm, the default workspace stored
    for (int i = 0; i < runs; ++i)
        for (Scenario &s : scenarios)
            s.ms.push_back(startOnce(probe, s.home, s.bare));
}

Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void report(const char *name, const Figures &f, double bare)
{
    std::printf("%-34s median %7.1f ms  (min %.1f, max %.1f)  %.2fx a bare Qt window\n", name,
                f.median, f.min, f.max, f.median / bare);
}

// A HOME whose data folder holds the generated workspace of `size`, closed as a previous run of
// the program leaves it: an open connection would keep the document in the write-ahead log,
// where every start would read it from, which no real start does.
// Returns the document's size.
std::size_t storeWorkspace(const fs::path &home, bench::WorkspaceSize size)
{
    const fs::path data = home / ".local/share/Kivora";
    fs::create_directories(data);
    SqlitePreferencesStore store(data / "kivora.sqlite3");
    store.open();
    const std::string document = bench::generateWorkspace(size);
    store.write("kivora_workspace", document);
    return document.size();
}

// The program's resident memory after reading a stored workspace, saving it once and idling,
// against the document's size.
void reportResident(const std::string &probe, const Scenario &s)
{
    const double mb = double(std::stoll(runProbe(probe, s.home, "--resident-after-save"))) / 1024;
    const double fileMb = double(s.documentBytes) / (1024 * 1024);
    std::printf("%-34s resident %.0f MB after a save and idling, %.2fx the %.0f MB document\n",
                s.name, mb, mb / fileMb, fileMb);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROBE [RUNS] [bare|default|medium|large ...]\n", argv[0]);
        return 2;
    }
    const std::string probe = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    std::vector<std::string> chosen(argv + std::min(argc, 3), argv + argc);
    if (chosen.empty())
        chosen = {"bare", "default", "medium", "large"};
    try {
        bench::TempDir bareHome, defaultHome, mediumHome, largeHome;
        std::vector<Scenario> scenarios;
        for (const std::string &name : chosen) {
            if (name == "bare") {
                scenarios.push_back({"bare Qt window", bareHome.path(), true, {}});
            } else if (name == "default") {
                scenarios.push_back({"start, default workspace", defaultHome.path(), false, {}});
            } else if (name == "medium") {
                scenarios.push_back(
                    {"start, medium workspace (33 MB)",
                     mediumHome.path(),
                     false,
                     {},
                     storeWorkspace(mediumHome.path(), bench::WorkspaceSize::medium)});
            } else if (name == "large") {
                scenarios.push_back(
                    {"start, large workspace (163 MB)",
                     largeHome.path(),
                     false,
                     {},
                     storeWorkspace(largeHome.path(), bench::WorkspaceSize::large)});
            } else {
                std::fprintf(stderr, "unknown scenario: %s\n", name.c_str());
                return 2;
            }
        }
        if (scenarios.empty() || !scenarios.front().bare) {
            std::fprintf(stderr, "the first scenario must be bare: the ratios are to it\n");
            return 2;
        }
        measure(probe, scenarios, runs);
        const double bare = figuresOf(scenarios[0].ms).median;
        for (const Scenario &s : scenarios)
            report(s.name, figuresOf(s.ms), bare);
        for (const Scenario &s : scenarios)
            if (s.documentBytes > 0)
                reportResident(probe, s);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "startup bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
