/*
 * Lays out, paints and handles the pointer for the rows of search results, or shows a message when
 * there are none. setEntries() replaces the content, fixes the height and has relayout() compute
 * one rectangle per entry; painting, hit testing and entryRect() all read those rectangles, so
 * they must be recomputed whenever the entries or the width change. Keyboard and pointer share one
 * highlight, but only moveHighlight() asks for scrolling. A choice is merely reported through
 * entryChosen, and the owner acts on it.
 */
#include "theme/app_fonts.h"
#include "widgets/search_panel.h"

#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/theme_state.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace {

constexpr int bodyPadding = 6;
constexpr int sectionHeight = 28;
constexpr int rowHeight = 52;
constexpr int rowInset = 8;
constexpr int rowPadding = 10;
constexpr int rowRadius = 6;
constexpr int iconSize = 16;
constexpr int iconGap = 10;
constexpr int chevronSize = 11;
constexpr int chevronGap = 8;
constexpr int lineGap = 2;
// Height the list asks for without entries, and the space in which the message is centred.
constexpr int emptyHeight = 150;
constexpr int emptyIconSize = 36;
constexpr int emptyIconGap = 12;

QFont sectionFont()
{
    QFont font = textFont(TextRole::sectionLabel);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

// Mouse tracking delivers moves with no button held, which the hover highlight depends on. Colours
// are read at paint time, so a theme change needs no more than a repaint.
SearchResultList::SearchResultList(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("searchResults"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

void SearchResultList::setEntries(std::vector<SearchEntry> entries, QString sectionLabel,
                                  QString emptyText)
{
    m_entries = std::move(entries);
    // With no entries the label goes too, so an empty list of recent pages shows just the message.
    m_sectionLabel = m_entries.empty() ? QString() : std::move(sectionLabel);
    m_emptyText = std::move(emptyText);
    m_highlight = m_entries.empty() ? -1 : 0;
    // A press made on the old rows must not choose a new entry when the button comes up.
    m_pressed = -1;

    // Three entries under a label need 2 * 6 + 28 + 3 * 52 = 196; without the label they need 168.
    if (m_entries.empty())
        m_contentHeight = emptyHeight;
    else
        m_contentHeight = 2 * bodyPadding + (m_sectionLabel.isEmpty() ? 0 : sectionHeight) +
                          int(m_entries.size()) * rowHeight;
    // The scroll area gives the list at least its viewport's height and scrolls the rest.
    setMinimumHeight(m_contentHeight);
    // Called directly because new entries of the same total height need not cause a resize event.
    relayout();
    update();
}

// Rows touch without gaps: under a label the first starts at 6 + 28 = 34 and the next at 86. With
// no entries the rectangles stay cleared, so the pointer hits nothing.
void SearchResultList::relayout()
{
    m_rowRects.clear();
    m_sectionRect = {};
    if (m_entries.empty())
        return;
    int y = bodyPadding;
    if (!m_sectionLabel.isEmpty()) {
        m_sectionRect =
            QRect(rowInset + rowPadding, y, width() - 2 * (rowInset + rowPadding), sectionHeight);
        y += sectionHeight;
    }
    m_rowRects.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i, y += rowHeight)
        m_rowRects.emplace_back(rowInset, y, width() - 2 * rowInset, rowHeight);
}

QRect SearchResultList::entryRect(int index) const
{
    return index >= 0 && index < int(m_rowRects.size()) ? m_rowRects[std::size_t(index)] : QRect();
}

// Gives -1 for the label, the padding and the inset beside the rows.
int SearchResultList::entryAt(QPoint point) const
{
    const auto it = std::find_if(m_rowRects.begin(), m_rowRects.end(),
                                 [point](const QRect &row) { return row.contains(point); });
    return it == m_rowRects.end() ? -1 : int(it - m_rowRects.begin());
}

// Emits nothing, so hovering over a partly visible row does not scroll the list under the pointer.
void SearchResultList::setHighlight(int index)
{
    if (index == m_highlight)
        return;
    m_highlight = index;
    update();
}

void SearchResultList::moveHighlight(int delta)
{
    // Also guards the clamp below, whose upper bound would be -1, under its lower one.
    if (m_entries.empty())
        return;
    // With three entries and the last highlighted, a delta of 1 gives clamp(3, 0, 2) = 2, so the
    // highlight stays.
    setHighlight(std::clamp(m_highlight + delta, 0, int(m_entries.size()) - 1));
    // Sent even when the highlight did not move, which brings back a row that had been scrolled
    // out of view.
    emit highlightMoved(entryRect(m_highlight));
}

// Only the rows' width depends on the new size; the content height stays as setEntries() left it.
void SearchResultList::resizeEvent(QResizeEvent *)
{
    relayout();
}

void SearchResultList::mouseMoveEvent(QMouseEvent *event)
{
    // The highlight follows the pointer and stays where it was left, so Enter opens what the
    // pointer last touched.
    const int index = entryAt(event->position().toPoint());
    if (index >= 0)
        setHighlight(index);
}

void SearchResultList::mousePressEvent(QMouseEvent *event)
{
    // Another button forgets the pressed row, so a release after it chooses nothing.
    m_pressed = event->button() == Qt::LeftButton ? entryAt(event->position().toPoint()) : -1;
    if (m_pressed >= 0)
        setHighlight(m_pressed);
}

// Chooses an entry only if the left button comes up on the row where it went down; dragging to
// another row cancels. m_pressed is reset before the signal, whose receiver may close the panel.
void SearchResultList::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 &&
        entryAt(event->position().toPoint()) == pressed)
        emit entryChosen(pressed);
}

