/*
 * Draws a button with two faces, chosen by whether its emoji is empty: the emoji in a fixed
 * square, or an icon followed by a line of text. A changed emoji goes through resizeToContent(),
 * which sets the size and the accessible name, and paintEvent() then picks the face by the same
 * test. Measuring and painting share the constants and the font, so the text fits the width
 * reserved for it.
 */
#include "widgets/common/emoji_button.h"

#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "theme/emoji_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int emojiSize = 52;
constexpr int boxSize = 64;
constexpr qreal cornerRadius = 8;
constexpr int addHeight = 28;
constexpr int addIconSize = 16;
constexpr int addIconGap = 6;
constexpr int addPadding = 6;

QString addText()
{
    return QStringLiteral("아이콘 추가");
}

} // namespace

EmojiButton::EmojiButton(FocusMark focusMark, const ThemeState &theme, QWidget *parent)
    : PaintedButton(theme, parent), m_focusMark(focusMark)
{
    // Comes before resizeToContent(), which measures the text in this font.
    setFont(textFont(TextRole::bodyMedium));
    resizeToContent();
}

void EmojiButton::setEmoji(const QString &emoji)
{
    if (emoji == m_emoji)
        return;
    m_emoji = emoji;
    resizeToContent();
    // One emoji replacing another leaves the size at 64, so the resize alone would not repaint.
    update();
}

void EmojiButton::resizeToContent()
{
    if (m_emoji.isEmpty()) {
        setAccessibleName(addText());
        setFixedSize(2 * addPadding + addIconSize + addIconGap +
                         QFontMetrics(font()).horizontalAdvance(addText()),
                     addHeight);
    } else {
        setAccessibleName(m_emoji);
        setFixedSize(boxSize, boxSize);
    }
}

void EmojiButton::paintEvent(QPaintEvent *)
{
    const AppColors &colors = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_focusMark == FocusMark::ring) {
        paintBackdrop(p, cornerRadius, underMouse() || isDown());
    } else if (underMouse() || showsFocusRing()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        p.fillPath(path, colors.buttonHoverBg);
    }
    if (!m_emoji.isEmpty()) {
        paintEmoji(p, m_emoji, rect(), emojiSize);
        return;
    }
    const QRectF icon(addPadding, 0, addIconSize, height());
    paintIcon(p, Icon::addReaction, icon, addIconSize, colors.mutedText);
    p.setFont(font());
    p.setPen(colors.mutedText);
    p.drawText(QRectF(icon.right() + addIconGap, 0, width(), height()),
               Qt::AlignLeft | Qt::AlignVCenter, addText());
}
