#include "widgets/common/wrapping_text_field.h"

#include "text/lowercase.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A line longer than this many letters goes into a document in pieces of at most this many:
// typing in a piece lays out only the piece.
constexpr qsizetype pieceLength = 2000;
// How far back from a piece's end a space is looked for, so that a piece ends where a line
// could wrap anyway.
constexpr qsizetype spaceReach = 200;
// How many letters of a text a document takes at first (about 40 ms to lay out), and how many
// more each showMoreText() adds.
constexpr qsizetype shownAtFirst = 100'000;
constexpr qsizetype shownMore = 200'000;
// A letter is at most four UTF-8 bytes.
constexpr std::size_t bytesPerLetter = 4;
// Set on a paragraph that continues the line of the one before it.
constexpr int continuesLine = QTextFormat::UserProperty + 1;
// The part of the text not in the document yet, kept with the document as UTF-8 (see
// HiddenText).
constexpr char hiddenTextName[] = "hiddenText";
// QTextBoundaryFinder reads the whole of its string first: it is given this much around a cut.
constexpr qsizetype boundaryWindow = 32;

// `at`, or the closest place before it that does not split a letter (a surrogate pair, a
// syllable of combining jamo, an emoji sequence); `from` when there is none after it.
qsizetype letterStartAtOrBefore(QStringView text, qsizetype from, qsizetype at)
{
    if (at >= text.size())
        return text.size();
    const qsizetype start = std::max(from, at - boundaryWindow);
    const QStringView window =
        text.sliced(start, std::min(text.size(), at + boundaryWindow) - start);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(at - start);
    if (finder.isAtBoundary())
        return at;
    const qsizetype before = finder.toPreviousBoundary();
    return before > 0 ? start + before : from;
}

// Where the piece of `line` from `from` ends: after the last space near its longest end, else
// at the start of the letter there.
qsizetype pieceEnd(QStringView line, qsizetype from)
{
    const qsizetype end = from + pieceLength;
    if (end >= line.size())
        return line.size();
    for (qsizetype i = end; i > end - spaceReach; --i)
        if (line[i - 1] == u' ')
            return i;
    const qsizetype cut = letterStartAtOrBefore(line, from, end);
    return cut > from ? cut : end;
}

// Inserts `text` at `cursor`: its lines as paragraphs of the format of the one the cursor is in,
// a long line as pieces that continue it. With `newPiece`, the text continues the cursor's line
// in a piece of its own instead of in the cursor's paragraph.
void insertLines(QTextCursor &cursor, QStringView given, bool newPiece)
{
    // Every line break QTextCursor::insertText() knows, as one line feed.
    QString normalised;
    if (given.contains(u'\r') || given.contains(QChar::ParagraphSeparator)) {
        normalised = given.toString();
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normalised.replace(u'\r', u'\n');
        normalised.replace(QChar::ParagraphSeparator, u'\n');
        given = normalised;
    }
    const QStringView text = given;
    QTextBlockFormat lineStart = cursor.blockFormat();
    lineStart.clearProperty(continuesLine);
    QTextBlockFormat continuing = lineStart;
    continuing.setProperty(continuesLine, true);
    bool firstLine = true;
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        if (!firstLine)
            cursor.insertBlock(lineStart);
        else if (newPiece && !line.isEmpty())
            cursor.insertBlock(continuing);
        firstLine = false;
        for (qsizetype from = 0; from < line.size();) {
            if (from > 0)
                cursor.insertBlock(continuing);
            const qsizetype end = pieceEnd(line, from);
            cursor.insertText(line.sliced(from, end - from).toString());
            from = end;
        }
    }
}

// The part of a text not in its document yet: UTF-8 is half the memory of a QString, and a
// text opened from the store is never converted beyond what is shown. It is the end of a whole
// text, which a document may be handed to keep: a text of megabytes is then never copied, and
// showing more only moves `from`. Its length in UTF-16 units is kept beside it, for the line
// that offers it.
struct HiddenText {
    std::shared_ptr<const std::string> utf8;
    std::size_t from = 0;
    qsizetype length = 0;

    std::string_view rest() const
    {
        return utf8 ? std::string_view(*utf8).substr(from) : std::string_view();
    }
};

HiddenText hiddenTextOf(const QTextDocument &document)
{
    return document.property(hiddenTextName).value<HiddenText>();
}