void SearchResultList::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_entries.empty()) {
        paintEmptyView(p);
        return;
    }
    const AppColors &colors = m_theme.colors();
    if (!m_sectionRect.isEmpty()) {
        p.setFont(sectionFont());
        p.setPen(colors.searchSecondaryText);
        p.drawText(m_sectionRect, Qt::AlignLeft | Qt::AlignVCenter, m_sectionLabel);
    }
    // Skips rows outside the exposed area, so a long list costs only what is visible.
    for (std::size_t i = 0; i < m_rowRects.size(); ++i)
        if (m_rowRects[i].intersects(event->rect()))
            paintEntry(p, i);
}

void SearchResultList::paintEntry(QPainter &p, std::size_t index) const
{
    const AppColors &colors = m_theme.colors();
    const SearchEntry &entry = m_entries[index];
    const QRect row = m_rowRects[index];
    // Filled first, so that the icon and the text land on top of it.
    if (int(index) == m_highlight) {
        QPainterPath path;
        path.addRoundedRect(QRectF(row), rowRadius, rowRadius);
        p.fillPath(path, colors.searchHighlight);
    }

    const int iconLeft = row.left() + rowPadding;
    paintEmoji(p, entry.icon, QRectF(iconLeft, row.top(), iconSize, row.height()), iconSize);

    const int textLeft = iconLeft + iconSize + iconGap;
    // QRect::right() is the last pixel inside, hence the + 1. In a list 558 wide the row ends at
    // 550, the chevron starts at 529, and the text gets 529 - 8 - 44 = 477.
    const int chevronLeft = row.right() + 1 - rowPadding - chevronSize;
    const int textWidth = std::max(0, chevronLeft - chevronGap - textLeft);

    const QFont titleFont = textFont(TextRole::titleMedium);
    const QFont lineFont = textFont(TextRole::bodySmall);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    const bool twoLines = !entry.secondLine.isEmpty();
    // The lines are centred as one block. With line heights of 20 and 16 the block is 38 high and
    // starts 7 below the row's top; a title alone starts at 16.
    const int blockHeight = titleMetrics.height() + (twoLines ? lineGap + lineMetrics.height() : 0);
    int y = row.top() + (row.height() - blockHeight) / 2;

    p.setFont(titleFont);
    p.setPen(colors.searchText);
    p.drawText(QRect(textLeft, y, textWidth, titleMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(entry.title, Qt::ElideRight, textWidth));
    if (twoLines) {
        y += titleMetrics.height() + lineGap;
        p.setFont(lineFont);
        p.setPen(colors.searchSecondaryText);
        p.drawText(QRect(textLeft, y, textWidth, lineMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   lineMetrics.elidedText(entry.secondLine, Qt::ElideRight, textWidth));
    }

    paintIcon(p, Icon::forwardChevron, QRectF(chevronLeft, row.top(), chevronSize, row.height()),
              chevronSize, colors.searchChevron);
}

void SearchResultList::paintEmptyView(QPainter &p) const
{
    const AppColors &colors = m_theme.colors();
    const QFont font = textFont(TextRole::label);
    const QFontMetrics metrics(font);
    const int blockHeight = emptyIconSize + emptyIconGap + metrics.height();
    // The scroll area may stretch the list beyond 150, and the minimum keeps the message from
    // sinking with it. With text 16 high the block is 36 + 12 + 16 = 64 and starts at 43.
    const int top = (std::min(height(), emptyHeight) - blockHeight) / 2;
    paintIcon(p, Icon::searchOff, QRectF(0, top, width(), emptyIconSize), emptyIconSize,
              colors.searchEmptyIcon);
    // A long query gives up its middle, so both quotes and the verdict stay readable.
    const int textWidth = std::max(0, width() - 2 * (rowInset + rowPadding));
    p.setFont(font);
    p.setPen(colors.searchMutedText);
    p.drawText(QRect(rowInset + rowPadding, top + emptyIconSize + emptyIconGap, textWidth,
                     metrics.height()),
               Qt::AlignCenter, metrics.elidedText(m_emptyText, Qt::ElideMiddle, textWidth));
}
