/*
 * Lays out and paints a button's icon and text over the hover and focus handling of PaintedButton.
 * The width set on the button and the position worked out in paintEvent() both come from
 * contentWidth(), so a change to how icon or text is spaced must be made in both places. Colours
 * are kept as members of AppColors and looked up at each paint, so a change of look needs a
 * repaint and nothing more.
 */
#include "widgets/common/text_button.h"

#include "theme/app_fonts.h"
#include "theme/theme_state.h"

#include <QPainter>
#include <QPainterPath>

TextButton::TextButton(const QString &text, Style style, const ThemeState &theme, QWidget *parent)
    : PaintedButton(theme, parent), m_style(style)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setFont(textFont(style.font));
    // Comes after the text and font are set, since contentWidth() measures both: content 50 wide
    // with padding 16 gives 82.
    setFixedSize(contentWidth() + 2 * style.paddingX, style.height);
}

void TextButton::setContent(const QString &text, std::optional<Icon> icon)
{
    // Forms set their buttons again after every change; an unchanged button is not repainted.
    if (text == this->text() && icon == m_style.icon)
        return;
    setText(text);
    setAccessibleName(text);
    m_style.icon = icon;
    // A button its caller widened (a form's full-width button) keeps its width.
    if (minimumWidth() == maximumWidth())
        setFixedWidth(contentWidth() + 2 * m_style.paddingX);
    update();
}

void TextButton::setColor(QColor AppColors::*color)
{
    if (color == m_style.color)
        return;
    m_style.color = color;
    update();
}

int TextButton::contentWidth() const
{
    // The gap counts only together with an icon: size 16, gap 8 and text 50 wide make 74.
    const int icon = m_style.icon ? m_style.iconSize + m_style.iconGap : 0;
    return icon + QFontMetrics(font()).horizontalAdvance(text());
}

void TextButton::paintEvent(QPaintEvent *)
{
    const AppColors &colors = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = m_style.radius;
    if (m_style.filled) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        QColor fill = colors.*m_style.fill;
        // Pressed is tested first, as the pointer is usually over a pressed button too and the
        // hover mix would hide the press.
        if (isDown())
            fill = mixColor(fill, colors.primaryText, 0.12);
        else if (underMouse())
            fill = mixColor(fill, colors.onAccent, 0.1);
        p.fillPath(path, fill);
        // The accent ring would vanish on the accent: the keyboard's ring is drawn inside, in
        // the text's colour.
        if (showsFocusRing()) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), radius - 2,
                                radius - 2);
            p.strokePath(ring, QPen(colors.*m_style.color, 1.5));
        }
    } else {
        if (m_style.backdrop) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), radius, radius);
            p.fillPath(path, colors.*m_style.backdrop);
        }
        if (m_style.frame) {
            QPainterPath outline;
            // Half a unit in, the 1 wide line falls wholly inside the button instead of being cut
            // at its edge.
            outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            p.strokePath(outline, QPen(colors.*m_style.frame, 1));
        }
        // A button held down with Space stays lit even when the pointer is elsewhere.
        paintBackdrop(p, radius, underMouse() || isDown());
    }

    const QColor &color = colors.*m_style.color;
    // Left alignment is the fallback, starting at the padding. Centring ignores the padding and
    // splits what is left, so content 74 wide in a button widened to 200 starts at 63.
    int left = m_style.paddingX;
    if (m_style.alignment & Qt::AlignHCenter)
        left = (width() - contentWidth()) / 2;
    else if (m_style.alignment & Qt::AlignRight)
        left = width() - m_style.paddingX - contentWidth();
    if (m_style.icon) {
        paintIcon(p, *m_style.icon, QRectF(left, 0, m_style.iconSize, height()), m_style.iconSize,
                  color);
        left += m_style.iconSize + m_style.iconGap;
    }
    p.setFont(font());
    p.setPen(color);
    // Alignment is already settled by `left`, so the text is drawn from there and may run through
    // the right padding up to the button's edge.
    p.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
