/*
 * Draws a grid of colour swatches and reports the one chosen, with three ways of behaving: a
 * picker whose arrow keys change the choice itself, a grid with a separate keyboard position, and
 * a set of buttons that act on release. The choice and the keyboard position are two indexes into
 * the same list of colours. relayout computes one rectangle per colour, and both hit testing and
 * painting read them. User actions go through choose, which stores the choice and then emits the
 * signal, while setCurrent alone stays silent.
 */
#include "widgets/common/color_swatches.h"

#include "theme/theme_state.h"
#include "widgets/common/painted_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

constexpr qreal noneCrossWidth = 1.5;
// QColor::lighter takes 100 as unchanged, so this brightens by a tenth.
constexpr int pointerLighter = 110; // per cent

} // namespace

ColorSwatches::ColorSwatches(std::vector<QColor> colors, const Style &style,
                             const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme), m_colors(std::move(colors)), m_style(style)
{
    setFocusPolicy(Qt::StrongFocus);
    // A wrapping set lets the layout give it a width and ask for the matching height; otherwise
    // the size is fixed by the style's columns and never changes.
    if (m_style.wraps) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else {
        setFixedSize(sizeFor(m_style.columns));
    }
    // Buttons light up under the pointer.
    setMouseTracking(m_style.behaviour == Behaviour::buttons);
    relayout();
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

// An index past the end means no choice, so paintEvent can use m_current as an index without
// checking. The keyboard position is updated before the early return, so it comes back to the
// choice even when the choice is the same.
void ColorSwatches::setCurrent(std::optional<std::size_t> index)
{
    if (index && *index >= m_colors.size())
        index.reset();
    // The picker's keyboard is the choice itself; buttons start where the choice is.
    if (index && m_style.behaviour != Behaviour::grid)
        moveKeyboardTo(*index, m_keyboardMoved);
    if (index == m_current)
        return;
    m_current = index;
    update();
}

void ColorSwatches::setSwatchNames(QStringList names)
{
    m_names = std::move(names);
    // Moves nowhere; it applies the new name for the swatch the keyboard is already on.
    moveKeyboardTo(m_keyboard, m_keyboardMoved);
}

// A row of n swatches needs n sides and n - 1 gaps, so one gap is added to the width before
// dividing. With side 20, gap 5 and no margin, 95 gives 100 / 25 = 4 columns and 94 gives 3. Too
// narrow a width still gives one.
int ColorSwatches::columnsFor(int width) const
{
    if (!m_style.wraps)
        return m_style.columns;
    return std::max(1, (width - 2 * m_style.margin + m_style.gap) / (m_style.side + m_style.gap));
}

QSize ColorSwatches::sizeFor(int columns) const
{
    // Rounds up so a part-filled last row counts: 7 colours in 3 columns give 9 / 3 = 3 rows.
    const int rows = (int(m_colors.size()) + columns - 1) / columns;
    const auto span = [this](int count) {
        return 2 * m_style.margin + count * m_style.side + (count - 1) * m_style.gap;
    };
    return {span(columns), span(rows)};
}

// Uses the same column count as relayout, so the height given always fits the rows laid out at
// that width.
int ColorSwatches::heightForWidth(int width) const
{
    return sizeFor(columnsFor(width)).height();
}

QSize ColorSwatches::sizeHint() const
{
    return sizeFor(m_style.columns);
}

void ColorSwatches::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ColorSwatches::relayout()
{
    const int columns = columnsFor(width());
    const int step = m_style.side + m_style.gap;
    m_rects.resize(m_colors.size());
    // Fills row by row: with 4 columns, index 5 lands in the second column of the second row.
    for (std::size_t i = 0; i < m_rects.size(); ++i)
        m_rects[i] = QRect(m_style.margin + int(i) % columns * step,
                           m_style.margin + int(i) / columns * step, m_style.side, m_style.side);
}

// The margins and the gaps between swatches belong to no swatch.
std::optional<std::size_t> ColorSwatches::swatchAt(QPoint pos) const
{
    for (std::size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(pos))
            return i;
    return std::nullopt;
}

// The choice is stored before the signal, so a receiver sees the new state. The signal is sent
// even when the swatch was already chosen.
void ColorSwatches::choose(std::size_t index)
{
    setCurrent(index);
    emit chosen(index);
}

// Also renames the widget for screen readers, since the swatches are not widgets of their own.
// byKeyboard decides whether the position is shown outside the grid behaviour.
void ColorSwatches::moveKeyboardTo(std::size_t index, bool byKeyboard)
{
    m_keyboard = index;
    m_keyboardMoved = byKeyboard;
    if (index < std::size_t(m_names.size()))
        setAccessibleName(m_names[qsizetype(index)]);
    update();
}

// A grid shows its position whenever it has focus, because there it can differ from the choice;
// the others show it only after keyboard use.
bool ColorSwatches::showsKeyboard() const
{
    return hasFocus() && (m_keyboardMoved || m_style.behaviour == Behaviour::grid);
}

void ColorSwatches::mousePressEvent(QMouseEvent *event)
{
    const std::optional<std::size_t> at = swatchAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !at)
        return;
    switch (m_style.behaviour) {
    case Behaviour::picker:
        choose(*at);
        break;
    case Behaviour::grid:
        moveKeyboardTo(*at, false);
        choose(*at);
        break;
    case Behaviour::buttons:
        // A button acts when it is let go over, as Qt's buttons do.
        m_pressed = at;
        moveKeyboardTo(*at, false);
        break;
    }
}

