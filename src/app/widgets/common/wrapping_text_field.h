#pragma once

#include <QTextEdit>

class QTextDocument;

// A borderless text field of several lines that grows with its text instead of scrolling: the
// block fields of a note and the page title. Three things hold for it however the text came:
// - the text wraps at a width of the field's own, changed only by textHeight(); QTextEdit would
//   lay the whole document out again on every resize, even one that keeps the width, and with
//   colour emoji in it Qt 6.4 decodes each emoji's picture again each time;
// - every paragraph keeps its document's line height: the lines of pasted or dropped text become
//   paragraphs of the format of the one they are inserted in, spaced exactly as the text is
//   when it is opened again;
// - the placeholder stands on the first line's baseline, where typed text will stand (QTextEdit
//   draws it at the top, above the extra space of a tall line height).
class WrappingTextField : public QTextEdit {
    Q_OBJECT
public:
    // `document` is prepared (prepareTextDocument) and outlives the field. `font` is the text's,
    // and `wrapWidth` the width the field will have (0 when not known yet): both are set before
    // the document is shown, so its text is laid out and shaped once.
    WrappingTextField(QTextDocument *document, const QFont &font, int wrapWidth,
                      QWidget *parent = nullptr);

    // The height the text takes at `width`, which is the width the field will have. The text
    // wraps at the last width asked for: the field's own resizes leave the layout alone.
    int textHeight(int width);
    // Shown while the text is empty and nothing is being composed.
    void setPlaceholder(const QString &placeholder);
    const QString &placeholder() const { return m_placeholder; }
    // A syllable (or other text) is being composed by an input method.
    bool isComposing() const { return !m_preedit.isEmpty(); }
    // The text with a composition in progress taken as written; the document holds it only
    // once committed.
    void commitComposition();

signals:
    // The text's height changed, by typing or by a change of font.
    void textHeightChanged();

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The text a paste or a drop inserts, made from what was given; as given by default.
    virtual QString insertableText(const QString &given) const { return given; }

private:
    QString m_preedit;
    QString m_placeholder;
    int m_lastHeight = -1;
};

// Readies a field's document: no margin, wrapping at word boundaries (or anywhere in a word
// longer than the line), `font`, and `lineHeight` pixels from line to line on every paragraph.
// Call it before the document is shown or when the look of its text changes, since it rewrites
// the paragraphs' formats.
void prepareTextDocument(QTextDocument &document, const QFont &font, qreal lineHeight);

// Replaces the document's whole text, keeping its paragraphs' format (QTextDocument's own
// setPlainText() would drop the line height), and starts its undo history afresh.
void replaceDocumentText(QTextDocument &document, const QString &text);
