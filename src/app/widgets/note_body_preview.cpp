/*
 * Draws the blocks of a page as plain painted rows that cannot be edited. sync turns stored blocks
 * into rows, relayout gives each row its place, height and laid-out text, and paintEvent draws the
 * rows that meet the exposed area. Measuring, layout and painting all take their spacing and
 * styles from the same function, so they agree with each other. Rows whose stored JSON is
 * unchanged are carried over with their text layouts, and a sync that finds no difference does no
 * layout work.
 */
#include "widgets/note_body_preview.h"

#include "providers/workspace_provider.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/emoji_cache.h"
#include "utils/text.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <unordered_map>

namespace {

using kivora::BlockType;

constexpr int markerWidth = 24;
constexpr int todoBoxSize = 16;
constexpr int quoteBarWidth = 3;
constexpr int boxPadding = 12; // inside the code panel and the callout
constexpr int boxRadius = 8;
constexpr int calloutEmojiSize = 18;
constexpr int dividerSpace = 12;
constexpr int codeTextSize = 13;
constexpr qreal codeLineHeight = 1.6;

// How a kind of block sits in its row: space above and below, where its text starts, the style.
struct Shape {
    int above = 2;
    int below = 2;
    int indent = 0; // left of the text, inside the box for boxed kinds
    bool boxed = false;
    TextStyle style;
};

// Gives the spacing and text style of a kind of block; `checked` matters for to-dos alone. Kinds
// without a case of their own get the body style and 2 pixels above and below.
Shape shapeOf(BlockType type, bool checked, const AppColors &colors)
{
    Shape shape;
    shape.style = blockBody(colors);
    switch (type) {
    case BlockType::heading1:
        return {20, 4, 0, false, blockHeading1(colors)};
    case BlockType::heading2:
        return {14, 2, 0, false, blockHeading2(colors)};
    case BlockType::heading3:
        return {10, 2, 0, false, blockHeading3(colors)};
    case BlockType::quote:
        shape.style = blockQuote(colors);
        // The text starts at 15: the 3 pixel bar and a gap of 12.
        shape.indent = quoteBarWidth + 12;
        break;
    case BlockType::bullet:
    case BlockType::numbered:
    case BlockType::toggle:
        shape.indent = markerWidth;
        break;
    case BlockType::todo:
        shape.indent = markerWidth + 2;
        if (checked) {
            shape.style.font.setStrikeOut(true);
            shape.style.color = colors.mutedText;
        }
        break;
    case BlockType::code:
        shape.boxed = true;
        shape.above = shape.below = 4;
        shape.style.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Line heights are computed from pixelSize(), which is -1 for a font sized in points, so a
        // pixel size has to be set on the system font.
        shape.style.font.setPixelSize(codeTextSize);
        shape.style.lineHeight = codeLineHeight;
        break;
    case BlockType::callout:
        shape.boxed = true;
        shape.above = shape.below = 4;
        // Comes on top of the box padding, so callout text starts at 12 + 18 + 12 = 42.
        shape.indent = calloutEmojiSize + 12;
        break;
    default:
        break;
    }
    return shape;
}

// Wraps `text` into `layout` at `width`, one line every line height; returns the text's height.
int layoutText(QTextLayout &layout, const QString &text, const TextStyle &style, int width)
{
    // A stored line break is a line of its own (code, multi-line text), not a blank glyph.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(lines);
    layout.setFont(style.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // A style without a positive line height falls back to 1.2. Code text gets 13 × 1.6 = 20.8
    // pixels a line.
    const qreal lineHeight =
        style.font.pixelSize() * (style.lineHeight > 0 ? style.lineHeight : 1.2);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // In a very narrow widget the indents can use up the whole width, so the line is given at
        // least one pixel.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    layout.endLayout();
    // Empty text still takes one line. Rounding up keeps the next row clear of the last line:
    // three lines of 20.8 make 62.4, returned as 63.
    return qCeil(std::max(y, lineHeight));
}

} // namespace

NoteBodyPreview::NoteBodyPreview(const ThemeState &theme, QWidget *parent)
    : QWidget(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("noteBodyPreview"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&m_theme, &ThemeState::changed, this, [this] {
        relayout(); // the text styles carry the colours
    });
}

NoteBodyPreview::~NoteBodyPreview() = default;

// Rebuilds the rows from the store and lays them out again only if something differs. An unknown
// page id leaves the preview without rows.
void NoteBodyPreview::sync(const kivora::WorkspaceProvider &provider, std::string_view pageId)
{
    const kivora::PageRecord *page = provider.store().pages.find(pageId);
    // The old order is noted before the rows are moved into the map, as it is needed below to
    // detect moved and removed blocks.
    std::vector<std::string> previousOrder;
    std::unordered_map<std::string, Row> kept;
    for (Row &row : m_rows) {
        previousOrder.push_back(row.id);
        kept.emplace(row.id, std::move(row));
    }

    std::vector<Row> rows;
    bool changed = false;
    int number = 0;
    for (const std::string &id : page ? page->blockIds : std::vector<std::string>{}) {
        const kivora::RawBlock *raw = provider.store().blocks.find(id);
        if (!raw)
            continue;
        Row row;
        // Comparing the stored JSON spares decoding the block again, and moving the row keeps its
        // text layout.
        if (auto it = kept.find(id); it != kept.end() && it->second.raw == raw->json()) {
            row = std::move(it->second);
        } else {
            const std::optional<kivora::BlockModel> block = provider.block(id);
            if (!block)
                continue;
            row.id = id;
            row.raw = std::string(raw->json());
            row.type = block->type;
            row.text = toQString(block->text);
            row.emoji = toQString(block->emoji);
            row.checked = block->checked;
            changed = true;
        }
        // Counts a run of numbered blocks and starts again after any other kind: numbered,
        // numbered, bullet, numbered gives 1, 2, 0, 1. Blocks skipped above do not break a run.
        number = row.type == BlockType::numbered ? number + 1 : 0;
        // An unchanged block still needs layout if its number or position differs. The size test
        // stands before the index so that previousOrder is never read past its end.
        changed = changed || row.number != number || rows.size() >= previousOrder.size() ||
                  previousOrder[rows.size()] != row.id;
        row.number = number;
        rows.push_back(std::move(row));
    }
    // Catches blocks removed from the end: going from a, b, c to a, b, each remaining row matches
    // its old place and only the count tells.
    changed = changed || rows.size() != previousOrder.size();
    m_rows = std::move(rows);
    if (changed)
        relayout();
}

QString NoteBodyPreview::blockText(int index) const
{
    // at() throws for an index out of range, and a negative index becomes a huge one and throws
    // too.
    return m_rows.at(std::size_t(index)).text;
}

int NoteBodyPreview::heightForWidth(int width) const
{
    // The stored height was measured at the widget's present width, so it answers for that width
    // only.
    if (width == this->width())
        return m_contentHeight;
    // Measured on scratch layouts: the stored ones belong to the current width.
    const AppColors &colors = m_theme.colors();
    int height = 0;
    QTextLayout scratch;
    for (const Row &row : m_rows) {
        const Shape shape = shapeOf(row.type, row.checked, colors);
        if (row.type == BlockType::divider) {
            height += 2 * dividerSpace + 1;
            continue;
        }
        // Holds the padding of both sides, 24, where relayout counts one side and doubles it. The
        // two sums must stay equal: a code block of one line is 4 + 4 + 24 + 21 = 53 in both.
        const int inner = shape.boxed ? 2 * boxPadding : 0;
        height += shape.above + shape.below + inner +
                  layoutText(scratch, row.text, shape.style, width - shape.indent - inner);
    }
    return height;
}

QSize NoteBodyPreview::sizeHint() const
{
    return {400, m_contentHeight};
}

void NoteBodyPreview::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Stacks the rows from the top and refreshes each one's text layout. It has to run after any
// change to the rows, the width or the theme, since painting relies on the positions stored here.
void NoteBodyPreview::relayout()
{
    const AppColors &colors = m_theme.colors();
    int y = 0;
    for (Row &row : m_rows) {
        row.top = y;
        const Shape shape = shapeOf(row.type, row.checked, colors);
        if (row.type == BlockType::divider) {
            // A row without a layout has no text drawn by paintRow.
            row.layout.reset();
            row.height = 2 * dividerSpace + 1;
        } else {
            const int inner = shape.boxed ? boxPadding : 0;
            if (!row.layout)
                row.layout = std::make_shared<QTextLayout>();
            const int textWidth = width() - shape.indent - 2 * inner;
            const int textHeight = layoutText(*row.layout, row.text, shape.style, textWidth);
            // In widget coordinates: a callout whose row starts at 100 has its text at x 42 and y
            // 100 + 4 + 12 = 116.
            row.textBox =
                QRectF(shape.indent + inner, y + shape.above + inner, textWidth, textHeight);
            row.height = shape.above + shape.below + 2 * inner + textHeight;
        }
        y += row.height;
    }
    // The parent layout is told only when the height differs, as that is what the size hint
    // reports. The repaint below is needed either way, because text or colours can change at the
    // same height.
    if (y != m_contentHeight) {
        m_contentHeight = y;
        updateGeometry();
    }
    update();
}

void NoteBodyPreview::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1: with pixels 0
    // to 99 exposed, a row starting at 99 is painted and one starting at 100 is not.
    for (const Row &row : m_rows)
        if (row.top < event->rect().bottom() + 1 && row.top + row.height > event->rect().top())
            paintRow(p, row);
}

