#include "widgets/blocks/block_text_field.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

BlockTextField::BlockTextField(QTextDocument *document, const QFont &font, int wrapWidth,
                               BlockActions actions, bool handlesKeys, QWidget *parent)
    : WrappingTextField(document, font, wrapWidth, parent), m_actions(std::move(actions)),
      m_handlesKeys(handlesKeys)
{
    setRecorded(true);
    setTabChangesFocus(handlesKeys);
    connect(this, &WrappingTextField::textEdited, this, [this](const kivora::TextSplice &change) {
        if (m_actions.textChanged)
            m_actions.textChanged(change);
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus() && m_actions.caretMoved)
            m_actions.caretMoved(this);
    });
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
        (direction < 0 ? caretOnFirstLine() : caretOnLastLine()) &&
        ((direction > 0 && showMoreText()) || leaveFor(direction))) {
        event->accept();
        return;
    }
    WrappingTextField::keyPressEvent(event);
}

void BlockTextField::focusInEvent(QFocusEvent *event)
{
    WrappingTextField::focusInEvent(event);
    if (m_actions.focus)
        m_actions.focus();
}

void BlockTextField::insertFromMimeData(const QMimeData *source)
{
    const int start = textCursor().selectionStart();
    WrappingTextField::insertFromMimeData(source);
    if (!source || !source->hasText() || !m_actions.pasted)
        return;
    // Line breaks as the field writes them, one line feed each.
    QString text = insertableText(source->text());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    if (!text.isEmpty())
        m_actions.pasted(writtenPosition(start), text);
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
        return WrappingTextField::focusNextPrevChild(next);
    if (!next && m_previousStop) {
        m_previousStop->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return leaveFor(next ? 1 : -1) || WrappingTextField::focusNextPrevChild(next);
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
