#include "widgets/editor/block_editor_widget.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "widgets/common/guarded.h"
#include "utils/text.h"
#include "widgets/editor/block_editor_row.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor/slash_menu_widget.h"

#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

// What the rows ask of the editor: Enter, Backspace, adding, moving, the slash menu and
// dragging a row by its handle. The list itself (re-sync, layout, focus) is in
// block_editor_widget.cpp.

using kivora::BlockType;

namespace {

constexpr int dropLineHeight = 2;
constexpr int dragScrollZone = 48; // from the view's edge, where a drag scrolls the list
constexpr int dragScrollIntervalMs = 16;
constexpr qreal dragGhostOpacity = 0.6;

// A row's picture following the pointer while the row is dragged.
class DragGhost final : public QWidget {
public:
    DragGhost(QPixmap picture, QWidget *parent) : QWidget(parent), m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(m_picture.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(dragGhostOpacity);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

// The line where a dragged row will land.
class DropLine final : public QWidget {
public:
    DropLine(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("blockDropLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_theme.colors().dropIndicator);
    }

private:
    const ThemeState &m_theme;
};

} // namespace

// --- the rows' actions

template <typename Operation> bool BlockEditorWidget::perform(Operation &&operation)
{
    return guarded(this, m_theme, operation, QStringLiteral("편집 실패"));
}

void BlockEditorWidget::_handleBlockKeyEvent(const std::string &blockId,
                                             const kivora::TextSplice &change)
{
    // The slash menu cares only for a text of "/" or none: read only a document that small.
    const QTextDocument *typedIn = documentOf(blockId);
    const bool small = typedIn && hiddenTextLength(*typedIn) == 0 && typedIn->characterCount() <= 2;
    const QString text = small ? typedIn->toPlainText() : QStringLiteral("…");
    // The text offered for conversion is no longer what the block holds.
    if (m_paste && m_paste->blockId == blockId)
        removePasteOffer();
    if (text == QLatin1String("/")) {
        // On the next turn: the field is still inside its key handling, which would show its
        // caret again after the menu took the keyboard. Typed on by then, it opens no menu.
        QMetaObject::invokeMethod(
            this,
            [this, blockId] {
                const QTextDocument *document = documentOf(blockId);
                if (document && document->toPlainText() == QLatin1String("/"))
                    _showSlashMenu(blockId);
            },
            Qt::QueuedConnection);
    } else if (m_slashMenu && text.isEmpty()) {
        _removeSlashMenu();
    }
    if (!perform([&] { m_bridge.provider().updateBlockText(blockId, change); }))
        return;
    // The stored block is now what the field shows: the row takes its version without reading
    // back a text that may be megabytes.
    const kivora::RawBlock *stored = m_bridge.provider().store().blocks.find(blockId);
    if (const int row = indexOf(blockId); stored && row >= 0)
        m_rows[std::size_t(row)].revision = stored->revision();
}

void BlockEditorWidget::_handleEnterKey(const std::string &blockId)
{
    _removeSlashMenu();
    addBlockBelow(blockId);
}

void BlockEditorWidget::addBlockBelow(const std::string &blockId)
{
    std::string created;
    if (!perform([&] { created = m_bridge.provider().createBlock(m_pageId, blockId).id; }))
        return;
    // The editor learns of the block before it gives it the caret.
    m_bridge.flush();
    focusBlock(created);
}

void BlockEditorWidget::addBlockAtEnd()
{
    std::string created;
    if (!perform([&] { created = m_bridge.provider().createBlock(m_pageId).id; }))
        return;
    m_bridge.flush();
    focusBlock(created);
}

void BlockEditorWidget::_handleBackspaceOnEmpty(const std::string &blockId)
{
    // The last block of a page stays.
    if (m_rows.size() <= 1)
        return;
    const int index = indexOf(blockId);
    if (index < 0)
        return;
    const std::optional<std::string> above =
        index > 0 ? std::optional(m_rows[std::size_t(index) - 1].id) : std::nullopt;
    if (!perform([&] { m_bridge.provider().deleteBlock(blockId); }))
        return;
    // The keyboard moves before the row goes; hiding the focused field would hand it to
    // whichever field comes next.
    if (above) {
        focusBlock(*above);
    } else {
        setFocusedBlockId(std::nullopt);
        setFocus(Qt::OtherFocusReason);
    }
    m_bridge.flush();
}

void BlockEditorWidget::moveBlock(const std::string &blockId, int direction)
{
    const int index = indexOf(blockId);
    if (index < 0)
        return;
    moveRow(index, direction < 0 ? index - 1 : index + 2);
}

void BlockEditorWidget::moveRow(int from, int drop)
{
    const kivora::PageRecord *page = m_bridge.provider().store().pages.find(m_pageId);
    const int count = int(m_rows.size());
    if (!page || from < 0 || from >= count || drop < 0 || drop > count || drop == from ||
        drop == from + 1)
        return;
    // Positions in the page's own list, which may hold ids without a stored block.
    const std::size_t fromPage = m_rows[std::size_t(from)].pageIndex;
    const std::size_t dropPage =
        drop < count ? m_rows[std::size_t(drop)].pageIndex : page->blockIds.size();
    const std::size_t to = fromPage < dropPage ? dropPage - 1 : dropPage;
    if (perform([&] { m_bridge.provider().reorderBlocks(m_pageId, fromPage, to); }))
        m_bridge.flush();
}

// --- slash menu

void BlockEditorWidget::_showSlashMenu(const std::string &blockId)
{
    _removeSlashMenu();
    m_slashMenuBlockId = blockId;
    m_slashMenu = new SlashMenuWidget(
        m_theme, window(),
        [this] {
            // Back to the block the menu was opened from; its "/" stays.
            const std::optional<std::string> blockId = m_slashMenuBlockId;
            _removeSlashMenu();
            if (blockId)
                focusBlock(*blockId);
        },
        [this](BlockType type) { applySlashChoice(type); });
}

void BlockEditorWidget::_removeSlashMenu()
{
    if (m_slashMenu) {
        m_slashMenu->hide();
        m_slashMenu->deleteLater(); // it may be inside its own handler
    }
    m_slashMenu = nullptr;
    m_slashMenuBlockId.reset();
}

void BlockEditorWidget::applySlashChoice(BlockType type)
{
    const std::optional<std::string> blockId = m_slashMenuBlockId;
    _removeSlashMenu();
    if (!blockId || !perform([&] { m_bridge.provider().convertBlockType(*blockId, type); }))
        return;
    if (QTextDocument *document = documentOf(*blockId)) {
        replaceDocumentText(*document, QString());
        perform([&] { m_bridge.provider().updateBlockText(*blockId, std::string()); });
    }
    m_bridge.flush();
    focusBlock(*blockId);
}

// --- dragging

void BlockEditorWidget::dragStarted(BlockItem *item)
{
    m_dragFrom = -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].item == item)
            m_dragFrom = int(i);
    if (m_dragFrom < 0)
        return;
    if (!m_dropLine) {
        m_dropLine = new DropLine(m_theme, this);
        m_dragScroll = new QTimer(this);
        m_dragScroll->setInterval(dragScrollIntervalMs);
        connect(m_dragScroll, &QTimer::timeout, this, &BlockEditorWidget::scrollWhileDragging);
    }
    delete m_dragGhost;
    m_dragGhost = new DragGhost(item->grab(), this);
    m_dragGhost->move(item->pos());
    m_dragGhost->show();
    m_dropLine->raise();
    // Escape cancels the drag wherever the keyboard is (most often in a block's field).
    qApp->installEventFilter(this);
}

bool BlockEditorWidget::inDropZone(const QPoint &globalPos) const
{
    // The part of the page on screen; over the sidebar or the top bar a drop would land
    // somewhere the user cannot see, so there it cancels.
    const QWidget *zone = m_scrollArea ? m_scrollArea->viewport() : this;
    return zone->rect().contains(zone->mapFromGlobal(globalPos));
}

int BlockEditorWidget::dropPositionAt(int y) const
{
    // Before the first row whose middle is below the pointer.
    int drop = 0;
    while (drop < int(m_rows.size()) &&
           (m_tops[std::size_t(drop)] + m_tops[std::size_t(drop) + 1]) / 2 < y)
        ++drop;
    return drop;
}

void BlockEditorWidget::dragMoved(const QPoint &globalPos)
{
    if (m_dragFrom < 0)
        return;
    const QPoint at = mapFromGlobal(globalPos);
    // No line where a drop would cancel: the user sees that letting go changes nothing.
    if (inDropZone(globalPos)) {
        const int drop = dropPositionAt(at.y());
        m_dropLine->setGeometry(BlockItem::handleWidth,
                                m_tops[std::size_t(drop)] - dropLineHeight / 2,
                                width() - BlockItem::handleWidth, dropLineHeight);
        m_dropLine->show();
        m_dropLine->raise();
    } else {
        m_dropLine->hide();
    }
    if (m_dragGhost)
        m_dragGhost->move(0, at.y() - m_dragGhost->height() / 2);
    m_dragPointer = globalPos;
    if (m_scrollArea && !m_dragScroll->isActive())
        m_dragScroll->start();
}

// While a dragged row is held near the top or bottom of the view, the list scrolls along, the
// faster the nearer the edge.
void BlockEditorWidget::scrollWhileDragging()
{
    if (m_dragFrom < 0 || !m_scrollArea) {
        m_dragScroll->stop();
        return;
    }
    const int y = m_scrollArea->viewport()->mapFromGlobal(m_dragPointer).y();
    const int height = m_scrollArea->viewport()->height();
    int step = 0;
    if (y < dragScrollZone)
        step = -(dragScrollZone - y) / 3 - 1;
    else if (y > height - dragScrollZone)
        step = (y - (height - dragScrollZone)) / 3 + 1;
    if (step == 0)
        return;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    bar->setValue(bar->value() + step);
    dragMoved(m_dragPointer);
}

void BlockEditorWidget::dragFinished(const QPoint &globalPos)
{
    const int from = m_dragFrom;
    endDrag();
    if (from >= 0 && inDropZone(globalPos))
        moveRow(from, dropPositionAt(mapFromGlobal(globalPos).y()));
}

void BlockEditorWidget::endDrag()
{
    qApp->removeEventFilter(this);
    m_dragFrom = -1;
    if (m_dropLine) {
        m_dragScroll->stop();
        m_dropLine->hide();
    }
    delete m_dragGhost;
    m_dragGhost = nullptr;
    // After the release or the key has been delivered: the row that was under the pointer
    // before a move must learn that the pointer is over another one now.
    QTimer::singleShot(0, this, &BlockEditorWidget::refreshHover);
}
