#pragma once

#include <functional>
#include <string>

class ControllerBridge;
class QWidget;
class ThemeState;

// Writes the workspace to a file the user picks, then confirms with a toast. A cancelled dialog
// shows nothing; a failure shows an error toast and changes nothing. True when a file was
// written.
bool exportWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme);

// Asks whether to replace the whole workspace, then reads a file the user picks. Returns at
// once; the question is a modal dialog. Cancelling anywhere changes nothing; a file that is not
// a workspace, or cannot be read, shows an error toast and changes nothing.
void importWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme);

// Reads the workspace file at `path` on another thread and, when it is a workspace the store can
// hold, puts it in place of the whole workspace and saves it; a toast tells either way. Returns
// at once.
void loadWorkspaceFile(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                       const std::string &path);

// Tells the user about trouble with the stored data: at once, a document that could not be read
// at start-up and was backed up, and unsaved work an earlier run left in a file, which the user
// may load; from now on, each save that fails after one that worked.
void reportDataProblems(QWidget *window, ControllerBridge &bridge, const ThemeState &theme);

// The window is about to close. What is unsaved is written first; when the store refuses it,
// the user chooses, in the app's own dialog: try again, keep the work in a file of their choice
// (the export), or quit without it. `closeNow` runs once the window may close; it does not run
// when the user stays (Escape, a click beside the question).
void closeWhenSafe(QWidget *window, ControllerBridge &bridge, const ThemeState &theme,
                   std::function<void()> closeNow);
