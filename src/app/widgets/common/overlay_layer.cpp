#include "widgets/common/overlay_layer.h"

#include "theme/theme_state.h"
#include "widgets/common/shadow_tile.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <utility>

OverlayLayer::OverlayLayer(QWidget *window, const ThemeState &theme, Kind kind)
    : QWidget(window), m_theme(theme), m_kind(kind), m_previousFocus(QApplication::focusWidget())
{
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
    setGeometry(window->rect());
    window->installEventFilter(this);
    connect(&m_theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
}

OverlayLayer::~OverlayLayer()
{
    // The content goes with the layer; its end must not schedule the layer's a second time.
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
}

void OverlayLayer::setContent(QWidget *content, OverlayFrame frame, Placement place)
{
    m_content = content;
    m_frame = frame;
    m_place = std::move(place);
    content->setParent(this);
    // A press on the content that nothing inside takes must not count as a click beside it.
    content->setAttribute(Qt::WA_NoMousePropagation);
    connect(content, &QObject::destroyed, this, &QObject::deleteLater);
}

void OverlayLayer::relayout()
{
    const QWidget *window = parentWidget();
    setGeometry(window->rect());
    if (!m_content || !m_place)
        return;
    const QRect place = m_place(window->rect());
    if (place != m_content->geometry()) {
        m_content->setGeometry(place);
        update(); // the shadow moves with the content
    }
}

void OverlayLayer::open()
{
    relayout();
    show();
    raise();
}

QWidget *OverlayLayer::focusableAfter(const QWidget *from, bool next) const
{
    // The window's focus chain is a ring through all its widgets; the layer's are the ones of
    // it that the layer holds.
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // A widget that hands its focus to a proxy (a spin box's own field) would send the
        // keyboard back where it came from.
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    }
    return nullptr;
}

QWidget *OverlayLayer::firstFocusable() const
{
    return focusableAfter(this, true);
}

void OverlayLayer::handBackFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus) && m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::PopupFocusReason);
}

void OverlayLayer::dismiss()
{
    if (isHidden())
        return;
    // Before hiding: a hidden layer that still held the keyboard would pass it to whatever
    // widget of the window comes next.
    handBackFocus();
    hide();
    deleteLater();
}

bool OverlayLayer::event(QEvent *event)
{
    // The window's shortcuts wait while a modal is open; the keys end with the modal's widgets.
    if (m_kind == Kind::modal && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool OverlayLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

bool OverlayLayer::focusNextPrevChild(bool next)
{
    if (m_kind != Kind::modal || !isVisible())
        return QWidget::focusNextPrevChild(next);
    QWidget *focus = QApplication::focusWidget();
    if (QWidget *target = focusableAfter(focus && isAncestorOf(focus) ? focus : this, next))
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true; // with nothing else to go to, the keyboard stays where it is
}

void OverlayLayer::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void OverlayLayer::mouseReleaseEvent(QMouseEvent *event)
{
    if (std::exchange(m_pressed, false) && event->button() == Qt::LeftButton)
        emit outsideClicked();
}

void OverlayLayer::wheelEvent(QWheelEvent *event)
{
    event->accept(); // what lies under the layer does not scroll
}

void OverlayLayer::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void OverlayLayer::paintEvent(QPaintEvent *)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    const bool shown = m_content && !m_content->isHidden();
    if (shown && m_frame.opaque) {
        // What the content covers is painted by the content alone; its outline, which may be
        // translucent, is left on what the layer paints.
        const QRect box = m_content->geometry();
        const int r = int(std::ceil(m_frame.radius));
        p.setClipRegion(QRegion(rect()) - box.adjusted(r, 1, -r, -1) - box.adjusted(1, r, -1, -r),
                        Qt::IntersectClip);
    }
    if (m_kind == Kind::modal)
        p.fillRect(rect(), colors.modalBarrier);
    // Whatever is repainted under an open dialog would pay for its shadow again: it is drawn
    // from a tile.
    if (shown && m_frame.shadowColor)
        paintShadowTile(p, m_content->geometry(),
                        {m_frame.radius, m_frame.shadow, colors.*m_frame.shadowColor});
}
