#include "widgets/common/wrapping_text_field.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

WrappingTextField::WrappingTextField(QTextDocument *document, const QFont &font, int wrapWidth,
                                     QWidget *parent)
    : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(wrapWidth > 0 ? wrapWidth : viewport()->width());
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFont(font);
    setDocument(document);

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

int WrappingTextField::textHeight(int width)
{
    if (lineWrapColumnOrWidth() != width)
        setLineWrapColumnOrWidth(width);
    return int(std::ceil(document()->size().height()));
}

void WrappingTextField::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    viewport()->update();
}

void WrappingTextField::commitComposition()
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

void WrappingTextField::inputMethodEvent(QInputMethodEvent *event)
{
    QTextEdit::inputMethodEvent(event);
    m_preedit = event->preeditString();
}

void WrappingTextField::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // Through a cursor, whose new paragraphs take the format of the one they split; QTextEdit
    // would insert a fragment whose paragraphs have the default format.
    QTextCursor cursor = textCursor();
    cursor.insertText(insertableText(source->text()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void WrappingTextField::resizeEvent(QResizeEvent *)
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

void WrappingTextField::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (m_placeholder.isEmpty() || !document()->isEmpty() || isComposing())
        return;
    const QTextBlock first = document()->firstBlock();
    document()->documentLayout()->blockBoundingRect(first); // lays it out if it is not yet
    const QTextLayout *layout = first.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QTextLine line = layout->lineAt(0);
    const QPointF baseline = layout->position() + QPointF(line.x(), line.y() + line.ascent()) -
                             QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(palette().color(QPalette::PlaceholderText));
    const int room = std::max(0, viewport()->width() - int(baseline.x()));
    p.drawText(baseline, p.fontMetrics().elidedText(m_placeholder, Qt::ElideRight, room));
}

void prepareTextDocument(QTextDocument &document, const QFont &font, qreal lineHeight)
{
    document.setDocumentMargin(0);
    // The field's own wrapping, so handing the document to the field changes nothing to lay out.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setDefaultFont(font);
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // Paragraph by paragraph, with no selection that would need a layout to find its end. Each
    // paragraph keeps its shaped text once laid out: by default Qt drops it, and showing the
    // caret and painting shape the text again, which with colour emoji in it is costly in Qt 6.4.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor(block).mergeBlockFormat(format);
        block.layout()->setCacheEnabled(true);
    }
    document.setUndoRedoEnabled(undo);
}

void replaceDocumentText(QTextDocument &document, const QString &text)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // drops the history, which belonged to the old text
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    document.setUndoRedoEnabled(undo);
}