void NoteBodyPreview::paintRow(QPainter &p, const Row &row) const
{
    const AppColors &colors = m_theme.colors();
    const Shape shape = shapeOf(row.type, row.checked, colors);
    // Must match the line height used in layoutText, or the markers drift away from the first
    // line.
    const qreal lineHeight =
        shape.style.font.pixelSize() * (shape.style.lineHeight > 0 ? shape.style.lineHeight : 1.2);
    // The marker sits in the middle of the first line.
    const qreal firstLineMiddle = row.textBox.top() + lineHeight / 2;

    switch (row.type) {
    case BlockType::divider: {
        p.fillRect(QRectF(0, row.top + dividerSpace, width(), 1), colors.divider);
        return;
    }
    case BlockType::bullet: {
        QColor dot = shape.style.color;
        dot.setAlphaF(dot.alphaF() * 0.6f);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(markerWidth / 2.0 - 2, firstLineMiddle), 2.5, 2.5);
        break;
    }
    case BlockType::numbered:
        p.setFont(appFont(13));
        p.setPen(shape.style.color);
        // The rectangle covers the first line only, so the number stays at the top of a paragraph
        // that wraps.
        p.drawText(QRectF(0, firstLineMiddle - lineHeight / 2, markerWidth - 4, lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1.").arg(row.number));
        break;
    case BlockType::toggle:
        paintIcon(p, Icon::arrowRight,
                  QRectF(0, firstLineMiddle - markerWidth / 2.0, markerWidth - 4, markerWidth), 18,
                  colors.icon);
        break;
    case BlockType::todo: {
        const QRectF box(1, firstLineMiddle - todoBoxSize / 2.0, todoBoxSize, todoBoxSize);
        QPainterPath path;
        // The inset is half the 1.5 pixel border, which keeps the stroke inside the 16 pixel box.
        path.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
        if (row.checked) {
            p.fillPath(path, colors.accent);
            QPen tick(colors.onAccent, 1.8);
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            p.setPen(tick);
            p.drawPolyline(
                QPolygonF({box.topLeft() + QPointF(4, 8.5), box.topLeft() + QPointF(7, 11.5),
                           box.topLeft() + QPointF(12.5, 5)}));
        } else {
            p.setPen(QPen(colors.checkboxBorder, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        break;
    }
    case BlockType::quote:
        // Follows the text box, so the bar runs beside all wrapped lines but not into the space
        // between rows.
        p.fillRect(QRectF(0, row.textBox.top(), quoteBarWidth, row.textBox.height()),
                   colors.divider);
        break;
    case BlockType::code:
    case BlockType::callout: {
        // The half pixel puts the one pixel outline on whole pixels: in a widget 400 wide its
        // sides lie at 0.5 and 399.5.
        const QRectF box(0.5, row.top + shape.above + 0.5, width() - 1,
                         row.height - shape.above - shape.below - 1);
        QPainterPath path;
        path.addRoundedRect(box, boxRadius, boxRadius);
        if (row.type == BlockType::callout)
            p.fillPath(path, mixColor(colors.windowBackground, colors.accent, 0.06));
        p.setPen(QPen(row.type == BlockType::callout
                          ? mixColor(colors.windowBackground, colors.accent, 0.2)
                          : colors.divider,
                      1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        if (row.type == BlockType::callout)
            paintEmoji(
                p, row.emoji,
                QRectF(boxPadding, firstLineMiddle - lineHeight / 2, calloutEmojiSize, lineHeight),
                calloutEmojiSize);
        break;
    }
    default:
        break;
    }
    // Text comes last so that a callout's fill lies under it. The pen is set again because the
    // markers change it, and it gives the text its colour.
    if (row.layout) {
        p.setPen(shape.style.color);
        row.layout->draw(&p, row.textBox.topLeft());
    }
}
