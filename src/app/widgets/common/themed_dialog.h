#pragma once

#include <QDialog>
#include <QPointer>

class OverlayLayer;
class ThemeState;
class ThemedLabel;

// A modal dialog drawn inside the window instead of as a window of its own, so it looks the same
// on every desktop and offscreen: it sits centred on a dimmed layer over the whole window
// (OverlayLayer), in a rounded, outlined frame with a soft shadow, and keeps its place when the
// window is resized. It keeps QDialog's open(), done(), finished(), result(), accept(), reject()
// and Escape; a click on the veil rejects it.
//
// While it is open the window behind takes no clicks and no shortcuts and Tab stays inside the
// dialog; when it closes, the keyboard goes back to where it was and the dialog and its veil are
// deleted on the next turn. Its palette, and the frame, follow every step of a change of look.
class ThemedDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 12;

    // `over` is any widget of the window to cover. Build the content, then call open().
    ThemedDialog(QWidget *over, const ThemeState &theme);

    const ThemeState &theme() const { return m_theme; }
    // The veil the dialog sits on.
    OverlayLayer *layer() const { return m_layer; }
    // The dialog's title, in the one size every dialog's title has; also the dialog's name for
    // assistive technology.
    ThemedLabel *makeTitle(const QString &text);
    // The widget the keyboard starts on; without one, the first that Tab reaches. The start is
    // quiet: focus rings show once the keyboard moves.
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }
    // How far the dialog keeps from the window's left and right, and top and bottom edges, as
    // far as it can shrink; 24 on every side unless set.
    void setWindowMargins(int horizontal, int vertical);
    // A dialog that shows a page (the card window) answers the undo and redo keys with the
    // workspace's history, as the page would; any other keeps them to its own fields.
    void setShowsPage(bool showsPage) { m_showsPage = showsPage; }
    bool showsPage() const { return m_showsPage; }

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    // Centred in the window at the size the dialog asks for, kept clear of the window's edges as
    // far as the dialog can shrink.
    QRect placeIn(const QRect &window) const;
    void applyPalette();

    const ThemeState &m_theme;
    OverlayLayer *m_layer = nullptr;
    QPointer<QWidget> m_initialFocus;
    int m_marginX = 24;
    int m_marginY = 24;
    bool m_done = false;
    bool m_showsPage = false;
};
