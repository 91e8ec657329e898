/*
 * Supplies the two moving parts of a card drag: a floating picture of the card, and an animation
 * that scrolls a bar at a given speed. The picture is laid out once, painted into a pixmap and
 * then only moved. The scroller turns elapsed time into whole-pixel steps until its speed is set
 * to zero.
 */
#include "widgets/board/card_drag.h"

#include "board/board_layout.h"
#include "theme/theme_state.h"
#include "widgets/board/board_card.h"
#include "widgets/common/panel_paint.h"

#include <QPainter>
#include <QScrollBar>

#include <cmath>

using namespace kivora::board;

namespace {

constexpr SoftShadow ghostShadow{6, 16};
// Room around the tile for its shadow.
constexpr int shadowRoom = 22;

} // namespace

CardGhost::CardGhost(QWidget *window, const ThemeState &theme, const QString &title)
    : QWidget(window), m_theme(theme), m_emptyTitle(title.isEmpty()),
      m_title(layoutCardTitle(title, ghostTitleWidth))
{
    setObjectName(QStringLiteral("cardDragGhost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(ghostWidth + 2 * shadowRoom, ghostHeight(m_title->height) + 2 * shadowRoom);
    raise();
    show();
}

// Defined here because unique_ptr needs the complete CardTitle to delete it, and the header only
// declares it.
CardGhost::~CardGhost() = default;

void CardGhost::moveTile(const QPoint &globalTopLeft)
{
    // The widget is larger than its tile by shadowRoom on each side, so it starts that much
    // further up and left.
    move(parentWidget()->mapFromGlobal(globalTopLeft) - QPoint(shadowRoom, shadowRoom));
}

QRect CardGhost::tileGeometry() const
{
    return geometry().adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
}

void CardGhost::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    // Drawn on the first paint and again when the card colour changes. The pixmap is sized in
    // device pixels to stay sharp on scaled screens.
    if (m_picture.isNull() || m_pictureColor != colors.boardCardBg) {
        m_pictureColor = colors.boardCardBg;
        m_picture = QPixmap(size() * devicePixelRatioF());
        m_picture.setDevicePixelRatio(devicePixelRatioF());
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF tile =
            QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
        paintSoftShadow(p, tile, cardRadius, colors.dialogShadow, ghostShadow);
        paintPanel(p, tile, cardRadius, colors.boardCardBg, colors.boardCardBorder);
        p.setPen(m_emptyTitle ? colors.mutedText : colors.primaryText);
        m_title->layout.draw(&p, tile.topLeft() + QPointF(cardPadding, cardPadding));
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

EdgeScroller::EdgeScroller(QScrollBar *bar, QObject *parent)
    : QAbstractAnimation(parent), m_bar(bar)
{
}

void EdgeScroller::setSpeed(double speed)
{
    m_speed = speed;
    if (speed == 0) {
        stop();
        return;
    }
    // A new speed during a run keeps the clock and the carried fraction; a fresh start counts from
    // 0 again.
    if (state() != Running) {
        m_lastTime = 0;
        m_carry = 0;
        start();
    }
}

void EdgeScroller::updateCurrentTime(int currentTime)
{
    const int elapsed = currentTime - m_lastTime;
    m_lastTime = currentTime;
    if (!m_bar || elapsed <= 0)
        return;
    // Whole pixels only; the fraction waits for the next step, so slow speeds still move.
    m_carry += m_speed * elapsed / 1000.0;
    // At 90 pixels per second and 16 ms a step, the carry grows to 1.44, moves 1 and keeps 0.44.
    // Truncation goes towards zero, so negative speeds behave alike.
    const int step = int(std::trunc(m_carry));
    if (step == 0)
        return;
    m_carry -= step;
    const int before = m_bar->value();
    m_bar->setValue(before + step);
    if (m_bar->value() != before && onScrolled)
        onScrolled();
}
