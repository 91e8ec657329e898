#pragma once

#include "widgets/blocks/block_text_field.h"

#include <QWidget>

#include <string_view>

class QTextDocument;
class ThemeState;

namespace kivora {
class Clipboard;
class WorkspaceProvider;
struct BlockModel;
enum class BlockType;
} // namespace kivora

// What every block view needs besides its block: the look, the controller (the to-do box
// toggles through it) and the clipboard (the code panel copies to it; none when the host has
// no clipboard).
struct BlockViewContext {
    const ThemeState &theme;
    kivora::WorkspaceProvider &provider;
    kivora::Clipboard *clipboard = nullptr;
    // The width the view will have, when known (0 when not): its text is laid out at it at once.
    int width = 0;
};

// One block of a note, shown by the view of its kind. The text-bearing views edit the block's
// document through a BlockTextField; the divider has none. A view lays its parts out itself
// and reports the height it needs for a width.
class BlockView : public QWidget {
    Q_OBJECT
public:
    // The field, or nothing for a view without text.
    BlockTextField *field() const { return m_field; }
    // The stored block changed: the check state, the emoji or the language may be new. The text
    // is the document's and is not touched.
    virtual void setBlock(const kivora::BlockModel &block);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The middle of the first line of text, where the row's handles sit.
    int firstLineMiddle() const;

signals:
    void heightChanged();

protected:
    // A view of `type` with a field editing `document`, styled and placed for the kind; no field
    // when there is no document.
    BlockView(const BlockViewContext &context, kivora::BlockType type, QTextDocument *document,
              BlockActions actions, QWidget *parent);

    // Font, colours and placeholder of the field, again on every change of look.
    virtual void styleField();
    const ThemeState &theme() const { return m_context.theme; }
    const BlockViewContext &context() const { return m_context; }
    kivora::BlockType type() const { return m_type; }
    void resizeEvent(QResizeEvent *) override;

private:
    BlockViewContext m_context;
    kivora::BlockType m_type;
    BlockTextField *m_field = nullptr;
    QMargins m_margins;
};

// The view of `block`, editing `document` (nothing for a divider).
BlockView *buildBlockContent(const BlockViewContext &context, const kivora::BlockModel &block,
                             QTextDocument *document, BlockActions actions,
                             QWidget *parent = nullptr);

// Readies a block's document for its kind: the font of the kind's text style, its line height on
// every paragraph, no margin. Done before the document is shown or when the kind changes, since it
// rewrites the paragraphs' formats.
void prepareBlockDocument(QTextDocument &document, kivora::BlockType type);

// A quick guess of a block's height at `width`, from its stored (UTF-8) text's length, for
// rows not made yet.
int estimatedBlockHeight(kivora::BlockType type, std::string_view text, int width);

// The views of the kinds. Text and the three headings differ only in their style.
class TextBlockWidget final : public BlockView {
    Q_OBJECT
public:
    TextBlockWidget(const BlockViewContext &context, kivora::BlockType type,
                    QTextDocument *document, BlockActions actions, QWidget *parent = nullptr)
        : BlockView(context, type, document, std::move(actions), parent)
    {
    }
};

class TodoCheckBox;

class TodoBlockWidget final : public BlockView {
    Q_OBJECT
public:
    TodoBlockWidget(const BlockViewContext &context, const kivora::BlockModel &block,
                    QTextDocument *document, BlockActions actions, QWidget *parent = nullptr);
    void setBlock(const kivora::BlockModel &block) override;
    bool isChecked() const { return m_checked; }

protected:
    void styleField() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TodoCheckBox *m_box = nullptr;
    bool m_checked = false;
};

// A bullet (a dot) or numbered ("1.") item.
class BulletBlockWidget final : public BlockView {
    Q_OBJECT
public:
    BulletBlockWidget(const BlockViewContext &context, kivora::BlockType type,
                      QTextDocument *document, BlockActions actions, QWidget *parent = nullptr)
        : BlockView(context, type, document, std::move(actions), parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override;
};

class QuoteBlockWidget final : public BlockView {
    Q_OBJECT
public:
    QuoteBlockWidget(const BlockViewContext &context, kivora::BlockType type,
                     QTextDocument *document, BlockActions actions, QWidget *parent = nullptr)
        : BlockView(context, type, document, std::move(actions), parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override;
};

class CalloutBlockWidget final : public BlockView {
    Q_OBJECT
public:
    CalloutBlockWidget(const BlockViewContext &context, const kivora::BlockModel &block,
                       QTextDocument *document, BlockActions actions, QWidget *parent = nullptr);
    void setBlock(const kivora::BlockModel &block) override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_emoji;
};

class IconButton;

class CodeBlockWidget final : public BlockView {
    Q_OBJECT
public:
    CodeBlockWidget(const BlockViewContext &context, const kivora::BlockModel &block,
                    QTextDocument *document, BlockActions actions, QWidget *parent = nullptr);
    void setBlock(const kivora::BlockModel &block) override;
    QString language() const { return m_language; }
    // Puts the code on the clipboard and says so for a second.
    void copyCode();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    IconButton *m_copy = nullptr;
    QString m_language;
};

class DividerBlockWidget final : public BlockView {
    Q_OBJECT
public:
    DividerBlockWidget(const BlockViewContext &context, QWidget *parent = nullptr);
    int heightForWidth(int) const override;

protected:
    void paintEvent(QPaintEvent *) override;
};
