#include "widgets/editor/block_editor_widget.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/editor/block_editor_row.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor/slash_menu_widget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <unordered_set>

using kivora::BlockType;

namespace {

// How long the rows just outside the view wait after a frame that needed rows in it.
constexpr int marginDelayMs = 30;
// What stays in view above and below a block or a caret scrolled into view, so the user sees
// where it sits.
constexpr int visibleMargin = 24;
// Rows are made up to half a view (at most this much) beyond what is shown, so a scroll of a
// few lines finds them ready, and kept up to twice that before they are dropped.
constexpr int maxRowMargin = 1200;
// Made rows learn their true heights, which moves the rows below them; a few rounds settle it.
constexpr int layoutPasses = 4;

} // namespace

BlockEditorWidget::BlockEditorWidget(ControllerBridge &bridge, const ThemeState &theme,
                                     std::string pageId, QWidget *parent)
    : QWidget(parent), m_bridge(bridge), m_theme(theme), m_pageId(std::move(pageId)),
      m_rowIndex(std::make_unique<RowIndex>())
{
    setObjectName(QStringLiteral("blockEditor"));
    // Holds the keyboard when a deleted first block leaves no field to take it.
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_marginTimer = new QTimer(this);
    m_marginTimer->setSingleShot(true);
    m_marginTimer->setInterval(marginDelayMs);
    connect(m_marginTimer, &QTimer::timeout, this, &BlockEditorWidget::makeMarginRows);
    connect(&bridge, &ControllerBridge::changed, this,
            qOverload<const kivora::WorkspaceChanges &>(&BlockEditorWidget::sync));
    // An undone or redone step shows where it was made: its block has the caret, in view.
    connect(&bridge, &ControllerBridge::stepShown, this,
            [this](const kivora::WorkspaceEdit::Where &where) {
                if (where.blockId && indexOf(*where.blockId) >= 0)
                    focusBlock(*where.blockId);
            });
    sync();
}

BlockEditorWidget::~BlockEditorWidget()
{
    _removeSlashMenu();
    removePasteOffer();
    // The rows' fields go before the documents they show.
    for (Row &row : m_rows)
        delete row.item;
}

// --- re-sync

void BlockEditorWidget::sync(const kivora::WorkspaceChanges &changes)
{
    if (changes.blockListChanged(m_pageId)) {
        // Every block write is named: the other kept rows are as they were read.
        std::vector<bool> stale(m_rows.size(), changes.has(kivora::WorkspaceChanges::store));
        for (const std::string &id : changes.blockIds)
            if (const std::optional<std::size_t> place = m_rowIndex->find(id))
                stale[*place] = true;
        syncList(std::move(stale));
        return;
    }
    if (!changes.has(kivora::WorkspaceChanges::blocks))
        return;
    bool refreshed = false;
    for (const std::string &id : changes.blockIds) {
        const std::optional<std::size_t> place = m_rowIndex->find(id);
        if (!place)
            continue;
        if (!refreshRow(m_rows[*place])) {
            sync();
            return;
        }
        refreshed = true;
    }
    if (refreshed)
        relayout();
}

bool BlockEditorWidget::refreshRow(Row &row)
{
    const kivora::RawBlock *raw = m_bridge.provider().store().blocks.find(row.id);
    if (!raw)
        return false;
    if (row.revision == raw->revision())
        return true;
    kivora::BlockModel block;
    try {
        block = raw->record();
    } catch (const std::exception &) {
        return false;
    }
    if (row.block.type != block.type) {
        row.heightWidth = -1;
        if (QTextDocument *document = documentOf(row.id))
            prepareBlockDocument(*document, block.type);
    }
    // Typing keeps the row's version, so a new version was made elsewhere (an undo, a redo):
    // the text the block's field edits follows it, unless it is that text already.
    if (QTextDocument *document = documentOf(row.id);
        document && documentText(*document) != toQString(block.text)) {
        if (row.item && row.item->field())
            row.item->field()->replaceText(block.text);
        else
            replaceDocumentText(*document, std::string_view(block.text));
    }
    if (row.item)
        row.item->setBlock(block);
    row.revision = raw->revision();
    row.block = std::move(block);
    return true;
}

