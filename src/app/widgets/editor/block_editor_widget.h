#pragma once

#include "text/text_splice.h"

#include <QPointer>
#include <QTextCursor>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class BlockItem;
class BlockTextField;
class MarkdownPasteOffer;
class ControllerBridge;
class QScrollArea;
class QTextDocument;
class QTimer;
class SlashMenuWidget;
class ThemeState;

namespace kivora {
enum class BlockType;
struct WorkspaceChanges;
} // namespace kivora

// The blocks of one page as an editable, reorderable list, as tall as its rows. Each block has
// a document (its text, undo history and composition) kept for as long as the editor lives, so
// re-syncs never disturb typing. Rows are made only around the part of the list the enclosing
// scroll area shows, so a page of ten thousand blocks opens as fast as a short one; rows not
// made yet count with an estimated height until they are.
class BlockEditorWidget final : public QWidget {
    Q_OBJECT
public:
    BlockEditorWidget(ControllerBridge &bridge, const ThemeState &theme, std::string pageId,
                      QWidget *parent = nullptr);
    ~BlockEditorWidget() override;

    const std::string &pageId() const { return m_pageId; }
    // Re-reads the page's blocks: rows kept by block id, made, dropped and moved as needed.
    void sync();
    // Re-reads what `changes` touched: the whole list when the page's list changed, else only
    // the rows of the blocks named.
    void sync(const kivora::WorkspaceChanges &changes);

    int blockCount() const;
    const std::string &blockIdAt(int index) const;
    // The row of the block at `index`, or null while it is not made.
    BlockItem *itemAt(int index) const;
    int madeRowCount() const;
    QRect rowRect(int index) const;
    // The document of a block, once the editor has shown it.
    QTextDocument *documentOf(const std::string &blockId) const;
    const std::optional<std::string> &focusedBlockId() const { return m_focusedId; }
    const std::optional<std::string> &slashMenuBlockId() const { return m_slashMenuBlockId; }
    SlashMenuWidget *slashMenu() const;
    // The choice offered under Markdown just pasted into a block, while it is shown.
    MarkdownPasteOffer *pasteOffer() const;

    // Gives the block's field the keyboard, with the caret at the end of its text (or its start
    // when `atStart`), scrolling it into view.
    void focusBlock(const std::string &blockId, bool atStart = false);
    // A new text block at the end of the page, with the caret in it, as Enter makes one: what
    // is typed next goes into it.
    void addBlockAtEnd();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row; // one per shown block, in the page's order
    class RowIndex;

    // Walks the page's list again. `stale[i]`: row i's block may have been written since it was
    // read; the other kept rows are not read again.
    void syncList(std::vector<bool> stale);
    QTextDocument *documentFor(Row &row);
    BlockItem *makeItem(Row &row);
    void dropItem(Row &row);
    int indexOf(const std::string &blockId) const;
    // Re-reads one row's block; false when it is gone or unreadable and the list must be walked.
    bool refreshRow(Row &row);

    // Heights, positions and which rows are made, for the current width and scroll position.
    void relayout();
    // True when a row was moved, resized or shown.
    bool placeRows();
    bool makeVisibleRows();
    void makeMarginRows();
    std::pair<int, int> visibleSpan() const;
    void findScrollArea();
    // The rows ask again whether the pointer is over them, once rows moved under it (a
    // scroll, a row above that grew, a drop).
    void refreshHover();
    void ensureVisible(int top, int bottom);
    void followCaret(BlockTextField *field);

    // The rows' actions.
    void _handleBlockKeyEvent(const std::string &blockId, const kivora::TextSplice &change);
    void _handleEnterKey(const std::string &blockId);
    void _handleBackspaceOnEmpty(const std::string &blockId);
    void addBlockBelow(const std::string &blockId);
    void setFocusedBlockId(std::optional<std::string> blockId);
    bool moveFocus(const std::string &blockId, int direction);
    void moveBlock(const std::string &blockId, int direction);

    // Text pasted into a block: when it reads as Markdown, the choice to make it blocks.
    void offerMarkdown(const std::string &blockId, std::size_t position, const QString &text);
    void convertPastedMarkdown();
    void removePasteOffer();
    // Under the end of the pasted text, wherever the rows have moved it.
    void placePasteOffer();

    void _showSlashMenu(const std::string &blockId);
    void _removeSlashMenu();
    void applySlashChoice(kivora::BlockType type);

    // Dragging a row by its handle.
    void dragStarted(BlockItem *item);
    void dragMoved(const QPoint &globalPos);
    void dragFinished(const QPoint &globalPos);
    void scrollWhileDragging();
    // Where a drop moves the row; anywhere else it cancels the drag.
    bool inDropZone(const QPoint &globalPos) const;
    int dropPositionAt(int y) const;
    // Ends a drag without moving anything (Escape), or before the drop's move.
    void endDrag();
    // Moves the row at `from` so it lands before the row now at `drop` (the row count: last).
    void moveRow(int from, int drop);

    // Runs a controller operation; a failure is shown, and the page is left as it was.
    template <typename Operation> bool perform(Operation &&operation);

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    std::string m_pageId;

    std::vector<Row> m_rows;
    std::unique_ptr<RowIndex> m_rowIndex; // block id -> place in m_rows
    std::vector<Row> m_spareRows;         // the previous sync's buffer, reused by the next
    std::vector<int> m_tops; // m_rows.size() + 1 entries; the last is the list's height
    int m_layoutWidth = -1;
    mutable int m_guessWidth = -1;
    mutable int m_guessHeight = 0;
    std::unordered_map<std::string, QTextDocument *> m_documents;
    std::optional<std::string> m_focusedId;

    QPointer<QScrollArea> m_scrollArea;
    bool m_placing = false;
    int m_hoverViewTop = 0;    // the view's top when the rows last asked where the pointer is
    bool m_makeMargin = false; // the rows just outside the view are made now too
    QTimer *m_marginTimer = nullptr;

    struct Paste {
        std::string blockId;
        std::size_t position = 0; // UTF-16 units of the text as written
        std::string text;
        QTextCursor end; // follows the document's edits
    };
    std::optional<Paste> m_paste;
    QPointer<MarkdownPasteOffer> m_pasteOffer;

    std::optional<std::string> m_slashMenuBlockId;
    QPointer<SlashMenuWidget> m_slashMenu;

    int m_dragFrom = -1;
    QWidget *m_dropLine = nullptr;
    QWidget *m_dragGhost = nullptr;
    QPoint m_dragPointer; // global
    QTimer *m_dragScroll = nullptr;
};
