// Painting of a column's cards: only the tiles inside the exposed rectangle, from the stack that
// relayout() filled, each title drawn from its layout.

#include "widgets/board/card_list_view.h"

#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/board/board_card.h"
#include "widgets/common/panel_paint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

using namespace kivora::board;

namespace {

constexpr SoftShadow tileShadow{1, 3};
// Room around a tile's picture for its shadow.
constexpr int shadowRoom = 4;
constexpr int emojiSize = 18;

// A tile's shadow, surface and outline, drawn once for each size and set of colours. Qt 6 hands
// the rasterizing of antialiased shapes to worker threads, which on a busy machine costs far more
// than the drawing itself; a board shows only a few sizes of tile.
QPixmap tilePicture(QSize size, const QColor &fill, const QColor &border, const QColor &shadow,
                    qreal pixelRatio)
{
    const QString key = QStringLiteral("boardTile:%1x%2:%3:%4:%5:%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(shadow.rgba())
                            .arg(pixelRatio);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap((size + QSize(2 * shadowRoom, 2 * shadowRoom)) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QRectF tile(shadowRoom, shadowRoom, size.width(), size.height());
    if (shadow.alpha() > 0)
        paintSoftShadow(p, tile, cardRadius, shadow, tileShadow);
    paintPanel(p, tile, cardRadius, fill, border);
    p.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

void CardListView::paintEvent(QPaintEvent *event)
{
    const QRect exposed = event->rect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Shadows reach a few pixels beyond a tile: the tiles just outside are painted too.
    const auto [first, last] = m_stack.span(exposed.top() - 8, exposed.bottom() + 8);
    for (std::size_t i = first; i < last; ++i)
        paintCard(p, i);
}

void CardListView::paintCard(QPainter &p, std::size_t index) const
{
    const AppColors &colors = m_theme.colors();
    const BoardCard &card = *m_cards[index];
    const QRectF tile = tileRect(index);
    const QPointF pictureAt = tile.topLeft() - QPointF(shadowRoom, shadowRoom);
    if (m_placeholder == card.id) {
        p.drawPixmap(pictureAt, tilePicture(tile.size().toSize(), colors.boardPlaceholderBg,
                                            colors.boardPlaceholderBorder, Qt::transparent,
                                            devicePixelRatioF()));
        return;
    }
    const bool hovered = m_hover.card == int(index);
    p.drawPixmap(pictureAt,
                 tilePicture(tile.size().toSize(),
                             hovered ? mixColor(colors.boardCardBg, colors.primaryText, 0.03)
                                     : colors.boardCardBg,
                             colors.boardCardBorder, colors.boardCardShadow, devicePixelRatioF()));
    if (showsFocusRing() && m_focus == int(index)) {
        QPainterPath ring;
        ring.addRoundedRect(tile.adjusted(0.75, 0.75, -0.75, -0.75), cardRadius, cardRadius);
        p.strokePath(ring, QPen(colors.accent, 1.5));
    }

    const CardTile parts = tileOf(index);
    const auto at = [&tile](const Box &box) {
        return QRectF(tile.left() + box.x, tile.top() + box.y, box.width, box.height);
    };
    if (!parts.emoji.empty())
        paintEmoji(p, card.emoji, at(parts.emoji), emojiSize);
    if (const CardTitle *title = card.titleLayout.get()) {
        p.setPen(card.isEmptyTitle() ? colors.mutedText : colors.primaryText);
        title->layout.draw(&p, at(parts.title).topLeft());
    }
    if (isCloseMarkShown(int(index)))
        paintIcon(p, Icon::close, at(parts.closeMark), closeMarkSize,
                  m_hover.closeMark ? colors.destructive : colors.secondaryText);
    if (!parts.notes.empty())
        paintIcon(p, Icon::notes, at(parts.notes), notesIconSize, colors.mutedText);
}
