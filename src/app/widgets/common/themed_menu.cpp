/*
 * Paints a pop-up menu in the theme's colours while QMenu keeps the layout, the keys and the
 * activation. A style set in the constructor tells QMenu how big an entry is, and paintEvent()
 * draws into the boxes that actionGeometry() then reports, without calling QMenu's own painting.
 * What a QAction is not asked to carry here (icon, tones, hint) sits in m_entries, filled by
 * addEntry() and found again by action pointer. widthFor() mirrors the arithmetic of the painting,
 * so paddings and gaps have to change in both together.
 */
#include "widgets/common/themed_menu.h"

#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

constexpr int panelWidth = 1;
constexpr int verticalMargin = 4;
constexpr int separatorHeight = 9;
constexpr int horizontalPadding = 16;
constexpr int hintGap = 12;

// Gives every entry the menu's own height and width; the painting is the menu's.
class MenuMetricsStyle final : public QProxyStyle {
public:
    MenuMetricsStyle(int itemWidth, int itemHeight) : m_width(itemWidth), m_height(itemHeight) {}

    // With no horizontal margin an entry reaches from outline to outline, and its highlight with
    // it.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return panelWidth;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            return verticalMargin;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    // The size passed in for an entry is ignored: a label that is too long is elided when painted
    // and does not widen the menu.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type != CT_MenuItem)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // The cast gives null for an option of another kind, which then gets the ordinary entry
        // height.
        const bool separator = item && item->menuItemType == QStyleOptionMenuItem::Separator;
        return {m_width, separator ? separatorHeight : m_height};
    }

private:
    int m_width;
    int m_height;
};

// The plain tone has no colour of its own; the caller passes one, so a plain icon and a plain
// label can differ.
QColor toneColor(ThemedMenu::Tone tone, const QColor &plain, const AppColors &colors)
{
    switch (tone) {
    case ThemedMenu::Tone::favorite:
        return colors.favoriteStar;
    case ThemedMenu::Tone::destructive:
        return colors.destructive;
    case ThemedMenu::Tone::plain:
        break;
    }
    return plain;
}

} // namespace

ThemedMenu::ThemedMenu(const ThemeState &theme, Metrics metrics, QWidget *parent)
    : QMenu(parent), m_theme(theme), m_metrics(metrics)
{
    // Entries lie between the two outlines: a menu 200 wide leaves them 198.
    auto *style = new MenuMetricsStyle(metrics.width - 2 * panelWidth, metrics.entryHeight);
    // setStyle() does not take ownership; as a child of the menu the style is deleted with it.
    style->setParent(this);
    setStyle(style);
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

int ThemedMenu::widthFor(const Metrics &metrics, const QString &label)
{
    const int text = QFontMetrics(textFont(metrics.labelRole)).horizontalAdvance(label);
    // The last 1 makes up for QRect::right() lying one less than left plus width. With an 18 pixel
    // icon, a gap of 10 and a text of 100 the menu is 163 wide and its entries 161; the label then
    // runs from 44 to 144 inside the entry, exactly 100.
    return 2 * panelWidth + 2 * horizontalPadding + metrics.iconSize + metrics.iconLabelGap + text +
           1;
}

// A separator added directly to the menu is still drawn, but another action that did not come
// through here takes up its space and stays blank.
QAction *ThemedMenu::addEntry(Icon icon, const QString &label, Tone iconTone, Tone labelTone,
                              const QString &hint)
{
    QAction *action = addAction(label);
    m_entries.push_back({action, icon, iconTone, labelTone, hint});
    return action;
}

void ThemedMenu::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.fillRect(rect(), colors.menuBackground);
    p.setPen(colors.menuBorder);
    // The pen's line would fall one pixel outside at the right and bottom, hence the smaller
    // rectangle. Antialiasing is turned on only after it.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setRenderHint(QPainter::Antialiasing);

    const QFont labelFont = textFont(m_metrics.labelRole);
    const QFont hintFont = textFont(TextRole::hint);
    for (QAction *action : actions()) {
        const QRect box = actionGeometry(action);
        if (action->isSeparator()) {
            const int y = box.center().y();
            p.fillRect(QRect(box.left(), y, box.width(), 1), colors.menuBorder);
            continue;
        }
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                        [action](const Entry &e) { return e.action == action; });
        if (entry == m_entries.end())
            continue;
        if (action == activeAction())
            p.fillRect(box, colors.menuHighlight);

        const QRectF iconBox(box.left() + horizontalPadding, box.top(), m_metrics.iconSize,
                             box.height());
        paintIcon(p, entry->icon, iconBox, m_metrics.iconSize,
                  toneColor(entry->iconTone, colors.sidebarSecondaryText, colors));

        int right = box.right() - horizontalPadding;
        if (!entry->hint.isEmpty()) {
            const int hintWidth = QFontMetrics(hintFont).horizontalAdvance(entry->hint);
            p.setFont(hintFont);
            p.setPen(colors.sidebarSecondaryText);
            p.drawText(QRect(right - hintWidth, box.top(), hintWidth + 1, box.height()),
                       Qt::AlignRight | Qt::AlignVCenter, entry->hint);
            // The hint is measured first and the label gets what is left: a hint 40 wide takes 52
            // from it, gap included.
            right -= hintWidth + hintGap;
        }
        const int labelLeft = int(iconBox.right()) + m_metrics.iconLabelGap;
        const QRect labelBox(labelLeft, box.top(), right - labelLeft, box.height());
        p.setFont(labelFont);
        p.setPen(toneColor(entry->labelTone, colors.sidebarText, colors));
        p.drawText(
            labelBox, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(labelFont).elidedText(action->text(), Qt::ElideRight, labelBox.width()));
    }
}
