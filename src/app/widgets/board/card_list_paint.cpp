// Painting of a column's cards: only the tiles inside the exposed rectangle, from the stack that
// relayout() filled, each title drawn from its layout.

#include "widgets/board/card_list_view.h"

#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/board/board_card.h"
#include "widgets/common/shadow_tile.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

using namespace kivora::board;

namespace {

constexpr SoftShadow tileShadow{1, 3};
constexpr int emojiSize = 18;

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
    // A board shows only a few sizes of tile: each one's shadow, surface and outline come from a
    // picture drawn once.
    if (m_placeholder == card.id) {
        paintShadowTile(p, tile,
                        {cardRadius, tileShadow, Qt::transparent, colors.boardPlaceholderBg,
                         colors.boardPlaceholderBorder});
        return;
    }
    const bool hovered = m_hover.card == int(index);
    paintShadowTile(
        p, tile,
        {cardRadius, tileShadow, colors.boardCardShadow,
         hovered ? mixColor(colors.boardCardBg, colors.primaryText, 0.03) : colors.boardCardBg,
         colors.boardCardBorder});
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
