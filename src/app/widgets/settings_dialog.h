#pragma once

class ControllerBridge;
class QWidget;
class ThemeState;

// The settings: the look (light, dark, following the desktop), the workspace's name, the version
// and where the data lives. Opens the modal dialog over `from`'s window and returns at once.
// The look applies on a click; the name only when Enter is pressed in its field.
void showSettingsDialog(QWidget *from, ControllerBridge &bridge, const ThemeState &theme);
