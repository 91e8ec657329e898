#pragma once

#include "theme/app_colors.h"
#include "widgets/common/panel_paint.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ThemeState;

// How an overlay's content stands out from what lies below: its corner radius, and its shadow in
// the look's colour `shadowColor`.
struct OverlayFrame {
    qreal radius = 0;
    QColor AppColors::*shadowColor = nullptr;
    SoftShadow shadow;
    // The content paints every pixel inside its rounded corners, so nothing of the layer (the
    // veil, the shadow) needs painting under it.
    bool opaque = false;
};

// A layer over the whole of a window, above its screens, that carries one piece of chrome: a
// panel, a menu box or a dialog. It follows the window's size, puts its content where a function
// of the window's rectangle says, and paints the content's shadow. Every click, wheel turn and
// context-menu request that lands on the layer beside the content ends there, so nothing behind
// it is reached; a whole click there (pressed and released on the layer) is reported by
// outsideClicked(), and the owner decides what it means.
//
// A modal layer also veils the window in the look's barrier colour, keeps Tab and Shift+Tab
// among its own widgets and keeps the window's shortcuts from firing while the keyboard is inside
// it. A popup layer is clear and leaves the shortcuts alone.
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    enum class Kind { popup, modal };
    // Where the content goes, in the window's coordinates, given the window's rectangle.
    using Placement = std::function<QRect(const QRect &window)>;

    // Made hidden, as a child of `window`; remembers which widget has the keyboard now, to hand
    // it back later.
    OverlayLayer(QWidget *window, const ThemeState &theme, Kind kind);
    ~OverlayLayer() override;

    // `content` becomes the layer's child; `place` puts it on open(), on every change of the
    // window's size and on relayout(). Deleting the content deletes the layer.
    void setContent(QWidget *content, OverlayFrame frame, Placement place);
    QWidget *content() const { return m_content; }

    // Covers the window and places the content again, after what the content wants changed.
    void relayout();
    // Shows the layer above the window's other children.
    void open();
    // The first of the layer's widgets that Tab would reach, or null.
    QWidget *firstFocusable() const;
    // If the keyboard is inside the layer, gives it back to the widget that had it when the
    // layer was made, while that one is still shown.
    void handBackFocus();
    // Hands the keyboard back, hides the layer at once and deletes it on the next turn, so that
    // the event that closed it can finish.
    void dismiss();

signals:
    void outsideClicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    // The next (or previous) widget of the layer after `from` that takes the keyboard by Tab.
    QWidget *focusableAfter(const QWidget *from, bool next) const;

    const ThemeState &m_theme;
    Kind m_kind;
    QPointer<QWidget> m_content;
    OverlayFrame m_frame;
    Placement m_place;
    QPointer<QWidget> m_previousFocus;
    bool m_pressed = false;
};
