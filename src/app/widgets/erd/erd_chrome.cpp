#include "widgets/erd/erd_chrome.h"

#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/panel_paint.h"
#include "widgets/common/text_button.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int toolSide = 34;
constexpr int toolIcon = 17;
constexpr qreal toolRadius = 8;
constexpr int panelPadding = 4;
constexpr qreal panelRadius = 12;
constexpr SoftShadow panelShadow{2, 10};

constexpr int bannerHeight = 34;
constexpr int bannerPadding = 14;
constexpr int bannerIcon = 16;
constexpr int bannerGap = 8;

constexpr int noticeWidth = 380;
constexpr int noticePadding = 24;

IconButton *toolButton(Icon icon, const QString &name, const QString &tip, const ThemeState &theme,
                       QWidget *parent)
{
    auto *button = new IconButton(
        icon, {toolSide, toolIcon, &AppColors::icon, &AppColors::primaryText, toolRadius}, theme,
        parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

ErdToolbar::ErdToolbar(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("erdToolbar"));
    auto *row = new QHBoxLayout(this);
    const int margin = ErdToolbar::shadowRoom + panelPadding;
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(2);
    m_add = toolButton(Icon::addBox, QStringLiteral("erdAddEntity"), QStringLiteral("엔티티 추가"),
                       theme, this);
    m_connect = toolButton(Icon::link, QStringLiteral("erdConnect"), QStringLiteral("관계 연결"),
                           theme, this);
    m_reset = toolButton(Icon::centerFocus, QStringLiteral("erdResetView"),
                         QStringLiteral("뷰 초기화"), theme, this);
    for (IconButton *button : {m_add, m_connect, m_reset})
        row->addWidget(button);
    setFixedSize(sizeHint());
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void ErdToolbar::setRelationMode(bool on)
{
    const QString tip = on ? QStringLiteral("관계 연결 취소 (Esc)") : QStringLiteral("관계 연결");
    m_connect->setToolTip(tip);
    m_connect->setAccessibleName(tip);
    m_connect->setIcon(Icon::link, on ? &AppColors::accent : &AppColors::icon);
    m_connect->setHighlight(on ? &AppColors::erdAccentTint : nullptr);
}

void ErdToolbar::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    const QRectF panel = QRectF(rect()).adjusted(ErdToolbar::shadowRoom, ErdToolbar::shadowRoom,
                                                 -ErdToolbar::shadowRoom, -ErdToolbar::shadowRoom);
    paintSoftShadow(p, panel, panelRadius, colors.erdShadow, panelShadow);
    paintPanel(p, panel, panelRadius, colors.erdToolbarBg, colors.erdToolbarBorder);
}

RelationBanner::RelationBanner(const ThemeState &theme, QWidget *parent)
    : PaintedButton(theme, parent)
{
    setObjectName(QStringLiteral("erdRelationBanner"));
    setFocusPolicy(Qt::NoFocus);
    setFont(textFont(TextRole::titleSmall));
    setSourceChosen(false);
}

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
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(pill, underMouse() ? colors.erdBannerBg.lighter(110) : colors.erdBannerBg);
    paintIcon(p, Icon::link, QRectF(bannerPadding, 0, bannerIcon, height()), bannerIcon,
              colors.erdBannerText);
    p.setFont(font());
    p.setPen(colors.erdBannerText);
    p.drawText(rect().adjusted(bannerPadding + bannerIcon + bannerGap, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

ErdNotice::ErdNotice(const ThemeState &theme, const QString &reason, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("erdUnreadableNotice"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(noticePadding, noticePadding, noticePadding, noticePadding);
    column->setSpacing(8);
    auto *title =
        new ThemedLabel(QStringLiteral("다이어그램을 읽을 수 없습니다"),
                        textFont(TextRole::titleLarge), &AppColors::primaryText, theme, this);
    title->setObjectName(QStringLiteral("erdUnreadableTitle"));
    column->addWidget(title);
    auto *text = new ThemedLabel(
        QStringLiteral("저장된 다이어그램의 내용이 올바르지 않아 열 수 없습니다. 원래 내용은 "
                       "그대로 보관되며, 새 다이어그램을 시작하기 전에는 아무것도 덮어쓰지 "
                       "않습니다.\n%1")
            .arg(reason),
        textFont(TextRole::bodySmall), &AppColors::secondaryText, theme, this);
    text->setObjectName(QStringLiteral("erdUnreadableText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(8);
    TextButton::Style filled;
    filled.font = TextRole::labelLarge;
    filled.color = &AppColors::onAccent;
    filled.filled = true;
    m_start = new TextButton(QStringLiteral("새 다이어그램 시작"), filled, theme, this);
    m_start->setObjectName(QStringLiteral("erdStartNewDiagram"));
    column->addWidget(m_start, 0, Qt::AlignRight);
    setFixedWidth(noticeWidth);
    setFixedHeight(heightForWidth(noticeWidth) > 0 ? heightForWidth(noticeWidth)
                                                   : sizeHint().height());
    connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void ErdNotice::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    paintPanel(p, rect(), panelRadius, colors.dialogBackground, colors.dialogBorder);
}
