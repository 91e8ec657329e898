#pragma once

#include <QString>

#include <chrono>

class QWidget;
class ThemeState;

// A short notice floating at the bottom of `window` for `duration`, then gone. A new notice
// replaces the one on screen.
void showSnackbar(QWidget *window, const ThemeState &theme, const QString &text,
                  std::chrono::milliseconds duration);

// The notice on screen, or null. Its accessible name is its text.
QWidget *currentSnackbar();