void BlockEditorWidget::sync()
{
    syncList(std::vector<bool>(m_rows.size(), true));
}

void BlockEditorWidget::syncList(std::vector<bool> stale)
{
    const kivora::WorkspaceProvider &provider = m_bridge.provider();
    const kivora::WorkspaceStore &store = provider.store();
    const kivora::PageRecord *page = store.pages.find(m_pageId);
    static const std::vector<std::string> noIds;
    const std::vector<std::string> &ids = page ? page->blockIds : noIds;

    // Which kept row each listed block takes, looked up before any row moves. A list changes
    // by a block or a few at a time, so the old rows are walked alongside it: nearly every id
    // is the one of the row expected next, and only the others are looked up in the index.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    constexpr std::size_t repeated = none - 1; // an id listed twice is shown once
    std::vector<std::size_t> source(ids.size(), none);
    std::vector<bool> taken(m_rows.size(), false);
    std::unordered_set<std::string_view> unshown; // listed ids without a row, seen so far
    std::size_t expected = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::optional<std::size_t> kept;
        if (expected < m_rows.size() && m_rows[expected].id == ids[i])
            kept = expected;
        else
            kept = m_rowIndex->find(ids[i]);
        if (kept && !taken[*kept]) {
            source[i] = *kept;
            taken[*kept] = true;
            expected = *kept + 1;
        } else if (kept || !unshown.insert(ids[i]).second) {
            source[i] = repeated;
        }
    }

    // Built in the buffer of the previous sync: fresh memory for ten thousand rows costs more
    // in page faults than the whole walk.
    std::vector<Row> rows = std::move(m_spareRows);
    rows.clear();
    rows.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (source[i] == repeated)
            continue;
        if (source[i] != none) {
            Row &kept = m_rows[source[i]];
            if (stale[source[i]] && !refreshRow(kept)) {
                taken[source[i]] = false; // its row goes with its block
                continue;
            }
            rows.push_back(std::move(kept));
            rows.back().pageIndex = i;
            continue;
        }
        const kivora::RawBlock *raw = store.blocks.find(ids[i]);
        if (!raw)
            continue;
        Row row;
        try {
            row.block = raw->record();
        } catch (const std::exception &) {
            continue;
        }
        row.id = ids[i];
        row.revision = raw->revision();
        row.pageIndex = i;
        rows.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!taken[i])
            dropItem(m_rows[i]);
    std::swap(m_rows, rows);
    m_spareRows = std::move(rows);
    m_guessWidth = -1;
    std::vector<std::string_view> rowIds;
    rowIds.reserve(m_rows.size());
    for (const Row &row : m_rows)
        rowIds.emplace_back(row.id);
    m_rowIndex->rebuild(std::move(rowIds));

    // Documents of blocks that no longer exist have nothing left to edit.
    for (auto it = m_documents.begin(); it != m_documents.end();) {
        if (store.blocks.find(it->first)) {
            ++it;
            continue;
        }
        it->second->deleteLater(); // after any row still showing it
        it = m_documents.erase(it);
    }
    if (m_slashMenuBlockId && indexOf(*m_slashMenuBlockId) < 0)
        _removeSlashMenu();
    if (m_focusedId && indexOf(*m_focusedId) < 0)
        m_focusedId.reset();
    relayout();
}

QTextDocument *BlockEditorWidget::documentOf(const std::string &blockId) const
{
    auto it = m_documents.find(blockId);
    return it == m_documents.end() ? nullptr : it->second;
}

QTextDocument *BlockEditorWidget::documentFor(Row &row)
{
    if (QTextDocument *document = documentOf(row.id))
        return document;
    auto *document = new QTextDocument(this);
    // No layout until a field gives the document its width: an empty page size lays out nothing.
    document->setPageSize(QSizeF(0, 0));
    std::string &text = row.block.text;
    if (const std::size_t estimated = shownTextBytes(text.size()); estimated < text.size()) {
        // The document keeps the text itself for the part it does not show: a second copy of
        // megabytes would cost as much as reading them. The row keeps the start its height is
        // guessed from.
        std::string start = text.substr(0, estimated);
        replaceDocumentText(*document, std::move(text));
        text = std::move(start);
    } else {
        replaceDocumentText(*document, std::string_view(text));
    }
    prepareBlockDocument(*document, row.block.type);
    m_documents.emplace(row.id, document);
    return document;
}

