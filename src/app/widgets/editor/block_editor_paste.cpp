// Markdown pasted into a block: the offer to make it blocks, and the conversion.

#include "widgets/editor/block_editor_widget.h"

#include "controller_bridge.h"
#include "markdown/markdown_reader.h"
#include "providers/workspace_provider.h"
#include "utils/text.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/common/guarded.h"
#include "widgets/editor/block_editor_row.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor/markdown_paste_offer.h"

#include <QApplication>
#include <QScrollArea>
#include <QTextDocument>

#include <algorithm>

namespace {

// Between the pasted text's last line and the choice.
constexpr int offerGap = 4;

} // namespace

MarkdownPasteOffer *BlockEditorWidget::pasteOffer() const
{
    return m_pasteOffer;
}

void BlockEditorWidget::offerMarkdown(const std::string &blockId, std::size_t position,
                                      const QString &text)
{
    removePasteOffer();
    const int index = indexOf(blockId);
    if (index < 0)
        return;
    const Row &row = m_rows[std::size_t(index)];
    // Code keeps every character as typed: there Markdown is just text.
    if (row.block.type == kivora::BlockType::code || !row.item || !row.item->field())
        return;
    std::string utf8 = toStdString(text);
    if (!kivora::looksLikeMarkdown(utf8))
        return;
    BlockTextField *field = row.item->field();
    m_paste = Paste{blockId, position, std::move(utf8), field->textCursor()};
    // Over the window, not inside the list: under the last block the list ends, and would cut
    // the choice off.
    m_pasteOffer = new MarkdownPasteOffer(m_theme, field, window());
    connect(m_pasteOffer, &MarkdownPasteOffer::convertChosen, this,
            &BlockEditorWidget::convertPastedMarkdown);
    connect(m_pasteOffer, &MarkdownPasteOffer::keepChosen, this,
            &BlockEditorWidget::removePasteOffer);
    // The keyboard going anywhere but the field or the choice is an answer too: the text stays.
    connect(qApp, &QApplication::focusChanged, m_pasteOffer, [this](QWidget *, QWidget *now) {
        if (m_pasteOffer && now && now != m_pasteOffer->field() && !m_pasteOffer->isAncestorOf(now))
            removePasteOffer();
    });
    // A long paste ends below the view, where the caret went before the list had grown to
    // hold it: the end of the text and the choice under it come into view.
    const QRect caret = field->cursorRect(m_paste->end);
    const int top = field->viewport()->mapTo(this, caret.topLeft()).y();
    ensureVisible(top, top + caret.height() + offerGap + m_pasteOffer->height());
    placePasteOffer();
}

void BlockEditorWidget::convertPastedMarkdown()
{
    if (!m_paste)
        return;
    const Paste paste = *m_paste;
    removePasteOffer();
    std::vector<std::string> made;
    if (!guarded(
            this, m_theme,
            [&] {
                made = m_bridge.provider().convertPastedMarkdown(paste.blockId, paste.position,
                                                                 paste.text);
            },
            QStringLiteral("편집 실패")))
        return;
    // The rows learn of the blocks before the last of them takes the caret.
    m_bridge.flush();
    focusBlock(made.empty() ? paste.blockId : made.back());
}

void BlockEditorWidget::removePasteOffer()
{
    m_paste.reset();
    if (m_pasteOffer) {
        m_pasteOffer->hide();
        m_pasteOffer->deleteLater(); // it may be inside its own handler
    }
    m_pasteOffer = nullptr;
}

void BlockEditorWidget::placePasteOffer()
{
    if (!m_pasteOffer || !m_paste)
        return;
    QTextEdit *field = m_pasteOffer->field();
    // The row scrolled far enough away to be dropped: the choice goes with it.
    if (!field) {
        removePasteOffer();
        return;
    }
    QWidget *over = m_pasteOffer->parentWidget();
    const QRect caret = field->cursorRect(m_paste->end);
    // Scrolled out of sight, the choice waits hidden until the text comes back.
    const QWidget *view = m_scrollArea ? m_scrollArea->viewport() : static_cast<QWidget *>(this);
    const QPoint inView = field->viewport()->mapTo(view, caret.bottomLeft());
    if (!field->isVisible() || !view->rect().contains(inView)) {
        m_pasteOffer->hide();
        return;
    }
    QPoint at = field->viewport()->mapTo(over, caret.bottomLeft() + QPoint(0, offerGap));
    at.setX(std::clamp(at.x(), 0, std::max(0, over->width() - m_pasteOffer->width())));
    at.setY(std::min(at.y(), std::max(0, over->height() - m_pasteOffer->height())));
    m_pasteOffer->move(at);
    m_pasteOffer->show();
    m_pasteOffer->raise();
}
