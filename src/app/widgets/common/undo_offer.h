#pragma once

#include <QString>

class ControllerBridge;
class QWidget;
class ThemeState;

// Right after a deletion that asked nothing (a card, a table, a drawn element, a page to the
// trash): a toast over `over`'s window says what went, under `title`, and offers "실행 취소",
// which takes back just that step while no later edit has been made.
void offerUndo(QWidget *over, ControllerBridge &bridge, const ThemeState &theme,
               const QString &title, const QString &what);
