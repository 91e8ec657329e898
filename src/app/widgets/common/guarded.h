#pragma once

#include <QString>

#include <functional>

class QWidget;
class ThemeState;

// Runs one change the user asked for. An error it throws does not reach the event loop: it is
// shown in a toast over `widget`'s window under `failure`, in the words errorText chooses, and
// the change reports false. Every event handler that changes the workspace runs its change here.
bool guarded(QWidget *widget, const ThemeState &theme, const std::function<void()> &change,
             const QString &failure = QStringLiteral("변경 실패"));
