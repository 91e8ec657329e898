#pragma once

#include "platform/clipboard.h"
#include "platform/preferences_store.h"
#include "qt_file_dialogs.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

// The platform's side of what the App calls: application paths, the preferences store, the
// file dialogs and the clipboard. Each is registered under its name; one that fails is reported
// on the console in one line naming it, and start-up goes on with the others.
struct NativeServices {
    std::unique_ptr<QtFileDialogs> fileDialogs;         // "file_dialogs"
    std::optional<std::filesystem::path> dataDirectory; // "path_provider"
    // Where unsaved work goes when the data folder will not take it: the user's state folder
    // (not made until needed).
    std::filesystem::path stateDirectory;
    std::unique_ptr<kivora::PreferencesStore> preferences; // "shared_preferences"
    std::unique_ptr<kivora::Clipboard> clipboard;          // "clipboard"
};

// Registers the file dialogs, the application paths and the preferences store; none of them needs
// the Qt application yet. Never leaves a service the App needs unset: without a real preferences
// store the App gets one that fails to open with the reason, which the loader then shows.
NativeServices registerNativeServices(std::FILE *console = stderr);
// The clipboard belongs to the Qt application: register it once that exists.
void registerClipboard(NativeServices &services, std::FILE *console = stderr);
