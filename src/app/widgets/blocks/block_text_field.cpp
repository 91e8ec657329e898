#include "widgets/blocks/block_text_field.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <cmath>

BlockTextField::BlockTextField(QTextDocument *document, const QFont &font, int wrapWidth,
                               BlockActions actions, bool handlesKeys, QWidget *parent)
    : QTextEdit(parent), m_actions(std::move(actions)), m_handlesKeys(handlesKeys)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // QTextEdit lays the whole document out again on every resize, even one that keeps the width,
    // and every layout shapes the text anew: with colour emoji in it, Qt 6.4 decodes each emoji's
    // picture again each time. The text wraps at a width of the field's own instead, changed
    // only by textHeight(), so a block's text is laid out once when its row is made.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(wrapWidth > 0 ? wrapWidth : viewport()->width());
    setTabChangesFocus(handlesKeys);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFont(font);
    setDocument(document);
    m_reportedText = document->toPlainText();

    connect(this, &QTextEdit::textChanged, this, &BlockTextField::reportText);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus() && m_actions.caretMoved)
            m_actions.caretMoved(this);
    });
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                // A measurement for another width than the field's is no change of the field.
                if (this->document()->textWidth() != width())
                    return;
                const int height = int(std::ceil(size.height()));
                if (height == m_lastHeight)
                    return;
                m_lastHeight = height;
                emit textHeightChanged();
            });
}

int BlockTextField::textHeight(int width)
{
    if (lineWrapColumnOrWidth() != width)
        setLineWrapColumnOrWidth(width);
    return int(std::ceil(document()->size().height()));
}

void BlockTextField::resizeEvent(QResizeEvent *)
{
    // The layout keeps its width (see the constructor); only the scroll ranges follow the new
    // size, so the text is never left scrolled once the field has grown to hold it.
    const QSizeF size = document()->size();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.width())) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(size.height())) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void BlockTextField::commitComposition()
{
    if (m_preedit.isEmpty())
        return;
    // A real input method hands over the syllable through an input method event at once.
    QGuiApplication::inputMethod()->commit();
    if (m_preedit.isEmpty())
        return;
    // None did: take the composition as written and tell the input method it is over.
    QInputMethodEvent commit;
    commit.setCommitString(m_preedit);
    inputMethodEvent(&commit);
    QGuiApplication::inputMethod()->reset();
}

void BlockTextField::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool upOrDown = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    const int direction = event->key() == Qt::Key_Up ? -1 : 1;
    // Each branch that hands the key to the editor returns at once: the editor may drop this
    // field's row in its action.
    if (upOrDown && modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && m_actions.move) {
        event->accept();
        m_actions.move(direction);
        return;
    }
    if (m_handlesKeys) {
        // Only the main keyboard's Enter; the keypad's is Qt::Key_Enter and types a line break.
        if (event->key() == Qt::Key_Return && !(modifiers & Qt::ShiftModifier)) {
            event->accept();
            commitComposition();
            if (m_actions.enter)
                m_actions.enter();
            return;
        }
        if (event->key() == Qt::Key_Backspace && !isComposing() && document()->isEmpty()) {
            event->accept();
            if (m_actions.backspaceOnEmpty)
                m_actions.backspaceOnEmpty();
            return;
        }
    }
    if (upOrDown && modifiers == Qt::NoModifier && !isComposing() &&
        (direction < 0 ? caretOnFirstLine() : caretOnLastLine()) && leaveFor(direction)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void BlockTextField::inputMethodEvent(QInputMethodEvent *event)
{
    QTextEdit::inputMethodEvent(event);
    m_preedit = event->preeditString();
}

void BlockTextField::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (m_actions.focus)
        m_actions.focus();
}

bool BlockTextField::leaveFor(int direction)
{
    return m_actions.leave && m_actions.leave(direction);
}

// Tab and Shift+Tab go through the blocks in the page's order, which the order the rows were made
// in need not be; past the first or last block they leave the list as usual.
bool BlockTextField::focusNextPrevChild(bool next)
{
    if (!tabChangesFocus())
        return QTextEdit::focusNextPrevChild(next);
    if (!next && m_previousStop) {
        m_previousStop->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return leaveFor(next ? 1 : -1) || QTextEdit::focusNextPrevChild(next);
}

void BlockTextField::reportText()
{
    QString text = toPlainText();
    if (text == m_reportedText)
        return; // a layout-only change, such as a composition being drawn
    m_reportedText = std::move(text);
    if (m_actions.textChanged)
        m_actions.textChanged(m_reportedText);
}

bool BlockTextField::caretOnFirstLine() const
{
    QTextCursor probe = textCursor();
    return !probe.movePosition(QTextCursor::Up);
}

bool BlockTextField::caretOnLastLine() const
{
    QTextCursor probe = textCursor();
    return !probe.movePosition(QTextCursor::Down);
}
