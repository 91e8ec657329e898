/*
 * Centres a column of logo, name, advice and button. relayout() measures it with the same fonts
 * that paintEvent() uses, stores the three painted boxes and moves the button below them; painting
 * then only draws into those boxes. A click on the button leaves as createPageRequested, so the
 * view itself creates no page.
 */
#include "widgets/welcome_view.h"

#include "theme/app_fonts.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/common/text_button.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int logoSize = 80;
constexpr int logoRadius = 20;
constexpr int nameGap = 24;
constexpr int adviceGap = 8;
constexpr int buttonGap = 32;
constexpr int buttonRadius = 8;
constexpr int buttonPaddingX = 24;
constexpr int buttonPaddingY = 12;
constexpr int buttonIconSize = 18;
constexpr int buttonIconGap = 8;

QString adviceText()
{
    return QStringLiteral("사이드바에서 페이지를 선택하거나 새 페이지를 만드세요");
}
QString buttonText()
{
    return QStringLiteral("새 페이지 만들기");
}

// The filled accent button: a plus and its label in white on the accent.
TextButton *makeCreateButton(const ThemeState &theme, QWidget *parent)
{
    TextButton::Style style;
    style.font = TextRole::labelLarge;
    // This points to a member of AppColors rather than holding a colour, so the style is not tied
    // to one theme's value.
    style.color = &AppColors::onAccent;
    style.filled = true;
    style.icon = Icon::add;
    style.iconSize = buttonIconSize;
    style.iconGap = buttonIconGap;
    style.paddingX = buttonPaddingX;
    // The taller of label and icon sets the height: a label 20 high gives 24 + 20 = 44, and the 18
    // icon keeps it from falling below 42.
    style.height =
        2 * buttonPaddingY + std::max(QFontMetrics(textFont(style.font)).height(), buttonIconSize);
    style.radius = buttonRadius;
    auto *button = new TextButton(buttonText(), style, theme, parent);
    button->setObjectName(QStringLiteral("createPageButton"));
    return button;
}

} // namespace

WelcomeView::WelcomeView(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("welcomeView"));
    m_createButton = makeCreateButton(theme, this);
    connect(m_createButton, &QAbstractButton::clicked, this, &WelcomeView::createPageRequested);
    // QWidget::update has several overloads, so the one without arguments is picked by name. The
    // boxes do not depend on colours and stay as they are.
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void WelcomeView::resizeEvent(QResizeEvent *)
{
    relayout();
}

void WelcomeView::relayout()
{
    const int nameHeight = QFontMetrics(textFont(TextRole::welcomeTitle)).height();
    const int adviceHeight = QFontMetrics(textFont(TextRole::bodyMedium)).height();
    // This sum must match the steps taken with y below, or the column is no longer centred.
    const int columnHeight = logoSize + nameGap + nameHeight + adviceGap + adviceHeight +
                             buttonGap + m_createButton->height();
    // With text heights of 30 and 20 and a button of 44 the column is 238, so in a view 600 high
    // it starts at 181, with the name at 285, the advice at 323 and the button at 375. In a view
    // shorter than the column it starts at 0, so the logo stays visible and the lower end runs
    // over.
    int y = std::max(0, (height() - columnHeight) / 2);
    const int centreX = width() / 2;
    m_logo = QRect(centreX - logoSize / 2, y, logoSize, logoSize);
    y += logoSize + nameGap;
    m_name = QRect(0, y, width(), nameHeight);
    y += nameHeight + adviceGap;
    m_advice = QRect(0, y, width(), adviceHeight);
    y += adviceHeight + buttonGap;
    m_createButton->move(centreX - m_createButton->width() / 2, y);
    update();
}

void WelcomeView::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient gradient(m_logo.topLeft(), m_logo.bottomRight());
    gradient.setColorAt(0, colors.logoGradientStart);
    gradient.setColorAt(1, colors.logoGradientEnd);
    QPainterPath square;
    square.addRoundedRect(QRectF(m_logo), logoRadius, logoRadius);
    p.fillPath(square, gradient);
    p.setPen(colors.onAccent);
    p.setFont(textFont(TextRole::welcomeLogoLetter));
    p.drawText(m_logo, Qt::AlignCenter, QStringLiteral("K"));

    p.setPen(colors.primaryText);
    p.setFont(textFont(TextRole::welcomeTitle));
    p.drawText(m_name, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Kivora"));

    p.setPen(colors.mutedText);
    p.setFont(textFont(TextRole::bodyMedium));
    p.drawText(m_advice, Qt::AlignHCenter | Qt::AlignTop, adviceText());
}
