/*
 * Paints the save state as an icon, a label and an upward arrow, and repaints when the state
 * changes. setState() stores the state first, since the spinner, the accessible name and the next
 * paint all derive from m_state. label() supplies the text for both the screen and the accessible
 * name, so the two agree.
 */
#include "widgets/sidebar/save_state_button.h"

#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "widgets/common/spinner.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int buttonHeight = 34;
constexpr int cornerRadius = 6;
constexpr int horizontalPadding = 10;
constexpr int stateIconSize = 15;
constexpr int iconLabelGap = 8;
constexpr int arrowSize = 14;
constexpr qreal ringStroke = 1.5;
constexpr int spinMs = 900;

} // namespace

SaveStateButton::SaveStateButton(const ThemeState &theme, QWidget *parent)
    : SidebarPressable(theme, parent)
{
    setFixedHeight(buttonHeight);
    setAccessibleName(label());
    // Parented to the button, which deletes it; paintEvent() draws it into the icon's place.
    m_spinner = new Spinner(this, spinMs);
}

void SaveStateButton::setState(kivora::SaveState state)
{
    if (state == m_state)
        return;
    m_state = state;
    // The ring turns only while it is shown, so an idle sidebar costs no repaints.
    m_spinner->setTurning(m_state == kivora::SaveState::saving);
    // The text is painted by hand, so a screen reader learns of the change only through this name.
    setAccessibleName(label());
    update();
}

QString SaveStateButton::label() const
{
    switch (m_state) {
    case kivora::SaveState::saving:
        return QStringLiteral("저장 중...");
    case kivora::SaveState::failed:
        return QStringLiteral("저장 실패");
    case kivora::SaveState::saved:
        break;
    }
    return QStringLiteral("저장됨");
}

void SaveStateButton::paintEvent(QPaintEvent *)
{
    const AppColors &colors = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (highlighted()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        p.fillPath(path, colors.sidebarHoverBg);
    }

    // Dividing by 2.0 keeps the half pixel: (34 - 15) / 2.0 = 9.5.
    const QRectF stateBox(horizontalPadding, (height() - stateIconSize) / 2.0, stateIconSize,
                          stateIconSize);
    const bool failed = m_state == kivora::SaveState::failed;
    if (m_state == kivora::SaveState::saving) {
        m_spinner->paint(p, stateBox, colors.sidebarSecondaryText, ringStroke);
    } else {
        paintIcon(p, failed ? Icon::errorCircle : Icon::cloudDone, stateBox, stateIconSize,
                  failed ? colors.destructive : colors.sidebarSecondaryText);
    }

    const QRectF arrowBox(width() - horizontalPadding - arrowSize, 0, arrowSize, height());
    paintIcon(p, Icon::arrowUp, arrowBox, arrowSize, colors.sidebarSecondaryText);

    const QFont font = textFont(TextRole::label);
    // QRectF::right() is the outer edge, unlike QRect's: 10 + 15 + 8 puts the text at 33.
    const int textLeft = int(stateBox.right()) + iconLabelGap;
    // In a button 228 wide the arrow starts at 204, which leaves 204 - 8 - 33 = 163 pixels before
    // the label is elided.
    const QRect textBox(textLeft, 0, int(arrowBox.left()) - iconLabelGap - textLeft, height());
    p.setFont(font);
    p.setPen(failed ? colors.destructive : colors.sidebarText);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(label(), Qt::ElideRight, textBox.width()));
}
