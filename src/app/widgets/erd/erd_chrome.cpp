/*
 * Builds and paints two pieces of the diagram view's chrome: a toolbar of four buttons and a
 * pill-shaped banner that prompts for the entities to connect. Both only show a state they are
 * told about, through setRelationMode and setSourceChosen, and neither stores it. They do not know
 * each other, so their caller has to keep them in step. Colours are read from the theme at each
 * paint.
 */
#include "widgets/erd/erd_chrome.h"

#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/panel_paint.h"
#include "widgets/common/text_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int panelPadding = 4;
constexpr qreal panelRadius = 12;
constexpr SoftShadow panelShadow{2, 10};

constexpr int bannerHeight = 34;
constexpr int bannerPadding = 14;
constexpr int bannerIcon = 16;
constexpr int bannerGap = 8;

} // namespace

ErdToolbar::ErdToolbar(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("erdToolbar"));
    auto *row = new QHBoxLayout(this);
    // The widget is larger than the panel it shows: the outer band is left for the shadow, and the
    // padding lies inside the panel.
    const int margin = ErdToolbar::shadowRoom + panelPadding;
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(2);
    m_add = makeToolButton(Icon::addBox, QStringLiteral("erdAddEntity"),
                           QStringLiteral("엔티티 추가"), this, theme);
    m_connect = makeToolButton(Icon::link, QStringLiteral("erdConnect"),
                               QStringLiteral("관계 연결"), this, theme);
    TextButton::Style sql;
    sql.font = TextRole::label;
    // A pointer to a member, not a colour: it names the slot to look up, so the button can follow
    // a change of theme.
    sql.color = &AppColors::primaryText;
    sql.icon = Icon::code;
    sql.iconSize = 17;
    sql.iconGap = 6;
    sql.paddingX = 10;
    sql.height = 34;
    m_sql = new TextButton(QStringLiteral("SQL 변환"), sql, theme, this);
    m_sql->setObjectName(QStringLiteral("erdSqlConvert"));
    m_sql->setFocusPolicy(Qt::StrongFocus);
    m_reset = makeToolButton(Icon::centerFocus, QStringLiteral("erdResetView"),
                             QStringLiteral("뷰 초기화"), this, theme);
    row->addWidget(m_add);
    row->addWidget(m_connect);
    row->addWidget(m_sql);
    row->addWidget(m_reset);
    // Has to come after the buttons are in the row, because the size hint is computed from them. A
    // button added later would not widen the toolbar.
    setFixedSize(sizeHint());
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

// Changes only the look of the connect button, so repeating a call does no harm. The accessible
// name follows the tip, which tells a screen reader that the button now cancels.
void ErdToolbar::setRelationMode(bool on)
{
    const QString tip = on ? QStringLiteral("관계 연결 취소 (Esc)") : QStringLiteral("관계 연결");
    m_connect->setToolTip(tip);
    m_connect->setAccessibleName(tip);
    m_connect->setIcon(Icon::link, on ? &AppColors::accent : &AppColors::icon);
    m_connect->setHighlight(on ? &AppColors::toolActiveTint : nullptr);
}

void ErdToolbar::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    const QRectF panel = QRectF(rect()).adjusted(ErdToolbar::shadowRoom, ErdToolbar::shadowRoom,
                                                 -ErdToolbar::shadowRoom, -ErdToolbar::shadowRoom);
    // The shadow goes first so that the panel covers its inner part.
    paintSoftShadow(p, panel, panelRadius, colors.erdShadow, panelShadow);
    paintPanel(p, panel, panelRadius, colors.erdToolbarBg, colors.erdToolbarBorder);
}

RelationBanner::RelationBanner(const ThemeState &theme, QWidget *parent)
    : PaintedButton(theme, parent)
{
    setObjectName(QStringLiteral("erdRelationBanner"));
    // A click on the banner leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The font must be set before setSourceChosen, which measures the text with it.
    setFont(textFont(TextRole::titleSmall));
    setSourceChosen(false);
}

// The two prompts differ in length, so the width is measured again each time: 14 * 2 + 16 + 8 = 52
// plus the text. Anything placed by the banner's width must be placed again afterwards.
void RelationBanner::setSourceChosen(bool chosen)
{
    setText(chosen ? QStringLiteral("두 번째 엔티티를 클릭하세요  ✕")
                   : QStringLiteral("연결할 첫 번째 엔티티를 클릭하세요  ✕"));
    setAccessibleName(text());
    const int width =
        bannerPadding * 2 + bannerIcon + bannerGap + QFontMetrics(font()).horizontalAdvance(text());
    setFixedSize(width, bannerHeight);
    update();
}

void RelationBanner::paintEvent(QPaintEvent *)
{
    const AppColors &colors = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // A radius of half the height, 17 of 34, turns the short sides into half circles.
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(pill, underMouse() ? colors.erdBannerBg.lighter(110) : colors.erdBannerBg);
    paintIcon(p, Icon::link, QRectF(bannerPadding, 0, bannerIcon, height()), bannerIcon,
              colors.erdBannerText);
    p.setFont(font());
    p.setPen(colors.erdBannerText);
    // The text starts at 14 + 16 + 8 = 38, which leaves the remaining 14 of the measured width as
    // padding on the right.
    p.drawText(rect().adjusted(bannerPadding + bannerIcon + bannerGap, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}
