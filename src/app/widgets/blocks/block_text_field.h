#pragma once

#include "widgets/common/wrapping_text_field.h"

#include <QString>

#include <cstddef>
#include <functional>

class BlockTextField;
class QTextDocument;

// What a block's text field reports to the editor. An empty action is not called.
struct BlockActions {
    std::function<void()> focus;
    // The user changed the text: the change alone (see WrappingTextField::textEdited).
    std::function<void(const kivora::TextSplice &change)> textChanged;
    std::function<void()> enter;
    std::function<void()> backspaceOnEmpty;
    // The keyboard leaves for the block above (-1) or below (+1): the caret went past the first
    // or last line, or Tab was pressed. False when there is no such block.
    std::function<bool(int direction)> leave;
    // Control+Shift+Up / Down: the block one place up (-1) or down (+1).
    std::function<void(int direction)> move;
    // The caret of this field moved while it has the keyboard; the editor keeps it in view.
    std::function<void(BlockTextField *field)> caretMoved;
    // Text was pasted or dropped in, and reported as typed: `text` as the field put it, at
    // `position` (UTF-16 units) of the text as written.
    std::function<void(std::size_t position, const QString &text)> pasted;
};

// The field every text-bearing block view edits its block in. The text lives in the document
// the editor keeps for the block (its undo history and any composition with it), so the field
// can be dropped and made again without losing either.
class BlockTextField final : public WrappingTextField {
    Q_OBJECT
public:
    // `handlesKeys`: Enter (without Shift) and Backspace in an empty field go to the editor
    // instead of the text.
    BlockTextField(QTextDocument *document, const QFont &font, int wrapWidth, BlockActions actions,
                   bool handlesKeys, QWidget *parent = nullptr);

    // Where Shift+Tab goes before the block above: a control of the same block, such as the
    // to-do's box.
    void setPreviousStop(QWidget *stop) { m_previousStop = stop; }
    // Hands the keyboard to the block above (-1) or below (+1); false when there is none.
    bool leaveFor(int direction);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool caretOnFirstLine() const;
    bool caretOnLastLine() const;

    BlockActions m_actions;
    QWidget *m_previousStop = nullptr;
    bool m_handlesKeys = false;
};