// Keeps the end of `utf8` from `from`, `length` UTF-16 units long, as the document's hidden
// text, or none when that is empty.
void setHiddenText(QTextDocument &document, std::shared_ptr<const std::string> utf8,
                   std::size_t from, qsizetype length)
{
    if (!utf8 || from >= utf8->size()) {
        document.setProperty(hiddenTextName, QVariant());
        return;
    }
    document.setProperty(hiddenTextName,
                         QVariant::fromValue(HiddenText{std::move(utf8), from, length}));
}

// The length in UTF-16 units of the part of `utf8` after `from`: counted once, when a text is
// handed over, since that part can be tens of megabytes.
qsizetype utf16LengthAfter(std::string_view utf8, std::size_t from)
{
    return qsizetype(kivora::utf16Length(utf8.substr(from)));
}

// The start of `utf8` up to `units` UTF-16 units, ending where a letter starts, and the byte
// where the rest begins. Only that start is converted.
std::pair<QString, std::size_t> startOf(std::string_view utf8, qsizetype units)
{
    const std::size_t window =
        kivora::utf8OffsetOfUtf16(utf8, std::size_t(units + boundaryWindow), true);
    QString start = QString::fromUtf8(utf8.data(), qsizetype(window));
    const qsizetype cut = letterStartAtOrBefore(start, 0, units);
    if (cut == start.size())
        return {std::move(start), window};
    start.truncate(cut);
    return {std::move(start), kivora::utf8OffsetOfUtf16(utf8, std::size_t(cut), false)};
}

// Replaces the document's paragraphs with `shown`, as one edit without undo history.
void replaceShownText(QTextDocument &document, QStringView shown)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // drops the history, which belonged to the old text
    QTextCursor cursor(&document);
    // One edit: the document tells of its change once, not once for every piece.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    insertLines(cursor, shown, false);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

// The shown text as written, from the document's paragraphs as toPlainText() gives them.
QString writtenShownText(const QTextDocument &document, QString text)
{
    // toPlainText() puts a line feed between every two paragraphs; those before a paragraph
    // that continues a line are dropped. The first paragraph continues nothing.
    std::vector<qsizetype> joins;
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next())
        if (block.blockFormat().boolProperty(continuesLine))
            joins.push_back(block.position() - 1);
    if (!joins.empty()) {
        QChar *out = text.data() + joins.front();
        for (std::size_t i = 0; i < joins.size(); ++i) {
            const qsizetype from = joins[i] + 1;
            const qsizetype to = i + 1 < joins.size() ? joins[i + 1] : text.size();
            out = std::copy(text.constData() + from, text.constData() + to, out);
        }
        text.truncate(out - text.constData());
    }
    return text;
}

