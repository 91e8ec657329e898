/*
 * Keeps one block's view beside a 48-pixel handle column and turns mouse input on that column into
 * signals. Hover, focus and drag state feed updateHandles(), which fades a single opacity value
 * that painting and hit-testing both read. setView() builds the view for the block's kind and runs
 * again when the kind changes, on the same document. A press on the drag handle is remembered
 * until release, and the moves in between become a drag once they pass the platform's start
 * distance.
 */
#include "widgets/editor/block_item.h"

#include "models/block_model.h"
#include "theme/icons.h"
#include "theme/theme_state.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>

namespace {

constexpr int iconSize = 16;
constexpr int iconGap = 2;
constexpr int rightGap = 4;
constexpr int handleFadeMs = 150;

} // namespace

BlockItem::BlockItem(const BlockViewContext &context, const kivora::BlockModel &block,
                     QTextDocument *document, BlockActions actions, QWidget *parent)
    : QWidget(parent), m_context(context), m_blockId(block.id), m_type(block.type),
      m_document(document), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("blockItem"));
    setMouseTracking(true);
    m_handleFade = new QVariantAnimation(this);
    m_handleFade->setDuration(handleFadeMs);
    // Each step of the fade repaints the handle column alone, so the block's text is not redrawn
    // for it.
    connect(m_handleFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_handleOpacity = value.toReal();
        update(0, 0, handleWidth, height());
    });
    connect(&context.theme, &ThemeState::changed, this, [this] { update(); });
    setView(block);
}

void BlockItem::setView(const kivora::BlockModel &block)
{
    // Read before the delete: a focused field takes the keyboard focus down with it, and the new
    // view's field is given it back below.
    const bool hadFocus = m_view && m_view->field() && m_view->field()->hasFocus();
    delete m_view;
    m_type = block.type;
    m_view = buildBlockContent(m_context, block, m_document, m_actions, this);
    connect(m_view, &BlockView::heightChanged, this, &BlockItem::heightChanged);
    m_view->setGeometry(handleWidth, 0, std::max(0, width() - handleWidth), height());
    // A child added to a parent that is already on screen stays hidden until it is shown.
    m_view->show();
    if (hadFocus && m_view->field())
        m_view->field()->setFocus(Qt::OtherFocusReason);
}

void BlockItem::setBlock(const kivora::BlockModel &block)
{
    if (block.type != m_type) {
        // setView() also serves the constructor and announces nothing, so a change of kind reports
        // its possible new height here.
        setView(block);
        emit heightChanged();
        return;
    }
    m_view->setBlock(block);
}

void BlockItem::setFocusedBlock(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    updateHandles();
}

void BlockItem::refreshHover(const QPoint &globalPointer)
{
    const bool hovered = isVisible() && rect().contains(mapFromGlobal(globalPointer));
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Forgotten on arrival as well as on leaving; the next mouse move finds the part under the
    // pointer.
    m_hoveredPart = Part::none;
    updateHandles();
}

int BlockItem::heightForWidth(int width) const
{
    // The view gets what the handle column leaves: a row 600 wide asks it for the height at 552,
    // and a row of 48 or less asks at 1.
    return m_view->heightForWidth(std::max(1, width - handleWidth));
}

QRect BlockItem::dragRect() const
{
    // Centred on the view's first line, not on the row, so the handles of a tall block stay at its
    // top. With that middle at y 20 the box is x 28, y 10, 16 wide and 20 high; addRect() is the
    // same box at x 10.
    const int middle = m_view->firstLineMiddle();
    return {handleWidth - rightGap - iconSize, middle - iconSize / 2 - 2, iconSize, iconSize + 4};
}

QRect BlockItem::addRect() const
{
    return dragRect().translated(-iconSize - iconGap, 0);
}

BlockItem::Part BlockItem::partAt(const QPoint &pos) const
{
    // Hidden handles take no hits unless the pointer is over the row, where they count from the
    // first moment of the fade in.
    if (m_handleOpacity <= 0 && !m_hovered)
        return Part::none;
    if (addRect().contains(pos))
        return Part::add;
    if (dragRect().contains(pos))
        return Part::drag;
    return Part::none;
}

