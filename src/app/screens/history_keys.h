#pragma once

#include <QObject>

class ControllerBridge;
class QKeyEvent;
class QWidget;

// Control+Z undoes and Control+Shift+Z or Control+Y redo, anywhere in the window: on every page
// kind and in the calendar. The page's own fields (titles, blocks, names on a canvas) save every
// key into the workspace's history a word at a time, so there the history answers as well, in
// order with every other edit. Any other field with typing of its own to take back (the search,
// a dialog's field) takes it back first, and passes the key on once it has none; an in-window
// dialog other than the card window keeps the keys to its fields. What an input method is
// composing is taken as written before anything is undone.
class HistoryKeys final : public QObject {
public:
    // Watches the keys of the widgets in `screen`'s window for as long as `screen` lives.
    HistoryKeys(ControllerBridge &bridge, QWidget *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Key { none, undo, redo };
    static Key keyOf(const QKeyEvent *event);

    ControllerBridge &m_bridge;
    QWidget *m_screen;
    bool m_passing = false; // a key handed to a field's own undo, not to be caught again
};
