#include "widgets/welcome_view.h"

#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/common/painted_button.h"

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

// The filled accent button: a plus and its label in white on the accent, a touch lighter under
// the pointer, and a ring when the keyboard has brought the focus here.
class AccentButton final : public PaintedButton {
public:
    AccentButton(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setObjectName(QStringLiteral("createPageButton"));
        setText(buttonText());
        setFocusPolicy(Qt::StrongFocus);
        const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(buttonText());
        const int textHeight = QFontMetrics(labelFont()).height();
        setFixedSize(2 * buttonPaddingX + buttonIconSize + buttonIconGap + textWidth,
                     2 * buttonPaddingY + std::max(textHeight, buttonIconSize));
    }

    static QFont labelFont() { return textFont(TextRole::labelLarge); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), buttonRadius, buttonRadius);
        QColor fill = colors.accent;
        if (isDown())
            fill = mixColor(fill, colors.primaryText, 0.12);
        else if (underMouse())
            fill = mixColor(fill, colors.onAccent, 0.1);
        p.fillPath(path, fill);
        if (showsFocusRing()) {
            p.setPen(QPen(colors.onAccent, 1.5));
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), buttonRadius - 2,
                                buttonRadius - 2);
            p.drawPath(ring);
        }
        const QRectF icon(buttonPaddingX, 0, buttonIconSize, height());
        paintIcon(p, Icon::add, icon, buttonIconSize, colors.onAccent);
        p.setFont(labelFont());
        p.setPen(colors.onAccent);
        p.drawText(QRectF(icon.right() + buttonIconGap, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

WelcomeView::WelcomeView(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("welcomeView"));
    m_createButton = new AccentButton(theme, this);
    connect(m_createButton, &QAbstractButton::clicked, this, &WelcomeView::createPageRequested);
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
    const int columnHeight = logoSize + nameGap + nameHeight + adviceGap + adviceHeight +
                             buttonGap + m_createButton->height();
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
