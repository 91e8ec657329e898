/*
 * Paints the start-up screen as one centred column, from the logo down, in a single paint event.
 * The setters store a look or a message and ask for a repaint only when the value differs. The
 * message also decides what ends the column: while it is empty the spinner turns and is drawn
 * there, otherwise it stands still and the text takes its place.
 */
#include "widgets/loader_view.h"

#include "widgets/common/spinner.h"

#include "theme/app_fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int logoSize = 64;
constexpr int logoRadius = 16;
constexpr int nameGap = 20;
constexpr int ringGap = 16;
constexpr int ringSize = 24;
constexpr qreal ringStroke = 2.5;
constexpr int spinMs = 1000;

} // namespace

LoaderView::LoaderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loaderView"));
    m_spinner = new Spinner(this, spinMs);
    m_spinner->setTurning(true);
}

void LoaderView::setLook(Look look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void LoaderView::setError(const QString &message)
{
    if (message == m_error)
        return;
    m_error = message;
    m_spinner->setTurning(m_error.isEmpty());
    update();
}

void LoaderView::paintEvent(QPaintEvent *)
{
    const AppColors &colors = colorsOf(m_look);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), colors.windowBackground);

    const QFont nameFont = textFont(TextRole::headlineMedium);
    const int nameHeight = QFontMetrics(nameFont).height();
    // With a name 36 pixels high the column is 64 + 20 + 36 + 16 + 24 = 160, so in a 600 pixel
    // window it starts at 220. An error text is not counted, so logo and name do not move when one
    // appears.
    const int columnHeight = logoSize + nameGap + nameHeight + ringGap + ringSize;
    const int top = (height() - columnHeight) / 2;
    const int centreX = width() / 2;

    const QRectF logo(centreX - logoSize / 2.0, top, logoSize, logoSize);
    QLinearGradient gradient(logo.topLeft(), logo.bottomRight());
    gradient.setColorAt(0, colors.logoGradientStart);
    gradient.setColorAt(1, colors.logoGradientEnd);
    QPainterPath square;
    square.addRoundedRect(logo, logoRadius, logoRadius);
    p.fillPath(square, gradient);
    p.setPen(Qt::white);
    p.setFont(textFont(TextRole::loaderLogoLetter));
    p.drawText(logo, Qt::AlignCenter, QStringLiteral("K"));

    const QRectF name(0, logo.bottom() + nameGap, width(), nameHeight);
    p.setPen(colors.primaryText);
    p.setFont(nameFont);
    p.drawText(name, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Kivora"));

    const QRectF ring(centreX - ringSize / 2.0, name.bottom() + ringGap, ringSize, ringSize);
    if (m_error.isEmpty()) {
        m_spinner->paint(p, ring, colors.accent, ringStroke);
        return;
    }
    p.setPen(colors.secondaryText);
    p.setFont(textFont(TextRole::bodyMedium));
    // Starts at the ring's top edge, 40 pixels in from either side and 20 above the bottom.
    const QRectF message(40, ring.top(), width() - 80, height() - ring.top() - 20);
    p.drawText(message, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_error);
}
