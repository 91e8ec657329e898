#include "screens/history_keys.h"

#include "controller_bridge.h"
#include "widgets/common/composing_field.h"
#include "widgets/common/themed_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

#include <optional>

namespace {

// The text of a field with an undo of its own; nothing for any other widget.
std::optional<QString> ownText(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *text = qobject_cast<const QTextEdit *>(field))
        return text->toPlainText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText();
    return std::nullopt;
}

bool isRecorded(const QWidget *widget)
{
    const auto *field = dynamic_cast<const ComposingField *>(widget);
    return field && field->isRecorded();
}

// An in-window dialog keeps the keys to its fields, unless it shows a page (the card window).
bool inOtherDialog(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QDialog *>(w)) {
            const auto *themed = qobject_cast<const ThemedDialog *>(w);
            return !themed || !themed->showsPage();
        }
    return false;
}

} // namespace

HistoryKeys::HistoryKeys(ControllerBridge &bridge, QWidget *screen)
    : QObject(screen), m_bridge(bridge), m_screen(screen)
{
    qApp->installEventFilter(this);
}

HistoryKeys::Key HistoryKeys::keyOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                              Qt::MetaModifier);
    if (event->key() == Qt::Key_Z && mods == Qt::ControlModifier)
        return Key::undo;
    if ((event->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (event->key() == Qt::Key_Y && mods == Qt::ControlModifier))
        return Key::redo;
    return Key::none;
}

bool HistoryKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (m_passing ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // A key goes first to the widget with the keyboard (the window when none has it) and then up
    // its parents: it is answered once, on its first stop, and only in this window.
    QWidget *focus = QApplication::focusWidget();
    if (!widget || widget->window() != m_screen->window() ||
        widget != (focus ? focus : widget->window()))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Key which = keyOf(key);
    if (which == Key::none || inOtherDialog(widget))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so that no shortcut takes it on the way and it comes here as a key.
        event->accept();
        return true;
    }
    // A field of its own (the search) takes back its own typing first; it passes the key on
    // once that changes nothing.
    if (const std::optional<QString> before = ownText(widget); before && !isRecorded(widget)) {
        const QScopedValueRollback passing(m_passing, true);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(widget, &copy);
        if (ownText(widget) != before)
            return true;
    }
    commitFocusedComposition();
    if (which == Key::undo)
        m_bridge.undo();
    else
        m_bridge.redo();
    return true;
}
