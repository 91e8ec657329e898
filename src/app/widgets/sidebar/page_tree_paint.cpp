// Painting of the page tree: only the rows inside the exposed rectangle, from the row vector
// that relayout() filled.

#include "widgets/sidebar/page_tree_view.h"

#include "theme/app_colors.h"
#include "theme/app_fonts.h"
#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/sidebar/page_tree_metrics.h"
#include "widgets/sidebar/sidebar_button.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

using namespace pagetree;

// Caches one shortened title per row path and computes it again when the title, width or weight
// differs, as when the row's buttons appear and take some of the width. The font itself is not
// compared: `bold` stands for it, so two fonts used for the same path must differ in that flag.
// The returned reference points into the cache.
const QString &PageTreeView::elidedTitle(const Row &row, const QFont &font, int width,
                                         bool bold) const
{
    Elided &entry = m_elided[row.path];
    if (entry.width != width || entry.bold != bold || entry.title != row.title) {
        entry.title = row.title;
        entry.width = width;
        entry.bold = bold;
        entry.text = QFontMetrics(font).elidedText(row.title, Qt::ElideRight, width);
    }
    return entry.text;
}

void PageTreeView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect exposed = event->rect();
    p.fillRect(exposed, m_theme.colors().sidebarBg);
    p.setRenderHint(QPainter::Antialiasing);
    // Starts at the first row that reaches into the exposed area and stops at the first one that
    // begins below it. This relies on m_rows being sorted by `top`.
    for (int i = firstRowBelow(exposed.top()); i < int(m_rows.size()); ++i) {
        if (m_rows[std::size_t(i)].top > exposed.bottom())
            break;
        paintRow(p, i);
    }
}

void PageTreeView::paintSmallButton(QPainter &p, int index, Part part, int iconSize) const
{
    const AppColors &colors = m_theme.colors();
    const Row &row = m_rows[std::size_t(index)];
    const QRect box = partBox(row, part);
    // Compares both row and part, so only the button under the pointer lights up and not its
    // neighbour.
    if (m_hover == Hit{index, part}) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box), 4, 4);
        // The button's fill must differ from the row's own: a current row is already painted in
        // sidebarActiveBg and a hovered one in sidebarHoverBg, so each gets the other colour.
        p.fillPath(path, row.current ? colors.sidebarHoverBg : colors.sidebarActiveBg);
    }
    // The defaults serve Part::plus, which has no case of its own below.
    Icon icon = Icon::add;
    QColor color = colors.sidebarSecondaryText;
    switch (part) {
    case Part::more:
        icon = Icon::moreHoriz;
        break;
    case Part::restore:
        icon = Icon::restore;
        break;
    case Part::remove:
        icon = Icon::close;
        color = colors.destructive;
        break;
    default:
        break;
    }
    paintIcon(p, icon, box, iconSize, color);
}

void PageTreeView::paintRow(QPainter &p, int index) const
{
    const AppColors &colors = m_theme.colors();
    const Row &row = m_rows[std::size_t(index)];
    const QRect box = rowBox(row);
    // The highlight needs all three: the focus row, a last move made by keyboard, and focus in the
    // view. After a click the row is still the focus row but is not highlighted.
    const bool focused = index == m_focusRow && m_keyboardActive && hasFocus();
    // A focused row looks like a hovered one. Trash rows ignore the pointer here, as only their
    // two buttons react to it.
    const bool hovered = (m_hover.row == index && row.kind != Kind::trash) || focused;

    switch (row.kind) {
    case Kind::header: {
        if (focused) {
            QPainterPath path;
            path.addRoundedRect(QRectF(box), cornerRadius, cornerRadius);
            p.fillPath(path, colors.sidebarHoverBg);
        }
        paintIcon(p, row.expanded ? Icon::arrowDown : Icon::arrowRight, partBox(row, Part::arrow),
                  arrowSize, colors.sidebarSecondaryText);
        p.setFont(sectionTitleFont());
        p.setPen(colors.sidebarSecondaryText);
        p.drawText(partBox(row, Part::title), Qt::AlignLeft | Qt::AlignVCenter, row.title);
        return;
    }
    case Kind::newPage:
        paintSidebarButton(p, box, Icon::add, row.title, newPageButtonPadding, false, hovered,
                           colors);
        return;
    case Kind::trash: {
        if (focused) {
            QPainterPath path;
            path.addRoundedRect(QRectF(box), cornerRadius, cornerRadius);
            p.fillPath(path, colors.sidebarHoverBg);
        }
        paintEmoji(p, row.icon,
                   QRectF(box.left() + trashLeftInset, box.top(), trashEmojiBox, box.height()),
                   trashEmojiSize);
        QFont font = textFont(TextRole::bodySmall);
        font.setStrikeOut(true);
        // The font is complete, strike-out included, before the title is measured and drawn with
        // it.
        const QRect title = partBox(row, Part::title);
        p.setFont(font);
        p.setPen(colors.sidebarSecondaryText);
        p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                   elidedTitle(row, font, title.width(), false));
        paintSmallButton(p, index, Part::restore, trashButtonIconSize);
        paintSmallButton(p, index, Part::remove, trashButtonIconSize);
        return;
    }
    case Kind::page:
        break;
    }

    // The current row keeps its active colour under the pointer; the hover colour is for the
    // others.
    if (row.current || hovered) {
        QPainterPath path;
        path.addRoundedRect(QRectF(box), cornerRadius, cornerRadius);
        p.fillPath(path, row.current ? colors.sidebarActiveBg : colors.sidebarHoverBg);
    }
    const QRect arrow = partBox(row, Part::arrow);
    // A page without children gets no arrow, but the emoji is still placed after the arrow's box,
    // so icons of the same depth line up.
    if (row.hasChildren)
        paintIcon(p, row.expanded ? Icon::arrowDown : Icon::arrowRight, arrow, arrowSize,
                  colors.sidebarSecondaryText);
    // QRect::right() is the last pixel inside the box, hence the + 1. An arrow box at x = 10 that
    // is 18 px wide has right() = 27, so the emoji's box starts at 27 + 1 + 2 = 30.
    paintEmoji(p, row.icon,
               QRectF(arrow.right() + 1 + iconGap, box.top(), arrowBoxSize, box.height()),
               pageEmojiSize);

    const bool buttons = showsButtons(index);
    QRect title = partBox(row, Part::title);
    // Ends the title 4 px short of the plus button: with that button at x = 200 the title's right
    // edge is 196. The narrower width makes elidedTitle() shorten the text again.
    if (buttons)
        title.setRight(partBox(row, Part::plus).left() - 4);
    // The current page has a font of its own, and passing row.current as `bold` below tells the
    // cache which of the two was measured.
    const QFont font = textFont(row.current ? TextRole::titleSmall : TextRole::label);
    p.setFont(font);
    p.setPen(colors.sidebarText);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               elidedTitle(row, font, title.width(), row.current));
    // Drawn after the title and only when showsButtons() allows it, the same answer that narrowed
    // the title above.
    if (buttons) {
        paintSmallButton(p, index, Part::plus, rowButtonIconSize);
        paintSmallButton(p, index, Part::more, rowButtonIconSize);
    }
}
