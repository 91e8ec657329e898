#pragma once

#include <QAbstractButton>

class QFocusEvent;
class QPainter;
class ThemeState;

// Whether the keyboard (Tab, Backtab or a shortcut) moved the focus here. Focus rings and
// highlights show only then: a click, or the first focus a dialog hands out, stays quiet.
bool isKeyboardFocus(const QFocusEvent *event);

// A button its subclass paints: it repaints when the pointer comes and goes and when the look
// changes, wears the pointing hand, and remembers whether the keyboard brought the focus so the
// subclass can show a ring for that focus only. Enter presses it as Space does.
class PaintedButton : public QAbstractButton {
public:
    PaintedButton(const ThemeState &theme, QWidget *parent);

protected:
    const ThemeState &theme() const { return m_theme; }
    // The button has the focus and the keyboard brought it here.
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }
    // The ring goes until the keyboard brings the focus again.
    void forgetKeyboardFocus() { m_keyboardFocus = false; }
    // The rounded backdrop most of these buttons share: filled in the hover colour while `lit`,
    // ringed in the accent while the keyboard has the focus.
    void paintBackdrop(QPainter &p, qreal radius, bool lit) const;

    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const ThemeState &m_theme;
    bool m_keyboardFocus = false;
};
