/*
 * Shows a row of page entries inside a scroll area without visible bars and reports which one was
 * chosen. The bar hands its entries to an inner trail widget, which measures them in relayout(),
 * takes its own size from the result and serves painting, hit tests and keys from the stored
 * rectangles. A click or key press on the trail runs a callback that the bar turns into
 * pageClicked(). The trail's size drives the scroll range, so a new list or a resized bar leads
 * back to showCurrentPage().
 */
#include "widgets/breadcrumb_bar.h"

#include "theme/app_fonts.h"
#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "widgets/common/painted_button.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

namespace {

constexpr int trailHeight = 28;
constexpr int chevronSize = 14;
constexpr int chevronBox = 18;
constexpr int entryPadding = 4;
constexpr int hoverRadius = 4;

} // namespace

// The painted line of entries and chevrons. relayout() places every entry once; paint,
// hover and clicks all read those rectangles.
class BreadcrumbTrail final : public QWidget {
public:
    BreadcrumbTrail(const ThemeState &theme, std::function<void(const QString &)> onClicked,
                    QWidget *parent)
        : QWidget(parent), m_theme(theme), m_onClicked(std::move(onClicked))
    {
        setObjectName(QStringLiteral("breadcrumbTrail"));
        // Without tracking, move events would come only while a button is held, and hover would
        // not follow the pointer.
        setMouseTracking(true);
        setFocusPolicy(Qt::TabFocus);
        connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

    void setEntries(std::vector<BreadcrumbEntry> entries)
    {
        if (entries == m_entries)
            return;
        // The ids are taken before the list is replaced, because the indexes mean nothing in the
        // new one. If the hovered page moves from index 2 to 1, m_hovered becomes 1; if it is
        // gone, it becomes -1.
        const QString hovered = idAt(m_hovered);
        const QString focused = idAt(m_focused);
        m_entries = std::move(entries);
        m_hovered = indexOf(hovered);
        m_focused = indexOf(focused);
        relayout();
    }

    const std::vector<BreadcrumbEntry> &entries() const { return m_entries; }
    // The index is checked by at(), which throws when it is out of range, so callers keep it below
    // the number of entries.
    QRect entryRect(int index) const { return m_boxes.at(std::size_t(index)).entry; }

    static QString textOf(const BreadcrumbEntry &entry) { return entry.icon + ' ' + entry.title; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = m_theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            // relayout() stores one box for each entry in the same order, so one index serves both
            // lists.
            const Box &box = m_boxes[i];
            if (!box.chevron.isNull())
                paintIcon(p, Icon::chevronRight, box.chevron, chevronSize,
                          colors.breadcrumbChevron);
            const bool current = isLast(int(i));
            // The last entry never gets a highlight, even when m_focused has come to rest on it
            // after the list changed.
            const bool highlighted =
                !current &&
                (int(i) == m_hovered || (hasFocus() && m_keyboardFocus && int(i) == m_focused));
            if (highlighted) {
                QPainterPath path;
                path.addRoundedRect(QRectF(box.entry), hoverRadius, hoverRadius);
                p.fillPath(path, colors.buttonHoverBg);
            }
            const BreadcrumbEntry &entry = m_entries[i];
            int x = box.entry.left() + entryPadding;
            if (!entry.icon.isEmpty()) {
                paintEmoji(p, entry.icon, QRectF(x, 0, box.iconWidth, height()),
                           fontFor(false).pixelSize());
                x += box.iconWidth;
            }
            p.setFont(fontFor(current));
            p.setPen(current ? colors.primaryText : colors.mutedText);
            // The blank before the title is drawn here and also counted in relayout(); changing
            // one without the other would cut the title or leave a gap.
            p.drawText(QRect(x, 0, box.entry.right() - x, height()),
                       Qt::AlignLeft | Qt::AlignVCenter, ' ' + entry.title);
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        setHovered(clickableAt(event->position().toPoint()));
    }
    void leaveEvent(QEvent *) override { setHovered(-1); }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const int index = clickableAt(event->position().toPoint());
        if (index >= 0)
            m_onClicked(m_entries[std::size_t(index)].pageId);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        m_keyboardFocus = isKeyboardFocus(event);
        // A focus position that still points at a clickable entry is kept. Otherwise it starts at
        // the first entry, or at -1 when there are fewer than two, since a lone entry cannot be
        // opened.
        if (m_focused < 0 || isLast(m_focused))
            m_focused = m_entries.size() > 1 ? 0 : -1;
        update();
    }
    void focusOutEvent(QFocusEvent *) override { update(); }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The last entry is left out: with four entries the clickable indexes are 0 to 2, and
        // Right stops at 2.
        const int clickable = int(m_entries.size()) - 1;
        switch (event->key()) {
        case Qt::Key_Left:
            if (m_focused > 0)
                --m_focused;
            break;
        case Qt::Key_Right:
            if (m_focused + 1 < clickable)
                ++m_focused;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_focused >= 0 && m_focused < clickable)
                m_onClicked(m_entries[std::size_t(m_focused)].pageId);
            // Activation leaves the highlight where it was, so this returns past the update()
            // below.
            return;
        default:
            // Other keys go to the base class so that a parent can still handle them.
            QWidget::keyPressEvent(event);
            return;
        }
        update();
    }