int BlockEditorWidget::indexOf(const std::string &blockId) const
{
    const std::optional<std::size_t> place = m_rowIndex->find(blockId);
    return place ? int(*place) : -1;
}

int BlockEditorWidget::blockCount() const
{
    return int(m_rows.size());
}

const std::string &BlockEditorWidget::blockIdAt(int index) const
{
    return m_rows.at(std::size_t(index)).id;
}

BlockItem *BlockEditorWidget::itemAt(int index) const
{
    return m_rows.at(std::size_t(index)).item;
}

SlashMenuWidget *BlockEditorWidget::slashMenu() const
{
    return m_slashMenu;
}

int BlockEditorWidget::madeRowCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const Row &row) { return row.item != nullptr; }));
}

QRect BlockEditorWidget::rowRect(int index) const
{
    const auto i = std::size_t(index);
    return {0, m_tops.at(i), width(), m_tops.at(i + 1) - m_tops.at(i)};
}

// --- rows

BlockItem *BlockEditorWidget::makeItem(Row &row)
{
    const std::string id = row.id;
    BlockActions actions;
    actions.focus = [this, id] { setFocusedBlockId(id); };
    actions.textChanged = [this, id](const kivora::TextSplice &change) {
        _handleBlockKeyEvent(id, change);
    };
    actions.enter = [this, id] { _handleEnterKey(id); };
    actions.backspaceOnEmpty = [this, id] { _handleBackspaceOnEmpty(id); };
    actions.leave = [this, id](int direction) { return moveFocus(id, direction); };
    actions.move = [this, id](int direction) { moveBlock(id, direction); };
    actions.caretMoved = [this](BlockTextField *field) { followCaret(field); };
    actions.pasted = [this, id](std::size_t position, const QString &text) {
        offerMarkdown(id, position, text);
    };
    QTextDocument *document = row.block.type == BlockType::divider ? nullptr : documentFor(row);
    const BlockViewContext context{m_theme, m_bridge.provider(), m_bridge.clipboard(),
                                   std::max(0, width() - BlockItem::handleWidth)};
    auto *item = new BlockItem(context, row.block, document, std::move(actions), this);
    item->setFocusedBlock(m_focusedId == id);
    connect(item, &BlockItem::heightChanged, this, [this, item] {
        for (Row &each : m_rows)
            if (each.item == item)
                each.heightWidth = -1;
        relayout();
    });
    connect(item, &BlockItem::addBelowClicked, this, [this, id] { addBlockBelow(id); });
    connect(item, &BlockItem::dragStarted, this, [this, item] { dragStarted(item); });
    connect(item, &BlockItem::dragMoved, this, &BlockEditorWidget::dragMoved);
    connect(item, &BlockItem::dragFinished, this, &BlockEditorWidget::dragFinished);
    row.item = item;
    row.heightWidth = -1;
    return item;
}

void BlockEditorWidget::dropItem(Row &row)
{
    if (!row.item)
        return;
    // Later: the row may be inside one of its own handlers.
    row.item->hide();
    row.item->deleteLater();
    row.item = nullptr;
}

// --- layout

int BlockEditorWidget::heightForWidth(int width) const
{
    if (width == m_layoutWidth)
        return m_tops.empty() ? 0 : m_tops.back();
    if (width != m_guessWidth) {
        m_guessWidth = width;
        m_guessHeight = 0;
        // Guessed for every row: measuring a made row would re-wrap the text it shows.
        for (const Row &row : m_rows)
            m_guessHeight += estimatedBlockHeight(row.block.type, row.block.text,
                                                  width - BlockItem::handleWidth);
    }
    return m_guessHeight;
}

QSize BlockEditorWidget::sizeHint() const
{
    // The width the list has once laid out: a layout asks for the height at the hint's width,
    // and any other width means guessing the height of every row (a few milliseconds on a page
    // of ten thousand blocks, on every change of the list).
    return {m_layoutWidth > 0 ? m_layoutWidth : 400, m_tops.empty() ? 0 : m_tops.back()};
}

