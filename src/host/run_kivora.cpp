#include "run_kivora.h"

#include "controller_bridge.h"
#include "kivora_app.h"
#include "main_window.h"
#include "native_services.h"
#include "platform/clock.h"
#include "platform/qt_scheduler.h"
#include "providers/workspace_provider.h"
#include "quit_signals.h"
#include "startup_tuning.h"
#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/emoji_cache.h"
#include "workspace_preloader.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <filesystem>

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
        *services.preferences,
        clock,
        scheduler,
        services.dataDirectory.value_or(fs::path()),
        services.fileDialogs.get(),
        services.stateDirectory};
    WorkspacePreloader preloader(controllerServices);
    kivora::WorkspaceProvider provider(controllerServices);

    QApplication app(argc, argv);
    tuning.qtStarted();
    QApplication::setApplicationName(QStringLiteral("Kivora"));
    QApplication::setApplicationVersion(QStringLiteral(KIVORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kivora"));
    QApplication::setWindowIcon(QIcon(appIconPixmap()));
    useKoreanAndOurFonts(app);
    const QuitSignals quitSignals(app, provider);
    registerClipboard(services);

    MainWindow window(provider);
    window.rootView()->bridge().setClipboard(services.clipboard.get());
    if (services.fileDialogs)
        services.fileDialogs->setParentWindow(&window);
    // Closing the window saved what it could or asked; a quit signal saved or kept a copy.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&provider] { provider.dispose(); });
    returnMemoryWhenIdle(provider, tuning, window);
    // A workspace read within the budget is on the first frame, without a loader frame before
    // it; a slower one shows the loader first and replaces it when the read ends. Time spent
    // waiting goes to opening the fonts, which the first frame needs whichever it is.
    if (!preloader.waitFor(std::chrono::milliseconds(0))) {
        warmUpFonts();
        warmUpEmoji();
    }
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
