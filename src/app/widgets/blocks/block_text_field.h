#pragma once

#include <QTextEdit>

#include <functional>

class BlockTextField;
class QTextDocument;

// What a block's text field reports to the editor. An empty action is not called.
struct BlockActions {
    std::function<void()> focus;
    std::function<void(const QString &text)> textChanged;
    std::function<void()> enter;
    std::function<void()> backspaceOnEmpty;
    // The keyboard leaves for the block above (-1) or below (+1): the caret went past the first
    // or last line, or Tab was pressed. False when there is no such block.
    std::function<bool(int direction)> leave;
    // Control+Shift+Up / Down: the block one place up (-1) or down (+1).
    std::function<void(int direction)> move;
    // The caret of this field moved while it has the keyboard; the editor keeps it in view.
    std::function<void(BlockTextField *field)> caretMoved;
};

// The borderless, growing, multi-line field every text-bearing block view edits its block in.
// The text lives in the document the editor keeps for the block (its undo history and any
// composition with it), so the field can be dropped and made again without losing either.
class BlockTextField final : public QTextEdit {
    Q_OBJECT
public:
    // `handlesKeys`: Enter (without Shift) and Backspace in an empty field go to the editor
    // instead of the text.
    // `font` is the text's, and `wrapWidth` the width the field will have (0 when not known yet):
    // both are set before the document is shown, so its text is laid out and shaped once.
    BlockTextField(QTextDocument *document, const QFont &font, int wrapWidth, BlockActions actions,
                   bool handlesKeys, QWidget *parent = nullptr);

    // The height the text takes at `width`, which is the width the field will have. The text
    // wraps at the last width asked for: the field's own resizes leave the layout alone.
    int textHeight(int width);
    // A syllable (or other text) is being composed by an input method.
    bool isComposing() const { return !m_preedit.isEmpty(); }
    // The text with a composition in progress taken as written; the document holds it only
    // once committed.
    void commitComposition();
    // Where Shift+Tab goes before the block above: a control of the same block, such as the
    // to-do's box.
    void setPreviousStop(QWidget *stop) { m_previousStop = stop; }
    // Hands the keyboard to the block above (-1) or below (+1); false when there is none.
    bool leaveFor(int direction);

signals:
    // The text's height changed, by typing or by a change of font.
    void textHeightChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void reportText();
    bool caretOnFirstLine() const;
    bool caretOnLastLine() const;

    BlockActions m_actions;
    QWidget *m_previousStop = nullptr;
    bool m_handlesKeys = false;
    QString m_preedit;
    QString m_reportedText;
    int m_lastHeight = -1;
};
