#pragma once

#include "theme/app_theme.h"

#include <QString>

#include <functional>

class QWidget;
class ThemeState;

// A question with two answers: what asking it needs.
struct Confirmation {
    // The dialog and its parts are named from it: NAMEDialog, NAMETitle, NAMEText, NAMECancel
    // and NAMEAccept.
    QString name;
    QString title;
    QString text;
    QString acceptText;
    // The accept button's colour: the accent to go ahead, the destructive red to delete.
    QColor AppColors::*acceptColor = &AppColors::accent;
};

// Asks `question` in a themed modal dialog over `over`'s window, with "취소" and the accept
// button; returns at once. The keyboard starts on "취소", the safe answer. `onYes` runs after the
// dialog has closed, only when the user accepted it.
void askToConfirm(QWidget *over, const ThemeState &theme, const Confirmation &question,
                  std::function<void()> onYes);