void ColorSwatches::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release disarms the press, before choose can emit. The choice is made only over the
    // swatch that was pressed, so sliding off cancels it.
    const std::optional<std::size_t> pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() == Qt::LeftButton && pressed &&
        swatchAt(event->position().toPoint()) == pressed)
        choose(*pressed);
}

void ColorSwatches::mouseMoveEvent(QMouseEvent *event)
{
    if (m_style.behaviour != Behaviour::buttons)
        return QWidget::mouseMoveEvent(event);
    const std::optional<std::size_t> at = swatchAt(event->position().toPoint());
    // Moves within one swatch stop here, so the widget repaints only when the hovered swatch
    // changes.
    if (at == m_hovered)
        return;
    m_hovered = at;
    if (at)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void ColorSwatches::leaveEvent(QEvent *)
{
    if (!m_hovered)
        return;
    m_hovered.reset();
    update();
}

void ColorSwatches::keyPressEvent(QKeyEvent *event)
{
    const std::size_t count = m_colors.size();
    const std::size_t perRow = std::size_t(columnsFor(width()));
    const std::size_t at = m_keyboard;
    const int key = event->key();
    switch (m_style.behaviour) {
    case Behaviour::picker:
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const std::size_t to =
                key == Qt::Key_Left ? (at > 0 ? at - 1 : at) : std::min(at + 1, count - 1);
            // At either end the position stays put, and no signal is sent for a choice that did
            // not change.
            if (to != at)
                choose(to);
            return;
        }
        break;
    case Behaviour::grid:
        switch (key) {
        case Qt::Key_Left:
            // The count is added before subtracting because the index is unsigned: with 10
            // colours, 0 goes to 19 - 10 = 9 and never below zero.
            return moveKeyboardTo((at + count - 1) % count, false);
        case Qt::Key_Right:
            return moveKeyboardTo((at + 1) % count, false);
        case Qt::Key_Up:
            return moveKeyboardTo(at >= perRow ? at - perRow : at, false);
        case Qt::Key_Down:
            // Stays put when there is no swatch below: with 10 colours, 4 to a row, 5 goes to 9
            // but 6 stays, since 10 is past the end.
            return moveKeyboardTo(at + perRow < count ? at + perRow : at, false);
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return choose(at);
        default:
            break;
        }
        break;
    case Behaviour::buttons: {
        // Stays empty at an edge, so arrows among buttons stop there and do not wrap.
        std::optional<std::size_t> to;
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return choose(at);
        case Qt::Key_Space:
            // As a button's: chosen when the key is let go.
            if (!event->isAutoRepeat())
                m_spaceDown = true;
            return;
        case Qt::Key_Left:
            to = at > 0 ? std::optional(at - 1) : std::nullopt;
            break;
        case Qt::Key_Right:
            to = at + 1 < count ? std::optional(at + 1) : std::nullopt;
            break;
        case Qt::Key_Up:
            to = at >= perRow ? std::optional(at - perRow) : std::nullopt;
            break;
        case Qt::Key_Down:
            to = at + perRow < count ? std::optional(at + perRow) : std::nullopt;
            break;
        default:
            // Escape and the rest are the dialog's.
            event->ignore();
            return;
        }
        if (to)
            moveKeyboardTo(*to, true);
        return;
    }
    }
    QWidget::keyPressEvent(event);
}