void BlockItem::updateHandles()
{
    const qreal target = m_hovered || m_focused || m_dragging ? 1 : 0;
    // A fade already heading for the target is left to run; restarting it would stretch it with
    // each repeated call.
    if (m_handleFade->state() == QAbstractAnimation::Running &&
        m_handleFade->endValue().toReal() == target)
        return;
    if (m_handleOpacity == target && m_handleFade->state() != QAbstractAnimation::Running)
        return;
    m_handleFade->stop();
    // Starts from the opacity reached so far: a fade in turned round at 0.4 goes from 0.4 to 0
    // without a jump.
    m_handleFade->setStartValue(m_handleOpacity);
    m_handleFade->setEndValue(target);
    m_handleFade->start();
}

bool BlockItem::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        switch (partAt(help->pos())) {
        case Part::add:
            QToolTip::showText(help->globalPos(), QStringLiteral("아래에 블록 추가"), this,
                               addRect());
            return true;
        case Part::drag:
            QToolTip::showText(help->globalPos(), QStringLiteral("끌어서 옮기기"), this,
                               dragRect());
            return true;
        case Part::none:
            QToolTip::hideText();
            // Ignored so that Qt offers the tooltip request to the parent widgets, although the
            // event counts as handled here.
            event->ignore();
            return true;
        }
    }
    return QWidget::event(event);
}

void BlockItem::paintEvent(QPaintEvent *)
{
    if (m_handleOpacity <= 0)
        return;
    const AppColors &colors = m_context.theme.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_handleOpacity);
    for (const auto &[part, icon, box] :
         {std::tuple{Part::add, Icon::add, addRect()},
          std::tuple{Part::drag, Icon::dragIndicator, dragRect()}}) {
        if (m_hoveredPart == part) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors.blockHandleHoverBg);
            p.drawRoundedRect(QRectF(box).adjusted(-1, 0, 1, 0), 3, 3);
        }
        paintIcon(p, icon, box, iconSize, colors.blockHandleIcon);
    }
}

void BlockItem::resizeEvent(QResizeEvent *)
{
    m_context.width = std::max(0, width() - handleWidth); // for the view a change of kind makes
    m_view->setGeometry(handleWidth, 0, std::max(0, width() - handleWidth), height());
}

void BlockItem::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    updateHandles();
}

void BlockItem::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_hoveredPart = Part::none;
    updateHandles();
}

void BlockItem::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedPart == Part::drag) {
        const QPoint global = event->globalPosition().toPoint();
        // Measured from the press point, so a shaky click does not start a drag. The move that
        // crosses the distance emits dragStarted and then dragMoved.
        if (!m_dragging && (event->position().toPoint() - m_pressPos).manhattanLength() >=
                               QApplication::startDragDistance()) {
            m_dragging = true;
            emit dragStarted(global);
        }
        if (m_dragging)
            emit dragMoved(global);
        return;
    }
    const Part part = partAt(event->position().toPoint());
    if (part != m_hoveredPart) {
        m_hoveredPart = part;
        setCursor(part == Part::drag  ? Qt::OpenHandCursor
                  : part == Part::add ? Qt::PointingHandCursor
                                      : Qt::ArrowCursor);
        update(0, 0, handleWidth, height());
    }
}

void BlockItem::mousePressEvent(QMouseEvent *event)
{
    // Another button clears the pressed part, so neither a drag nor an add can start from it.
    m_pressedPart =
        event->button() == Qt::LeftButton ? partAt(event->position().toPoint()) : Part::none;
    m_pressPos = event->position().toPoint();
    if (m_pressedPart == Part::drag)
        setCursor(Qt::ClosedHandCursor);
}

void BlockItem::mouseReleaseEvent(QMouseEvent *event)
{
    const Part pressed = std::exchange(m_pressedPart, Part::none);
    if (event->button() != Qt::LeftButton)
        return;
    if (pressed == Part::drag) {
        setCursor(Qt::OpenHandCursor);
        // The flag is cleared before the signal, and nothing touches the row after it.
        if (std::exchange(m_dragging, false))
            emit dragFinished(event->globalPosition().toPoint()); // may move or drop this row
        return;
    }
    // The release must still be on the add icon; sliding off it cancels the click.
    if (pressed == Part::add && partAt(event->position().toPoint()) == Part::add)
        emit addBelowClicked();
}