void BlockEditorWidget::resizeEvent(QResizeEvent *)
{
    relayout();
}

void BlockEditorWidget::showEvent(QShowEvent *)
{
    findScrollArea();
    relayout();
}

void BlockEditorWidget::findScrollArea()
{
    QScrollArea *found = nullptr;
    for (QWidget *w = parentWidget(); w && !found; w = w->parentWidget())
        found = qobject_cast<QScrollArea *>(w);
    if (found == m_scrollArea)
        return;
    if (m_scrollArea) {
        m_scrollArea->verticalScrollBar()->disconnect(this);
        m_scrollArea->viewport()->removeEventFilter(this);
    }
    m_scrollArea = found;
    if (!found)
        return;
    connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &BlockEditorWidget::relayout);
    found->viewport()->installEventFilter(this);
}

bool BlockEditorWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        relayout();
    // Watched on the whole application while a row is dragged.
    if (m_dragFrom >= 0 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        endDrag();
        return true;
    }
    return false;
}

std::pair<int, int> BlockEditorWidget::visibleSpan() const
{
    if (!m_scrollArea)
        return {0, std::numeric_limits<int>::max() / 2};
    const QWidget *viewport = m_scrollArea->viewport();
    const int top = -mapTo(viewport, QPoint(0, 0)).y();
    return {top, top + viewport->height()};
}

void BlockEditorWidget::relayout()
{
    if (m_placing)
        return;
    int shift = 0;
    bool rowsMoved = false;
    {
        const QScopedValueRollback placing(m_placing, true);
        const int width = this->width();
        const int viewWidth = width - BlockItem::handleWidth;
        m_layoutWidth = width;

        // The row at the top of the view stays where it is while rows above it learn their
        // heights.
        const int viewTop = visibleSpan().first;
        int anchor = -1;
        int anchorTop = 0;
        if (m_scrollArea && !m_tops.empty() && viewTop > 0) {
            anchor =
                int(std::upper_bound(m_tops.begin(), m_tops.end() - 1, viewTop) - m_tops.begin()) -
                1;
            anchorTop = m_tops[std::size_t(std::max(anchor, 0))];
        }

        const int oldHeight = m_tops.empty() ? -1 : m_tops.back();
        for (int pass = 0; pass < layoutPasses; ++pass) {
            for (Row &row : m_rows) {
                if (row.heightWidth == width)
                    continue;
                row.height = row.item
                                 ? row.item->heightForWidth(width)
                                 : estimatedBlockHeight(row.block.type, row.block.text, viewWidth);
                row.heightWidth = width;
            }
            m_tops.resize(m_rows.size() + 1);
            m_tops[0] = 0;
            for (std::size_t i = 0; i < m_rows.size(); ++i)
                m_tops[i + 1] = m_tops[i] + m_rows[i].height;
            if (!isVisible() || !makeVisibleRows())
                break;
        }
        rowsMoved = placeRows();
        if (m_tops.back() != oldHeight)
            updateGeometry();
        if (anchor >= 0)
            shift = m_tops[std::size_t(anchor)] - anchorTop;
    }
    placePasteOffer();
    // Outside the guard: the view's move comes back here and makes the rows it uncovers.
    if (shift != 0)
        m_scrollArea->verticalScrollBar()->setValue(m_scrollArea->verticalScrollBar()->value() +
                                                    shift);
    else if (rowsMoved || visibleSpan().first != m_hoverViewTop)
        refreshHover();
}