void ColorSwatches::keyReleaseEvent(QKeyEvent *event)
{
    // A Space pressed elsewhere and released here finds the flag unset and chooses nothing.
    // Releases from auto-repeat are skipped before the exchange, so they leave the flag set.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
        std::exchange(m_spaceDown, false))
        return choose(m_keyboard);
    QWidget::keyReleaseEvent(event);
}

void ColorSwatches::focusInEvent(QFocusEvent *event)
{
    const bool byKeyboard = isKeyboardFocus(event);
    // Tabbing into a row of buttons starts at its near end.
    if (m_style.behaviour == Behaviour::buttons && byKeyboard && !m_colors.empty())
        m_keyboard = event->reason() == Qt::BacktabFocusReason ? m_colors.size() - 1 : 0;
    moveKeyboardTo(m_keyboard, byKeyboard);
}

void ColorSwatches::focusOutEvent(QFocusEvent *)
{
    // Dropping the Space flag means a press followed by a change of focus chooses nothing later.
    m_keyboardMoved = false;
    m_spaceDown = false;
    update();
}

// Among buttons, Tab steps from swatch to swatch before leaving: with three, it visits 0, 1 and 2,
// and the next Tab moves on. The other behaviours are a single Tab stop.
bool ColorSwatches::focusNextPrevChild(bool next)
{
    if (m_style.behaviour != Behaviour::buttons || !hasFocus() || m_colors.empty())
        return QWidget::focusNextPrevChild(next);
    const std::size_t last = m_colors.size() - 1;
    if (next ? m_keyboard < last : m_keyboard > 0) {
        moveKeyboardTo(next ? m_keyboard + 1 : m_keyboard - 1, true);
        return true;
    }
    // The base class can report success although focus came back to this widget, so hasFocus is
    // checked as well.
    if (QWidget::focusNextPrevChild(next) && !hasFocus())
        return true;
    // With nothing else to take the keyboard (the swatches alone in a dialog), Tab goes round.
    moveKeyboardTo(next ? 0 : last, true);
    return true;
}

void ColorSwatches::paintRing(QPainter &p, const QRectF &box, const Ring &ring,
                              bool keyboardOn) const
{
    // The colours are pointers to members of AppColors, looked up at paint time so they follow the
    // theme. A null one means no ring, and a null keyboard colour falls back to the ordinary one.
    if (!ring.color)
        return;
    const QColor AppColors::*color =
        keyboardOn && ring.keyboardColor ? ring.keyboardColor : ring.color;
    p.setPen(QPen(m_theme.colors().*color, ring.width, ring.pen));
    p.setBrush(Qt::NoBrush);
    const QRectF line = box.adjusted(ring.inset, ring.inset, -ring.inset, -ring.inset);
    if (m_style.shape == Shape::circle)
        p.drawEllipse(line);
    else
        p.drawRect(line);
}

void ColorSwatches::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow is painted before all swatches, so it lies beneath the neighbours it spreads
    // towards.
    if (m_current && m_style.glowAlpha > 0) {
        QColor glow = m_colors[*m_current];
        glow.setAlphaF(m_style.glowAlpha);
        const qreal radius = m_style.shape == Shape::circle ? m_style.side / 2.0 : 0;
        paintSoftShadow(p, m_rects[*m_current], radius, glow, m_style.glow);
    }
    const qreal inset = m_style.colorInset;
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        const QRectF box(m_rects[i]);
        const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
        // A fully transparent colour stands for no colour and is drawn as a theme background with
        // a diagonal line; a partly transparent one is drawn as it is.
        const bool none = m_colors[i].alpha() == 0;
        QColor fill = none ? colors.swatchNoneBg : m_colors[i];
        if (m_hovered == i)
            fill = fill.lighter(pointerLighter);
        if (m_style.shape == Shape::square) {
            p.fillRect(inner, fill);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(inner);
        }
        if (none) {
            p.setPen(QPen(colors.swatchNoneCross, noneCrossWidth, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(inner.topLeft() + QPointF(1, 1), inner.bottomRight() - QPointF(1, 1));
        }
        const bool keyboardOn = i == m_keyboard && showsKeyboard();
        // Each swatch gets either the ring of the choice or the plain edge; the keyboard's ring is
        // drawn last, on top of it.
        paintRing(p, box, i == m_current ? m_style.current : m_style.edge, keyboardOn);
        if (keyboardOn)
            paintRing(p, box, m_style.keyboard, true);
    }
}