private:
    struct Box {
        QRectF chevron; // null before the first entry
        QRect entry;
        int iconWidth = 0;
    };

    static QFont fontFor(bool current)
    {
        return textFont(current ? TextRole::breadcrumbCurrent : TextRole::label);
    }

    bool isLast(int index) const { return index == int(m_entries.size()) - 1; }

    QString idAt(int index) const
    {
        return index >= 0 && index < int(m_entries.size()) ? m_entries[std::size_t(index)].pageId
                                                           : QString();
    }

    int indexOf(const QString &pageId) const
    {
        // An empty id matches nothing. idAt() gives one for -1, so "no entry" stays -1 across a
        // change of the list. With duplicate ids the first entry wins.
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (!pageId.isEmpty() && m_entries[i].pageId == pageId)
                return int(i);
        return -1;
    }

    void relayout()
    {
        // Entries run left to right with a chevron box before each but the first. If the first is
        // 50 wide it covers 0 to 49, the chevron takes 50 to 67 and the second entry starts at 68.
        m_boxes.clear();
        int x = 0;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            Box box;
            if (i > 0) {
                box.chevron = QRectF(x, 0, chevronBox, trailHeight);
                x += chevronBox;
            }
            const BreadcrumbEntry &entry = m_entries[i];
            // The last entry may have another font than the rest, so it is measured with the one
            // it is painted in. A page that stops being last therefore needs a new layout.
            const QFontMetrics metrics(fontFor(isLast(int(i))));
            // Measured here, not at paint: laying out a colour emoji is slow.
            box.iconWidth = entry.icon.isEmpty() ? 0 : metrics.horizontalAdvance(entry.icon);
            const int width =
                entryPadding * 2 + box.iconWidth + metrics.horizontalAdvance(' ' + entry.title);
            box.entry = QRect(x, 2, width, trailHeight - 4);
            x += width;
            m_boxes.push_back(box);
        }
        // The boxes must be complete before this call: the new size can change the scroll range,
        // which runs showCurrentPage() and reads the last box. An empty line keeps a width of 1.
        setFixedSize(std::max(x, 1), trailHeight);
        update();
    }

    int clickableAt(QPoint point) const
    {
        // Writing i + 1 < size leaves out the last entry and also holds for an empty list, where
        // size - 1 would wrap around.
        for (std::size_t i = 0; i + 1 < m_boxes.size(); ++i)
            if (m_boxes[i].entry.contains(point))
                return int(i);
        return -1;
    }

    void setHovered(int index)
    {
        // The cursor is set before the early return because setEntries() can change m_hovered
        // without touching it; the next mouse move then puts it right.
        setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (index == m_hovered)
            return;
        m_hovered = index;
        update();
    }

    const ThemeState &m_theme;
    std::function<void(const QString &)> m_onClicked;
    std::vector<BreadcrumbEntry> m_entries;
    std::vector<Box> m_boxes;
    int m_hovered = -1;
    int m_focused = -1;
    bool m_keyboardFocus = false;
};

BreadcrumbBar::BreadcrumbBar(const ThemeState &theme, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("breadcrumb"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(trailHeight);
    // The bar itself takes no focus, so Tab goes to the trail, which handles the keys.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_trail = new BreadcrumbTrail(
        theme, [this](const QString &pageId) { emit pageClicked(pageId); }, this);
    setWidget(m_trail);
    m_trail->setAutoFillBackground(false); // setWidget() turned it on
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &BreadcrumbBar::showCurrentPage);
}

void BreadcrumbBar::setEntries(std::vector<BreadcrumbEntry> entries)
{
    m_trail->setEntries(std::move(entries));
    // Needed besides the rangeChanged connection: a new list of the same total width leaves the
    // range as it was, though the last entry may start elsewhere.
    showCurrentPage();
}

// The current page is the end of the line: it stays in view whenever the line or the room for
// it changes. When its entry alone is wider than the room, its beginning shows.
void BreadcrumbBar::showCurrentPage()
{
    QScrollBar *bar = horizontalScrollBar();
    const int count = entryCount();
    // With a line of 300 in a view of 200 the maximum is 100. A last entry starting at 220 gives
    // 100, the end of the line; one starting at 50 gives 50, so its beginning shows.
    bar->setValue(count > 0 ? std::min(bar->maximum(), entryRect(count - 1).left()) : 0);
}

int BreadcrumbBar::entryCount() const
{
    return int(m_trail->entries().size());
}

QString BreadcrumbBar::entryText(int index) const
{
    return BreadcrumbTrail::textOf(m_trail->entries().at(std::size_t(index)));
}

QRect BreadcrumbBar::entryRect(int index) const
{
    return m_trail->entryRect(index);
}

QWidget *BreadcrumbBar::trail() const
{
    return m_trail;
}

void BreadcrumbBar::wheelEvent(QWheelEvent *event)
{
    // The line only moves sideways, so the ordinary wheel moves it that way.
    const QPoint delta =
        event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
    // A usual wheel notch of 120 becomes 30 pixels. Turning the wheel down gives -30, and
    // subtracting it moves the view right; setValue() keeps the result within the range.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}
