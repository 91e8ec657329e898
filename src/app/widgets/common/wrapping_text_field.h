#pragma once

#include "text/text_splice.h"
#include "widgets/common/composing_field.h"

#include <QTextEdit>

#include <cstddef>
#include <string>
#include <string_view>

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
//   draws it at the top, above the extra space of a tall line height);
// - a text of any length opens and types at once: see replaceDocumentText(). Of a text longer
//   than the document holds, a line under it tells how much more there is and shows the next
//   part on a click.
class WrappingTextField : public QTextEdit, public ComposingField {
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
    // Puts the next part of a text too long to show at once into the document; false when all of
    // it is shown already.
    bool showMoreText();
    // Replaces the whole text (see replaceDocumentText()) without reporting it as an edit.
    void replaceText(std::string_view utf8);
    // The whole text as written (see documentText()): as long as the text, so for those that
    // need all of it, not on every key.
    QString text() const;
    // Where a position of the document is in the text as written (see documentText()), in
    // UTF-16 units: the places where a long line was cut into pieces take no room there.
    std::size_t writtenPosition(int documentPosition) const;

signals:
    // The text's height changed, by typing or by a change of font.
    void textHeightChanged();
    // The text was changed, by the user or by the document's owner, but not by a composition
    // being drawn, replaceText() or showMoreText(); told as the change alone, never splitting a
    // character, so a key in a text of megabytes costs what it changed.
    void textEdited(const kivora::TextSplice &change);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    const QString &composition() const override { return m_preedit; }
    void takeInputMethodEvent(QInputMethodEvent *event) override { inputMethodEvent(event); }
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The text a paste or a drop inserts, made from what was given; as given by default.
    virtual QString insertableText(const QString &given) const { return given; }

private:
    // Where the line that offers the rest of a long text is, below the text; empty when all of
    // the text is shown.
    QRect moreTextLine() const;

    // The document's own text when last reported, and that text as written (the pieces of a
    // long line joined): compared instead of the whole text, which can be many megabytes.
    QString m_shownText;
    QString m_writtenShown;
    bool m_quiet = false; // replacing or showing more: not an edit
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
// Qt lays out a whole paragraph again on every key, and one without spaces in quadratic time
// (a megabyte takes 45 s): so a line longer than a few thousand letters goes into the document
// as several paragraphs, each marked as continuing the line before it, and of a text beyond a
// hundred thousand letters only the start goes in; the rest waits for showMoreText().
void replaceDocumentText(QTextDocument &document, const QString &text);
// The same from UTF-8 text, of which only the part the document takes is converted.
void replaceDocumentText(QTextDocument &document, std::string_view utf8);
// The same, keeping `utf8` itself for the part not shown instead of a copy of that part.
void replaceDocumentText(QTextDocument &document, std::string &&utf8);

// The document's text as written: the paragraphs that continue a line joined without a break,
// and the part not shown yet after them. Use it instead of toPlainText().
QString documentText(const QTextDocument &document);

// How many letters of the document's text are not in it yet.
qsizetype hiddenTextLength(const QTextDocument &document);

// Of a text of `bytes` UTF-8 bytes, how many a field shows at first: what a guess of its height
// should measure.
std::size_t shownTextBytes(std::size_t bytes);