// Makes the rows in and near the view and drops those far from it. True when a row was made,
// whose true height may differ from its estimate.
bool BlockEditorWidget::makeVisibleRows()
{
    const auto [viewTop, viewBottom] = visibleSpan();
    const int margin = std::min(viewBottom - viewTop, maxRowMargin);
    const auto rowAt = [this](int y) {
        return int(std::upper_bound(m_tops.begin(), m_tops.end() - 1, y) - m_tops.begin()) - 1;
    };
    const int shownFirst = std::max(0, rowAt(viewTop));
    const int shownLast = std::min(int(m_rows.size()) - 1, rowAt(viewBottom));
    const int first = std::max(0, rowAt(viewTop - margin / 2));
    const int last = std::min(int(m_rows.size()) - 1, rowAt(viewBottom + margin / 2));
    const int keepFirst = rowAt(viewTop - 2 * margin);
    const int keepLast = rowAt(viewBottom + 2 * margin);

    QWidget *focus = focusWidget();
    bool made = false;
    bool marginWaits = false;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        Row &row = m_rows[std::size_t(i)];
        if (i >= first && i <= last) {
            if (row.item)
                continue;
            // The rows just outside the view wait a moment, so the frame showing the rows in
            // it is not held up by them.
            if (m_makeMargin || (i >= shownFirst && i <= shownLast)) {
                makeItem(row);
                made = true;
            } else {
                marginWaits = true;
            }
        } else if (row.item && (i < keepFirst || i > keepLast) && row.id != m_focusedId &&
                   row.id != m_slashMenuBlockId && !(focus && row.item->isAncestorOf(focus))) {
            dropItem(row);
        }
    }
    if (marginWaits && !m_marginTimer->isActive())
        m_marginTimer->start();
    return made;
}

void BlockEditorWidget::makeMarginRows()
{
    const QScopedValueRollback margin(m_makeMargin, true);
    relayout();
}

bool BlockEditorWidget::placeRows()
{
    const int width = this->width();
    bool moved = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        BlockItem *item = m_rows[i].item;
        if (!item)
            continue;
        const QRect box(0, m_tops[i], width, m_rows[i].height);
        if (item->geometry() != box) {
            item->setGeometry(box);
            moved = true;
        }
        if (item->isHidden()) {
            item->show();
            moved = true;
        }
    }
    return moved;
}

void BlockEditorWidget::refreshHover()
{
    m_hoverViewTop = visibleSpan().first;
    const QPoint pointer = QCursor::pos();
    for (const Row &row : m_rows)
        if (row.item)
            row.item->refreshHover(pointer);
}

void BlockEditorWidget::ensureVisible(int top, int bottom)
{
    if (!m_scrollArea || !m_scrollArea->widget())
        return;
    // The list may just have grown: the scroll area learns its new height from the layouts
    // between it and the list, each of which asks the next one up only when it has run.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
        if (w == m_scrollArea)
            break;
    }
    const QPoint at = mapTo(m_scrollArea->widget(), QPoint(0, (top + bottom) / 2));
    m_scrollArea->ensureVisible(at.x(), at.y(), 0, (bottom - top) / 2 + visibleMargin);
}

void BlockEditorWidget::followCaret(BlockTextField *field)
{
    if (!field || !m_scrollArea || !m_scrollArea->widget() || !field->hasFocus())
        return;
    const QRect caret = field->cursorRect();
    const QPoint at = field->mapTo(m_scrollArea->widget(), caret.center());
    m_scrollArea->ensureVisible(at.x(), at.y(), 0, caret.height() / 2 + visibleMargin);
}

// --- focus

void BlockEditorWidget::setFocusedBlockId(std::optional<std::string> blockId)
{
    if (blockId == m_focusedId)
        return;
    for (Row &row : m_rows)
        if (row.item && (row.id == m_focusedId || row.id == blockId))
            row.item->setFocusedBlock(row.id == blockId);
    m_focusedId = std::move(blockId);
}

void BlockEditorWidget::focusBlock(const std::string &blockId, bool atStart)
{
    const int index = indexOf(blockId);
    if (index < 0)
        return;
    setFocusedBlockId(blockId);
    const auto i = std::size_t(index);
    ensureVisible(m_tops[i], m_tops[i + 1]);
    Row &row = m_rows[i];
    if (!row.item) {
        makeItem(row);
        relayout();
    }
    BlockTextField *field = row.item->field();
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = field->textCursor();
    cursor.movePosition(atStart ? QTextCursor::Start : QTextCursor::End);
    field->setTextCursor(cursor);
}

bool BlockEditorWidget::moveFocus(const std::string &blockId, int direction)
{
    for (int i = indexOf(blockId) + direction; i >= 0 && i < int(m_rows.size()); i += direction)
        if (m_rows[std::size_t(i)].block.type != BlockType::divider) {
            focusBlock(m_rows[std::size_t(i)].id, direction > 0);
            return true;
        }
    return false;
}
