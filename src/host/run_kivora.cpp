#include "run_kivora.h"

#include "controller_bridge.h"
#include "kivora_app.h"
#include "main_window.h"
#include "native_services.h"
#include "platform/clock.h"
#include "platform/qt_scheduler.h"
#include "providers/workspace_provider.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "workspace_preloader.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTranslator>

#include <chrono>
#include <csignal>
#include <fontconfig/fontconfig.h>
#include <exception>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How long the window waits for the stored workspace before it shows the loader instead.
constexpr std::chrono::milliseconds showLoaderAfter{120};

void useKoreanAndOurFonts(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    useAppFont();
}

// On this kind of machine the first touch of a 4 KiB page costs more than the work done in it,
// and start-up touches tens of megabytes: Qt's own state, the stored document and the records
// read from it. So every thread allocates from the one heap, blocks of up to 32 MiB included, and
// that heap is grown now in one step and backed by 2 MiB pages where the kernel allows it: one
// fault per 2 MiB. Growing it touches nothing but a few chunk headers; where the kernel or the
// allocator says no, the heap is simply as it would have been.
void preferHugePagesForTheHeap()
{
    // 32 MiB is the largest threshold glibc accepts; a larger one is refused and leaves blocks of
    // 128 KiB and more to fresh mappings of small pages.
    constexpr std::size_t largestHeapBlock = std::size_t(32) << 20;
    constexpr std::size_t reserve = std::size_t(256) << 20;
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, int(largestHeapBlock));
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const auto breakBefore = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Each block below the threshold comes from the heap's own growth; freed together, they
    // leave one free stretch at its top that the trim threshold keeps.
    std::vector<void *> blocks;
    for (std::size_t grown = 0; grown < reserve; grown += largestHeapBlock / 2)
        blocks.push_back(std::malloc(largestHeapBlock / 2));
    for (void *block : blocks)
        std::free(block);
    const auto breakAfter = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t begin = (breakBefore + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = breakAfter & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// SIGTERM, SIGINT and SIGHUP end the program like closing the window does, so the last change is
// written; the handler only wakes the event loop, which does the rest.
int g_signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

void quitOnSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return; // the default handlers stay: no worse than without this
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        QApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void disposeOnQuit(kivora::WorkspaceProvider &provider)
{
    QString failure;
    try {
        provider.dispose();
        if (const auto &error = provider.lastSaveError())
            failure = QString::fromStdString(*error);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Work that did not reach the disk must not vanish without a word.
    if (!failure.isEmpty()) {
        qCritical("Kivora: the workspace was not saved: %s", qUtf8Printable(failure));
        QMessageBox::critical(
            nullptr, QStringLiteral("Kivora"),
            QStringLiteral("마지막 변경 내용을 저장하지 못했습니다.\n\n%1").arg(failure));
    }
}

} // namespace

int runKivora(int argc, char *argv[], const std::function<void(MainWindow &)> &onShown)
{
    preferHugePagesForTheHeap();

    // Reading fontconfig's configuration and caches takes about 8 ms and needs nothing of Qt, but
    // Qt does it only when the first text is laid out, in the middle of building the window. Done
    // here on the second core it overlaps with Qt's own start, which never touches fontconfig.
    std::thread fontconfigStart([] { FcInit(); });

    // The store is found and the workspace read before Qt starts: reading a large workspace then
    // overlaps with the application's own start instead of following it.
    NativeServices services = registerNativeServices();
    kivora::SystemClock clock;
    QtScheduler scheduler;
    kivora::WorkspaceProvider provider({*services.preferences, clock, scheduler,
                                        services.dataDirectory.value_or(fs::path()),
                                        services.fileDialogs.get()});
    WorkspacePreloader preloader(provider);

    QApplication app(argc, argv);
    fontconfigStart.join(); // long done by now; Qt's own FcInit then finds the configuration made
    QApplication::setApplicationName(QStringLiteral("Kivora"));
    QApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kivora"));
    QApplication::setWindowIcon(QIcon(appIconPixmap()));
    useKoreanAndOurFonts(app);
    quitOnSignals(app);
    registerClipboard(services);

    MainWindow window(provider);
    window.rootView()->bridge().setClipboard(services.clipboard.get());
    if (services.fileDialogs)
        services.fileDialogs->setParentWindow(&window);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&provider] { disposeOnQuit(provider); });
    // A workspace read within the budget is on the first frame, without a loader frame before
    // it; a slower one shows the loader first and replaces it when the read ends. Time spent
    // waiting goes to opening the fonts, which the first frame needs whichever it is.
    if (!preloader.waitFor(std::chrono::milliseconds(0)))
        warmUpFonts();
    if (preloader.waitFor(showLoaderAfter))
        window.rootView()->start();
    else
        QObject::connect(&preloader, &WorkspacePreloader::finished, window.rootView(),
                         &KivoraApp::start);
    window.show();
    if (onShown)
        onShown(window);
    return QApplication::exec();
}
