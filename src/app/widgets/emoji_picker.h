#pragma once

#include <QStringList>

#include <functional>

class QWidget;
class ThemeState;

// The thirty emojis a page icon can be, in the order the picker shows them.
const QStringList &pageIconChoices();

// Asks for a page icon: a modal dialog ("emojiPicker") over `from`'s window with a grid of
// tiles ("emojiTile_0" ...), returning at once. `onPicked` runs after the dialog closed on a
// tile (click, or Enter/Space on the focused tile; Tab and the arrow keys move between tiles),
// only while `from` still exists. Dismissing it runs nothing.
void showEmojiPicker(QWidget *from, const ThemeState &theme,
                     std::function<void(const QString &emoji)> onPicked);
