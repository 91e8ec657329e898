/*
 * Builds the view of one block: a text field set inside margins, in a widget that paints the
 * kind's decoration around it. buildBlockContent picks the class, and one table of looks gives the
 * style, margins and placeholder; the height guess and the document setup read the same table, so
 * they agree with the view. The text stays in the document passed in, while the views keep the
 * tick, emoji or language they paint and take new values through setBlock. heightForWidth tells
 * the height a view needs, and resizeEvent then places the field by the same margins.
 */
#include "widgets/blocks/block_views.h"

#include "models/block_model.h"
#include "platform/clipboard.h"
#include "providers/workspace_error.h"
#include "providers/workspace_provider.h"
#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/text_styles.h"
#include "theme/theme_state.h"
#include "utils/snackbar.h"
#include "utils/text.h"
#include "widgets/common/guarded.h"
#include "widgets/common/icon_button.h"
#include "widgets/common/toast.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <array>
#include <chrono>
#include <cmath>

using kivora::BlockType;

namespace {

constexpr int textGap = 3; // above and below the text of unboxed kinds
constexpr int markerWidth = 24;
constexpr int todoBoxSize = 20;
constexpr int todoGap = 8;
constexpr int quoteBarWidth = 3;
constexpr int quoteGap = 14;
constexpr int boxOutside = 4; // between a callout's or code panel's box and the next row
constexpr int boxPadding = 14;
constexpr int boxRadius = 8;
constexpr int calloutEmojiSize = 18;
constexpr int calloutEmojiGap = 10;
constexpr int codeHeaderHeight = 36;
constexpr int codeTextSize = 13;
constexpr qreal codeLineHeight = 1.6;
constexpr int dividerSpace = 12;
constexpr int numberTextSize = 13;
constexpr int bulletDot = 5;
constexpr auto copiedNoticeTime = std::chrono::seconds(1);

QFont codeFont(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

TextStyle codeStyle(const AppColors &colors)
{
    return {codeFont(codeTextSize), colors.onSurface, codeLineHeight};
}

// What sets one kind's view apart. Kinds not listed look like text.
struct BlockKindLook {
    BlockType type;
    TextStyle (*style)(const AppColors &colors); // the look only sets its colours
    QMargins margins;                            // where the text sits in the view
    const char *placeholder;
    qreal placeholderOpacity; // of the text's colour; code has a grey of its own
    bool keysAreText = false; // Enter and Backspace stay the text's own keys
};

// The table is static, so the returned reference stays valid and callers may hold on to it.
// Margins carry the room for each decoration: a to-do's text starts at 20 + 8 = 28, right after
// its box and gap.
const BlockKindLook &lookOf(BlockType type)
{
    static const QMargins plain(0, textGap, 0, textGap);
    static const BlockKindLook looks[] = {
        {BlockType::text, blockBody, plain, "내용을 입력하세요...", 0.3},
        {BlockType::heading1, blockHeading1, {0, 20, 0, 4}, "제목 1", 0.25},
        {BlockType::heading2, blockHeading2, {0, 14, 0, 2}, "제목 2", 0.25},
        {BlockType::heading3, blockHeading3, {0, 10, 0, 2}, "제목 3", 0.25},
        {BlockType::todo,
         blockBody,
         {todoBoxSize + todoGap, textGap, 0, textGap},
         "할 일 항목...",
         0.3},
        {BlockType::bullet, blockBody, {markerWidth, textGap, 0, textGap}, "목록 항목...", 0.3},
        {BlockType::numbered, blockBody, {markerWidth, textGap, 0, textGap}, "번호 목록...", 0.3},
        {BlockType::toggle, blockBody, plain, "토글 제목...", 0.3},
        {BlockType::quote,
         blockQuote,
         {quoteBarWidth + quoteGap, textGap + 2, 0, textGap + 2},
         "인용문...",
         0.3},
        {BlockType::callout,
         blockBody,
         {boxPadding + calloutEmojiSize + calloutEmojiGap, boxOutside + boxPadding - 2, boxPadding,
          boxOutside + boxPadding - 2},
         "콜아웃 내용...",
         0.3},
        {BlockType::code,
         codeStyle,
         {boxPadding, boxOutside + codeHeaderHeight, boxPadding, boxOutside + boxPadding - 2},
         "코드를 입력하세요...",
         0,
         true},
        {BlockType::boardColumn, blockBody, plain, "컬럼 이름...", 0.3},
        {BlockType::boardCard, blockBody, plain, "카드 제목...", 0.3},
    };
    for (const BlockKindLook &look : looks)
        if (look.type == type)
            return look;
    // Kinds without a row, the divider among them, get the body style and an empty placeholder, so
    // a lookup has an answer for whatever type it is given.
    static const BlockKindLook other{BlockType::text, blockBody, plain, "", 0.3};
    return other;
}

// A style that sets no line height counts as 1.2 times its font size. Code, at 13 pixels and 1.6,
// gives 20.8.
qreal linePixels(const TextStyle &style)
{
    return style.font.pixelSize() * (style.lineHeight > 0 ? style.lineHeight : 1.2);
}

// The rounded, outlined box of a callout or a code panel, inside the row's outer space.
void paintBox(QPainter &p, const QRect &row, const QColor &fill, const QColor &border)
{
    QPainterPath box;
    // The half pixel centres the one-pixel outline on a row of pixels; on the whole coordinate it
    // would be smeared over two.
    box.addRoundedRect(QRectF(row).adjusted(0.5, boxOutside + 0.5, -0.5, -boxOutside - 0.5),
                       boxRadius, boxRadius);
    p.fillPath(box, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(box);
}

// Scales the alpha the colour already has: one at 0.5 faded by 0.3 ends at 0.15.
QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

// The to-do's box: a click or Space toggles the block through the controller. Shift+Tab from
// the item's text reaches it; Tab goes back to the text, Shift+Tab on to the block above.
class TodoCheckBox final : public PaintedButton {
public:
    TodoCheckBox(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setObjectName(QStringLiteral("todoCheckBox"));
        setFixedSize(todoBoxSize, todoBoxSize);
        // Reached by keyboard only: a click ticks the box without taking the focus away from the
        // text being edited.
        setFocusPolicy(Qt::TabFocus);
    }
    void setTicked(bool ticked)
    {
        m_ticked = ticked;
        update();
    }
    void setField(BlockTextField *field) { m_field = field; }

protected:
    bool focusNextPrevChild(bool next) override
    {
        if (!m_field)
            return PaintedButton::focusNextPrevChild(next);
        if (next) {
            m_field->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Asks the field to leave for the block above without focusing it first. Shift+Tab from
        // the field leads back to this box, so passing through it would go round in a circle. With
        // no block above, the usual focus order decides.
        return m_field->leaveFor(-1) || PaintedButton::focusNextPrevChild(next);
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves a 14.5 pixel square in the 20 pixel widget, with room around it for the
        // focus ring.
        const QRectF box = QRectF(rect()).adjusted(2.75, 2.75, -2.75, -2.75);
        QPainterPath path;
        path.addRoundedRect(box, 3, 3);
        if (m_ticked) {
            p.fillPath(path, colors.accent);
            QPen tick(colors.onAccent, 1.8);
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            p.setPen(tick);
            const QPointF o = box.topLeft();
            p.drawPolyline(
                QPolygonF({o + QPointF(3.5, 7.5), o + QPointF(6.3, 10.3), o + QPointF(11, 4.2)}));
        } else {
            p.setPen(QPen(colors.checkboxBorder, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        if (showsFocusRing()) {
            p.setPen(QPen(colors.accent, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
        }
    }

private:
    bool m_ticked = false;
    // Not owned: the box and the field are both children of the to-do's view.
    BlockTextField *m_field = nullptr;
};

// --- BlockView

BlockView::BlockView(const BlockViewContext &context, BlockType type, QTextDocument *document,
                     BlockActions actions, QWidget *parent)
    : QWidget(parent), m_context(context), m_type(type), m_margins(lookOf(type).margins)
{
    setObjectName(QStringLiteral("blockView_%1").arg(toQString(kivora::blockTypeName(type))));
    connect(&context.theme, &ThemeState::changed, this, [this] {
        // By the time this runs the view is fully built, so the call reaches a subclass's
        // styleField, and a done to-do keeps its strike-through when the theme changes.
        if (m_field)
            styleField();
        update();
    });
    // Without a document there is no field, and the methods below that use m_field check for that
    // first. The divider is built this way.
    if (!document)
        return;
    const BlockKindLook &look = lookOf(type);
    // The field gets what the margins leave, at least one pixel: a code block 700 wide has 700 -
    // 14 - 14 = 672. A context width of zero or less is passed on as 0.
    const int width = m_context.width > 0
                          ? std::max(1, m_context.width - m_margins.left() - m_margins.right())
                          : 0;
    // The table says which kinds keep Enter and Backspace as text; the field asks the opposite
    // question, hence the negation.
    m_field = new BlockTextField(document, look.style(theme().colors()).font, width,
                                 std::move(actions), !look.keysAreText, this);
    m_field->setObjectName(QStringLiteral("blockField"));
    // Inside this constructor the call runs BlockView's own version even when a subclass overrides
    // it. A subclass that adds to the style must call it again from its own constructor.
    styleField();
    connect(m_field, &BlockTextField::textHeightChanged, this, &BlockView::heightChanged);
}

// Nothing to refresh here: the base view shows only the text, and that arrives through the
// document.
void BlockView::setBlock(const kivora::BlockModel &) {}

void BlockView::styleField()
{
    const AppColors &colors = theme().colors();
    const BlockKindLook &look = lookOf(m_type);
    const TextStyle style = look.style(colors);
    m_field->setFont(style.font);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Text, style.color);
    // The field lies on top of the view, so a filled base would hide the callout or code box
    // painted beneath it.
    palette.setColor(QPalette::Base, Qt::transparent);
    // A placeholder opacity of zero in the table does not mean invisible; it selects the code
    // panel's own grey.
    palette.setColor(QPalette::PlaceholderText, look.placeholderOpacity > 0
                                                    ? faded(style.color, look.placeholderOpacity)
                                                    : colors.codePlaceholder);
    m_field->setPalette(palette);
    m_field->setPlaceholder(QString::fromUtf8(look.placeholder));
}

// The margins and the one-pixel minimum must match those in resizeEvent, or the row would be given
// a height that its field does not fill or does not fit. A view without a field answers 0 and has
// to override this if it needs room.
int BlockView::heightForWidth(int width) const
{
    if (!m_field)
        return 0;
    return m_margins.top() + m_margins.bottom() +
           m_field->textHeight(std::max(1, width - m_margins.left() - m_margins.right()));
}

// The line on which boxes, bullets and emoji are centred. It follows the first line of text and
// not the view's height, so the marker stays put when the text wraps. A top margin of 3 and a line
// of 24 pixels give 3 + 12 = 15.
int BlockView::firstLineMiddle() const
{
    if (!m_field)
        return height() / 2;
    return m_margins.top() + int(linePixels(lookOf(m_type).style(theme().colors())) / 2);
}

void BlockView::resizeEvent(QResizeEvent *)
{
    if (!m_field)
        return;
    const int width = std::max(1, this->width() - m_margins.left() - m_margins.right());
    // The height is asked for the width the view really has now, which may differ from the one the
    // field was made with.
    m_field->setGeometry(m_margins.left(), m_margins.top(), width, m_field->textHeight(width));
}

void prepareBlockDocument(QTextDocument &document, BlockType type)
{
    // Only the font and line height are used here and looks differ just in colour, so the light
    // one serves for any theme.
    const TextStyle style = lookOf(type).style(colorsOf(Look::light));
    prepareTextDocument(document, style.font, linePixels(style));
}

namespace {

// What a guess of a kind's height reads from its look, taken once: a style makes a font, which
// a guess over a page of ten thousand blocks would otherwise make ten thousand times.
struct GuessMetrics {
    qreal em = 0;
    qreal line = 0;
    QMargins margins;
};

const GuessMetrics &guessMetricsOf(BlockType type)
{
    // Filled on the first call and indexed by the enum's number. This relies on designCanvas being
    // the highest BlockType: a kind placed after it would have no entry, and at() would throw for
    // it.
    static const auto table = [] {
        std::array<GuessMetrics, std::size_t(BlockType::designCanvas) + 1> metrics;
        for (std::size_t i = 0; i < metrics.size(); ++i) {
            const BlockKindLook &look = lookOf(BlockType(i));
            const TextStyle style = look.style(colorsOf(Look::light));
            metrics[i] = {qreal(style.font.pixelSize()), linePixels(style), look.margins};
        }
        return metrics;
    }();
    return table.at(std::size_t(type));
}

} // namespace

// Guesses a height by counting lines, without laying the text out. With an em of 16 and 100 pixels
// available, a Latin letter counts 8.8: eleven take 96.8, the twelfth reaches 105.6 and opens a
// second line. At 24 pixels a line and plain margins that makes 3 + 3 + 48 = 54. An empty text
// still counts as one line.
int estimatedBlockHeight(BlockType type, std::string_view text, int width)
{
    // The divider has no text to measure; this must stay equal to
    // DividerBlockWidget::heightForWidth.
    if (type == BlockType::divider)
        return 2 * dividerSpace + 1;
    const auto &[em, lineHeight, margins] = guessMetricsOf(type);
    const qreal available = std::max(1, width - margins.left() - margins.right());
    // Read from the UTF-8 bytes, with no conversion: a three- or four-byte letter (Hangul, CJK,
    // emoji) takes about an em, anything shorter a little over half of one.
    int lines = 1;
    qreal line = 0;
    // Counts only as many leading bytes as shownTextBytes gives for this size, so the loop is
    // bounded by that and not by the full text.
    for (const char byte : text.substr(0, shownTextBytes(text.size()))) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte
        line += c >= 0xE0 ? em : em * 0.55;
        if (line > available) {
            ++lines;
            line = 0;
        }
    }
    return margins.top() + margins.bottom() + int(std::ceil(lines * lineHeight));
}

// --- the views

TodoBlockWidget::TodoBlockWidget(const BlockViewContext &context, const kivora::BlockModel &block,
                                 QTextDocument *document, BlockActions actions, QWidget *parent)
    : BlockView(context, block.type, document, std::move(actions), parent), m_checked(block.checked)
{
    m_box = new TodoCheckBox(context.theme, this);
    m_box->setTicked(m_checked);
    // The base constructor styled the field before this class existed, so a block that starts out
    // done gets its strike-through here.
    styleField();
    m_box->setField(field());
    // Joins the two in both directions: Tab in the box goes to the field, Shift+Tab in the field
    // goes to the box.
    field()->setPreviousStop(m_box);
    // The id is copied because the block reference need not outlive the constructor. The click
    // does not tick the box itself: the mark changes when setBlock brings the new state.
    connect(m_box, &QAbstractButton::clicked, this, [this, id = block.id] {
        guarded(this, theme(), [&] { this->context().provider.toggleTodo(id); });
    });
}

void TodoBlockWidget::setBlock(const kivora::BlockModel &block)
{
    // The field is restyled only when the tick really changed; a block updated for another reason
    // costs nothing here.
    if (block.checked == m_checked)
        return;
    m_checked = block.checked;
    m_box->setTicked(m_checked);
    styleField();
}

void TodoBlockWidget::styleField()
{
    // The base sets the plain font and colour first, which is also what removes the strike-through
    // when an item is unticked.
    BlockView::styleField();
    if (!m_checked)
        return;
    // A done item is struck through and greyed; its text is not changed.
    QFont font = field()->font();
    font.setStrikeOut(true);
    field()->setFont(font);
    QPalette palette = field()->palette();
    palette.setColor(QPalette::Text, theme().colors().checkedTodoText);
    field()->setPalette(palette);
}

void TodoBlockWidget::resizeEvent(QResizeEvent *event)
{
    BlockView::resizeEvent(event);
    // Runs after the base has placed the field. With the first line's middle at 15, the 20 pixel
    // box starts at 5.
    m_box->move(0, firstLineMiddle() - todoBoxSize / 2);
}

void BulletBlockWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle style = blockBody(theme().colors());
    const int middle = firstLineMiddle();
    if (type() == BlockType::bullet) {
        p.setPen(Qt::NoPen);
        p.setBrush(faded(style.color, 0.6));
        // The dot ends at the middle of the marker column: it spans 7 to 12 of the 24 pixels,
        // centred on the first line.
        p.drawEllipse(
            QRectF(markerWidth / 2.0 - bulletDot, middle - bulletDot / 2.0, bulletDot, bulletDot));
        return;
    }
    // Numbered items all read "1.": the list is not counted.
    QFont font = style.font;
    font.setPixelSize(numberTextSize);
    p.setFont(font);
    p.setPen(style.color);
    // A strip 20 pixels high around the first line's middle, stopping 4 pixels short of where the
    // text begins.
    p.drawText(QRect(0, middle - 10, markerWidth - 4, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("1."));
}

void QuoteBlockWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The bar runs from 3 pixels below the top to 3 above the bottom. The text's margins are 5, so
    // the bar reaches 2 pixels past it at both ends.
    p.fillRect(QRect(0, textGap, quoteBarWidth, height() - 2 * textGap), theme().colors().quoteBar);
}

CalloutBlockWidget::CalloutBlockWidget(const BlockViewContext &context,
                                       const kivora::BlockModel &block, QTextDocument *document,
                                       BlockActions actions, QWidget *parent)
    : BlockView(context, block.type, document, std::move(actions), parent),
      m_emoji(toQString(block.emoji))
{
}

// Only the emoji is taken from the block, and a repaint is enough because the space kept for it
// does not depend on which one it is.
void CalloutBlockWidget::setBlock(const kivora::BlockModel &block)
{
    const QString emoji = toQString(block.emoji);
    if (emoji == m_emoji)
        return;
    m_emoji = emoji;
    update();
}

void CalloutBlockWidget::paintEvent(QPaintEvent *)
{
    const AppColors &colors = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBox(p, rect(), colors.calloutBg, colors.calloutBorder);
    const int middle = firstLineMiddle();
    // The rectangle is twice the emoji's size in height, centred on the first line. It spans 14 to
    // 34 across, and the text starts at 14 + 18 + 10 = 42.
    paintEmoji(
        p, m_emoji,
        QRectF(boxPadding, middle - calloutEmojiSize, calloutEmojiSize + 2, 2 * calloutEmojiSize),
        calloutEmojiSize);
}

CodeBlockWidget::CodeBlockWidget(const BlockViewContext &context, const kivora::BlockModel &block,
                                 QTextDocument *document, BlockActions actions, QWidget *parent)
    : BlockView(context, block.type, document, std::move(actions), parent),
      m_language(toQString(block.language))
{
    // The code panel's copy icon.
    m_copy = new IconButton(Icon::contentCopy, {28, 16, &AppColors::codeHeaderText, nullptr, 6},
                            context.theme, this);
    m_copy->setObjectName(QStringLiteral("codeCopyButton"));
    // As with the to-do's box, a click leaves the keyboard in the code while Tab can still reach
    // the button.
    m_copy->setFocusPolicy(Qt::TabFocus);
    m_copy->setToolTip(QStringLiteral("코드 복사"));
    connect(m_copy, &QAbstractButton::clicked, this, &CodeBlockWidget::copyCode);
}

void CodeBlockWidget::setBlock(const kivora::BlockModel &block)
{
    const QString language = toQString(block.language);
    if (language == m_language)
        return;
    m_language = language;
    update();
}

void CodeBlockWidget::copyCode()
{
    // What the field holds now: the stored text trails typing until the next save.
    const QString code = documentText(*field()->document());
    // The context may come without a clipboard; the user is then told that copying failed, and
    // nothing is copied.
    if (!context().clipboard) {
        showTopRightToast(window(), theme(), ToastType::error, QStringLiteral("복사 실패"),
                          QStringLiteral("클립보드를 사용할 수 없습니다"));
        return;
    }
    context().clipboard->setText(toStdString(code));
    // The notice belongs to the top-level window, so it stays up even if this block's view is
    // dropped meanwhile.
    showSnackbar(window(), theme(), QStringLiteral("코드가 복사되었습니다"), copiedNoticeTime);
}

void CodeBlockWidget::resizeEvent(QResizeEvent *event)
{
    BlockView::resizeEvent(event);
    // The button's right edge lies 14 - 6 = 8 pixels from the view's edge, and it is centred in
    // the header, which starts below the outer gap.
    m_copy->move(width() - boxPadding + 6 - m_copy->width(),
                 boxOutside + (codeHeaderHeight - m_copy->height()) / 2);
}

void CodeBlockWidget::paintEvent(QPaintEvent *)
{
    const AppColors &colors = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBox(p, rect(), colors.codeBg, colors.codeBorder);
    // The header fills the space that the code kind's top margin reserves, so the first line of
    // code starts right under it. Changing codeHeaderHeight moves both.
    const QRectF header(boxPadding, boxOutside, width() - 2 * boxPadding, codeHeaderHeight);
    paintIcon(p, Icon::code, QRectF(header.left(), header.top(), 16, header.height()), 16,
              colors.codeHeaderText);
    p.setFont(codeFont(12));
    p.setPen(colors.codeHeaderText);
    // The left inset clears the 16 pixel icon and a gap of 8; the right one keeps the language's
    // name off the copy button.
    p.drawText(header.adjusted(24, 0, -36, 0), Qt::AlignLeft | Qt::AlignVCenter, m_language);
}

DividerBlockWidget::DividerBlockWidget(const BlockViewContext &context, QWidget *parent)
    : BlockView(context, BlockType::divider, nullptr, {}, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

int DividerBlockWidget::heightForWidth(int) const
{
    // 12 above, the one-pixel rule and 12 below make 25, matching where paintEvent draws it.
    return 2 * dividerSpace + 1;
}

void DividerBlockWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, dividerSpace, width(), 1), theme().colors().divider);
}

// The widget is made as a child of parent, which then deletes it; with a null parent the caller
// owns it. The document is handed on to the view, except for a divider, which ignores both it and
// the actions.
BlockView *buildBlockContent(const BlockViewContext &context, const kivora::BlockModel &block,
                             QTextDocument *document, BlockActions actions, QWidget *parent)
{
    switch (block.type) {
    case BlockType::todo:
        return new TodoBlockWidget(context, block, document, std::move(actions), parent);
    case BlockType::bullet:
    // Both list kinds share a class, which reads the type again when painting to choose between
    // dot and number.
    case BlockType::numbered:
        return new BulletBlockWidget(context, block.type, document, std::move(actions), parent);
    case BlockType::code:
        return new CodeBlockWidget(context, block, document, std::move(actions), parent);
    case BlockType::quote:
        return new QuoteBlockWidget(context, block.type, document, std::move(actions), parent);
    case BlockType::callout:
        return new CalloutBlockWidget(context, block, document, std::move(actions), parent);
    case BlockType::divider:
        return new DividerBlockWidget(context, parent);
    // Any kind without a case lands here too, toggles included, so a newly added type shows as a
    // bare field until it gets a row in the table or a class of its own.
    default:
        // Text and the headings: the field alone, in the kind's style.
        return new TextBlockWidget(context, block.type, document, std::move(actions), parent);
    }
}
