#include "run_kivora.h"

#include "controller_bridge.h"
#include "kivora_app.h"
#include "main_window.h"
#include "native_services.h"
#include "platform/clock.h"
#include "platform/qt_scheduler.h"
#include "providers/workspace_provider.h"
#include "startup_tuning.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "workspace_preloader.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <csignal>
#include <exception>
#include <filesystem>
#include <sys/socket.h>
#include <unistd.h>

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

// Gives memory back once the program has been idle for a moment after the start, a save or an
// import: their buffers and a replaced workspace's records otherwise stay resident as the
// process's high-water mark for the rest of the run.
void returnMemoryWhenIdle(kivora::WorkspaceProvider &provider, StartupTuning &tuning,
                          QObject &context)
{
    auto *idle = new QTimer(&context);
    idle->setSingleShot(true);
    idle->setInterval(std::chrono::seconds(2));
    QObject::connect(idle, &QTimer::timeout, &context, [&tuning] {
        tuning.startFinished();
        StartupTuning::returnFreedMemory();
    });
    using Change = kivora::WorkspaceChanges;
    const auto listener = provider.addListener([idle, &provider](const Change &changes) {
        if (changes.hasAny(Change::store | Change::saveState) && !provider.isLoading() &&
            !provider.isSaving())
            idle->start();
    });
    QObject::connect(&context, &QObject::destroyed,
                     [&provider, listener] { provider.removeListener(listener); });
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
    StartupTuning tuning;

    // The store is found and the workspace read before Qt starts: reading a large workspace then
    // overlaps with the application's own start instead of following it.
    NativeServices services = registerNativeServices();
    kivora::SystemClock clock;
    QtScheduler scheduler;
    const kivora::WorkspaceProvider::Services controllerServices{
        *services.preferences, clock, scheduler, services.dataDirectory.value_or(fs::path()),
        services.fileDialogs.get()};
    WorkspacePreloader preloader(controllerServices);
    kivora::WorkspaceProvider provider(controllerServices);

    QApplication app(argc, argv);
    tuning.qtStarted();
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
    returnMemoryWhenIdle(provider, tuning, window);
    // A workspace read within the budget is on the first frame, without a loader frame before
    // it; a slower one shows the loader first and replaces it when the read ends. Time spent
    // waiting goes to opening the fonts, which the first frame needs whichever it is.
    if (!preloader.waitFor(std::chrono::milliseconds(0)))
        warmUpFonts();
    if (preloader.waitFor(showLoaderAfter))
        window.rootView()->start(preloader.take());
    else
        preloader.whenFinished(
            [&preloader, &window] { window.rootView()->start(preloader.take()); });
    window.show();
    if (onShown)
        onShown(window);
    return QApplication::exec();
}
