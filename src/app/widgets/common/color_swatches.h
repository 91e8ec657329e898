#pragma once

#include "theme/app_colors.h"
#include "widgets/common/panel_paint.h"

#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class ThemeState;

// Colours to choose one from, as circles or squares in rows: a diagram card's header colour, a
// design element's fill and line, a schedule's colour. The swatches are laid out once per size;
// painting, clicks and keys read the same rectangles. A choice marks its swatch as the current one
// and is reported by chosen(). A transparent colour shows as white with a red diagonal.
//
// Each screen keeps its own sizes, marks and keys, given as a Style.
class ColorSwatches final : public QWidget {
    Q_OBJECT
public:
    enum class Shape { circle, square };

    // How the swatches answer the keys and the pointer.
    enum class Behaviour {
        // One stop of Tab: Left and Right choose the neighbouring colour at once, stopping at the
        // ends, and a press chooses. The keyboard shows on the current swatch only.
        picker,
        // One stop of Tab: the arrows move the keyboard's swatch, Left and Right round the ends,
        // and Enter or Space chooses it, as does a press. The keyboard's swatch shows whenever the
        // swatches have the focus.
        grid,
        // Every swatch a button of its own: the pointing hand and a lighter colour under the
        // pointer, a click to choose, a stop of Tab; the arrows move between the swatches up to
        // the edges, Enter or Space chooses. The keyboard's swatch starts on the current one and
        // shows once the keyboard has moved.
        buttons,
    };

    // A line around a swatch, in the look's `color` (none without one), `width` wide, its middle
    // `inset` in from the swatch's edge (outside it when negative).
    struct Ring {
        QColor AppColors::*color = nullptr;
        qreal width = 1;
        qreal inset = 0;
        Qt::PenStyle pen = Qt::SolidLine;
        // The colour while the keyboard is on the swatch, when that differs.
        QColor AppColors::*keyboardColor = nullptr;
    };

    struct Style {
        Shape shape = Shape::circle;
        int side = 0;
        int gap = 0;
        // Swatches in a row; a wrapping grid puts as many in a row as its width holds and asks for
        // this many, its height following its width.
        int columns = 1;
        bool wraps = false;
        // Room around the swatches for what is drawn beyond them (a frame, a glow).
        int margin = 0;
        // The colour keeps this far in from the swatch's edge, leaving room for a ring.
        qreal colorInset = 0;
        Ring edge{};     // around every swatch but the current one
        Ring current{};  // around the current one
        Ring keyboard{}; // around the one the keyboard is on
        // The current colour glows behind its swatch at this alpha, in this shape.
        float glowAlpha = 0;
        SoftShadow glow{};
        Behaviour behaviour = Behaviour::picker;
    };

    ColorSwatches(std::vector<QColor> colors, const Style &style, const ThemeState &theme,
                  QWidget *parent);

    // Marks the swatch in use, or none; it is not reported as a choice.
    void setCurrent(std::optional<std::size_t> index);
    std::optional<std::size_t> current() const { return m_current; }
    // What assistive technology calls each swatch; while the keyboard is on one, its name is the
    // widget's.
    void setSwatchNames(QStringList names);

    QRect swatchRect(std::size_t index) const { return m_rects[index]; }

    bool hasHeightForWidth() const override { return m_style.wraps; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void chosen(std::size_t index);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int columnsFor(int width) const;
    QSize sizeFor(int columns) const;
    void relayout();
    std::optional<std::size_t> swatchAt(QPoint pos) const;
    void choose(std::size_t index);
    // Puts the keyboard on `index`; `byKeyboard` shows it there.
    void moveKeyboardTo(std::size_t index, bool byKeyboard);
    bool showsKeyboard() const;
    void paintRing(QPainter &p, const QRectF &box, const Ring &ring, bool keyboardOn) const;

    const ThemeState &m_theme;
    std::vector<QColor> m_colors;
    Style m_style;
    QStringList m_names;
    std::vector<QRect> m_rects; // filled by relayout(), read by paint, clicks and keys
    std::optional<std::size_t> m_current;
    std::size_t m_keyboard = 0;           // the swatch the keys act on
    bool m_keyboardMoved = false;         // the keyboard brought the focus or moved since
    std::optional<std::size_t> m_hovered; // buttons: the swatch under the pointer
    std::optional<std::size_t> m_pressed; // buttons: pressed, chosen if released over it
    bool m_spaceDown = false;             // buttons: Space chooses when let go
};