// What changed from `before` to `after`: the span between their common start and common end,
// widened to whole characters, so a pair of surrogates is never cut apart.
kivora::TextSplice changeBetween(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0; // units in common at the end, after `start`
    while (end < shorter - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    if (start > 0 && before[start - 1].isHighSurrogate())
        --start;
    if (end > 0 && before[before.size() - end].isLowSurrogate())
        --end;
    return {std::size_t(start), std::size_t(before.size() - start - end),
            after.sliced(start, after.size() - start - end).toString().toStdString()};
}

} // namespace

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
    m_shownText = document->toPlainText();
    m_writtenShown = writtenShownText(*document, m_shownText);

    connect(this, &QTextEdit::textChanged, this, [this] {
        QString shown = toPlainText();
        if (shown == m_shownText)
            return; // a layout-only change, such as a composition being drawn
        m_shownText = std::move(shown);
        QString written = writtenShownText(*this->document(), m_shownText);
        // The part not shown takes no part in an edit: it follows what is shown, unchanged.
        const kivora::TextSplice change = changeBetween(m_writtenShown, written);
        m_writtenShown = std::move(written);
        if (!m_quiet)
            emit textEdited(change);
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

int WrappingTextField::textHeight(int width)
{
    if (lineWrapColumnOrWidth() != width)
        setLineWrapColumnOrWidth(width);
    return int(std::ceil(document()->size().height())) + moreTextLine().height();
}

QRect WrappingTextField::moreTextLine() const
{
    if (hiddenTextLength(*document()) == 0)
        return {};
    const int top = int(std::ceil(document()->size().height()));
    return {0, top, viewport()->width(), fontMetrics().lineSpacing() * 3 / 2};
}

bool WrappingTextField::showMoreText()
{
    QTextDocument &text = *document();
    HiddenText hidden = hiddenTextOf(text);
    if (hidden.length == 0)
        return false;
    const auto [shown, rest] = startOf(hidden.rest(), shownMore);
    setHiddenText(text, std::move(hidden.utf8), hidden.from + rest, hidden.length - shown.size());
    const QScopedValueRollback quiet(m_quiet, true);
    // Not a change the user can undo: the history starts afresh, as when the text was opened.
    const bool undo = text.isUndoRedoEnabled();
    text.setUndoRedoEnabled(false);
    QTextCursor end(&text);
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    insertLines(end, shown, true);
    end.endEditBlock();
    text.setUndoRedoEnabled(undo);
    viewport()->update();
    return true;
}

void WrappingTextField::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    viewport()->update();
}

void WrappingTextField::inputMethodEvent(QInputMethodEvent *event)
{
    QTextEdit::inputMethodEvent(event);
    m_preedit = event->preeditString();
}

void WrappingTextField::replaceText(std::string_view utf8)
{
    const QScopedValueRollback quiet(m_quiet, true);
    replaceDocumentText(*document(), utf8);
}

void WrappingTextField::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::InsertParagraphSeparator) && !isReadOnly()) {
        // QTextEdit's new paragraph would copy the mark of a piece that continues a line; a
        // line break typed there starts a line.
        event->accept();
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertLines(cursor, u"\n", false);
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void WrappingTextField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && moreTextLine().contains(event->position().toPoint())) {
        event->accept();
        showMoreText();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

std::size_t WrappingTextField::writtenPosition(int documentPosition) const
{
    std::size_t joins = 0;
    for (QTextBlock block = document()->begin().next();
         block.isValid() && block.position() <= documentPosition; block = block.next())
        if (block.blockFormat().boolProperty(continuesLine))
            ++joins;
    return std::size_t(documentPosition) - joins;
}

void WrappingTextField::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // Through a cursor, whose new paragraphs take the format of the one they split; QTextEdit
    // would insert a fragment whose paragraphs have the default format.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertLines(cursor, insertableText(source->text()), false);
    cursor.endEditBlock();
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
    if (const QRect more = moreTextLine(); !more.isEmpty()) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(more.translated(0, -verticalScrollBar()->value()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("… 나머지 %1자 더 보기")
                       .arg(QLocale(QLocale::Korean).toString(hiddenTextLength(*document()))));
    }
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
    const qsizetype shown = letterStartAtOrBefore(text, 0, shownAtFirst);
    setHiddenText(document,
                  shown < text.size()
                      ? std::make_shared<const std::string>(text.sliced(shown).toStdString())
                      : nullptr,
                  0, text.size() - shown);
    replaceShownText(document, QStringView(text).first(shown));
}

void replaceDocumentText(QTextDocument &document, std::string_view utf8)
{
    const auto [shown, rest] = startOf(utf8, shownAtFirst);
    setHiddenText(document,
                  rest < utf8.size() ? std::make_shared<const std::string>(utf8.substr(rest))
                                     : nullptr,
                  0, utf16LengthAfter(utf8, rest));
    replaceShownText(document, shown);
}

void replaceDocumentText(QTextDocument &document, std::string &&utf8)
{
    const auto [shown, rest] = startOf(utf8, shownAtFirst);
    const qsizetype length = utf16LengthAfter(utf8, rest);
    setHiddenText(document, std::make_shared<const std::string>(std::move(utf8)), rest, length);
    replaceShownText(document, shown);
}

QString documentText(const QTextDocument &document)
{
    const std::string_view hidden = hiddenTextOf(document).rest();
    return writtenShownText(document, document.toPlainText()) +
           QString::fromUtf8(hidden.data(), qsizetype(hidden.size()));
}

QString WrappingTextField::text() const
{
    return documentText(*document());
}

qsizetype hiddenTextLength(const QTextDocument &document)
{
    return hiddenTextOf(document).length;
}

std::size_t shownTextBytes(std::size_t bytes)
{
    return std::min(bytes, std::size_t(shownAtFirst) * bytesPerLetter);
}
