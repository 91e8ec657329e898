#include "native_services.h"

#include "services/sqlite_preferences_store.h"
#include "startup_tuning.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

#include <exception>
#include <functional>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Stands in when the real store could not be registered; the controller's open() then fails
// with the reason, so the window explains instead of starting on data it cannot keep.
class UnavailablePreferencesStore final : public kivora::PreferencesStore {
public:
    explicit UnavailablePreferencesStore(std::string reason) : m_reason(std::move(reason)) {}
    void open() override
    {
        throw kivora::StorageError(kivora::StorageErrorKind::other, {}, m_reason);
    }
    std::optional<std::string> read(std::string_view) override
    {
        // open() throws every time, so the return below is never reached and only completes the
        // function.
        open();
        return {};
    }
    void write(std::string_view, std::string_view) override { open(); }

private:
    std::string m_reason;
};

class QtClipboard final : public kivora::Clipboard {
public:
    void setText(std::string_view text) override
    {
        QGuiApplication::clipboard()->setText(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
};

// The folder that holds the database and the backups of unreadable documents. It is private to
// the user: the workspace is their notes.
fs::path openDataDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        throw std::runtime_error("the user's data folder is unknown (is HOME set?)");
    const QString dir = QDir(base).filePath(QStringLiteral("Kivora"));
    const fs::path path(QFile::encodeName(dir).toStdString());
    std::error_code ec;
    fs::create_directories(path, ec);
    // Runs on every start, so a folder that already exists is also narrowed to owner-only access
    // (mode 0700). A failure here lands in the same `ec` and is thrown below like a failed
    // creation.
    if (!ec)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec)
        throw std::runtime_error(path.string() + ": " + ec.message());
    return path;
}

// $XDG_STATE_HOME/Kivora, or ~/.local/state/Kivora: state that outlives a run but is no data
// of its own. Qt 6.4 does not name this folder yet.
fs::path stateDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A variable set to an empty string counts as unset.
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return fs::path(QFile::encodeName(QDir(base).filePath(QStringLiteral("Kivora"))).toStdString());
}

// Runs `registration` before returning, so the lambdas passed in may capture the caller's locals
// by reference. Returns false after a std::exception; exceptions of other types pass through.
bool registerService(std::FILE *console, const char *name,
                     const std::function<void()> &registration)
{
    try {
        registration();
        return true;
    } catch (const std::exception &e) {
        std::fprintf(console, "kivora: the native service \"%s\" could not be registered: %s\n",
                     name, e.what());
        std::fflush(console);
        return false;
    }
}

} // namespace

NativeServices registerNativeServices(std::FILE *console)
{
    NativeServices services;
    std::string pathsError;
    registerService(console, "file_dialogs",
                    [&] { services.fileDialogs = std::make_unique<QtFileDialogs>(); });
    services.stateDirectory = stateDirectory();
    registerService(console, "path_provider", [&] {
        try {
            services.dataDirectory = openDataDirectory();
        } catch (const std::exception &e) {
            pathsError = e.what();
            throw;
        }
    });
    const bool hasPreferences = registerService(console, "shared_preferences", [&] {
        if (!services.dataDirectory)
            throw std::runtime_error("no data folder: " + pathsError);
        services.preferences = std::make_unique<kivora::SqlitePreferencesStore>(
            *services.dataDirectory / "kivora.sqlite3", std::chrono::seconds(5),
            &StartupTuning::adviseHugePages);
    });
    if (!hasPreferences)
        services.preferences = std::make_unique<UnavailablePreferencesStore>(
            "작업 공간을 저장할 폴더를 준비할 수 없습니다: " + pathsError);
    return services;
}

void registerClipboard(NativeServices &services, std::FILE *console)
{
    registerService(console, "clipboard", [&] {
        // Checked now so that a missing clipboard is reported at start and leaves
        // `services.clipboard` null.
        if (!QGuiApplication::clipboard())
            throw std::runtime_error("the platform has no clipboard");
        services.clipboard = std::make_unique<QtClipboard>();
    });
}
