#pragma once

#include <QTextEdit>

#include <functional>

class QTextDocument;

// What a block's text field reports to the editor. An empty action is not called.
struct BlockActions {
    std::function<void()> focus;
    std::function<void(const QString &text)> textChanged;
    std::function<void()> enter;
    std::function<void()> backspaceOnEmpty;
    // The caret left the field through its first (-1) or last (+1) line.
    std::function<void(int direction)> leave;
    // Control+Shift+Up / Down: the block one place up (-1) or down (+1).
    std::function<void(int direction)> move;
    // The caret moved while the field has the keyboard; the editor keeps it in view.
    std::function<void()> caretMoved;
};

// The borderless, growing, multi-line field every text-bearing block view edits its block in.
// The text lives in the document the editor keeps for the block (its undo history and any
// composition with it), so the field can be dropped and made again without losing either.
class BlockTextField final : public QTextEdit {
    Q_OBJECT
public:
    // `handlesKeys`: Enter (without Shift) and Backspace in an empty field go to the editor
    // instead of the text.
    // `font` is the text's: set before the document is shown, so its text is shaped once.
    BlockTextField(QTextDocument *document, const QFont &font, BlockActions actions,
                   bool handlesKeys, QWidget *parent = nullptr);

    // The height the text takes at `width`, which is the width the field will have.
    int textHeight(int width) const;
    // A syllable (or other text) is being composed by an input method.
    bool isComposing() const { return !m_preedit.isEmpty(); }
    // The text with a composition in progress taken as written; the document holds it only
    // once committed.
    void commitComposition();

signals:
    // The text's height changed, by typing or by a change of font.
    void textHeightChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void reportText();
    bool caretOnFirstLine() const;
    bool caretOnLastLine() const;

    BlockActions m_actions;
    bool m_handlesKeys = false;
    QString m_preedit;
    QString m_reportedText;
    int m_lastHeight = -1;
};
