// The diagram painted bottom to top: the room around the canvas area, the area with its dot
// grid, the relation lines and the source's highlight, the cardinality badges, and the cards in
// drawing order. Only what lies in the exposed rectangle is painted, and everything reads the
// layout the canvas made.
//
// Shapes are drawn in canvas units under the view transform. Texts are drawn on the screen's
// pixel grid in a font scaled to the zoom, so their glyphs stay sharp and cached at any scale;
// below a legible size a text is drawn as a bar of its length instead.

#include "widgets/erd/erd_painter.h"

#include "theme/app_fonts.h"
#include "theme/emoji_cache.h"
#include "theme/icons.h"
#include "theme/app_colors.h"
#include "utils/text.h"
#include "widgets/common/panel_paint.h"
#include "widgets/common/shadow_tile.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <optional>

using kivora::Point;
using kivora::erd::CardLayout;
using kivora::erd::CardPart;
using kivora::erd::CardTextSlot;
using kivora::erd::FieldRowLayout;
using Hit = kivora::erd::DiagramLayout::Hit;

namespace {

constexpr double lineWidth = 1.5;
constexpr double markerReach = 14; // how far an end mark stands out from its line's ends
constexpr double smallestDash = 3; // pixels
constexpr int hairlineSteps = 16;
constexpr qsizetype textCacheLimit = 8192;
constexpr double highlightRadius = 10;
constexpr double highlightWidth = 2;
constexpr double gridDotSize = 1.5;
constexpr int smallestLegibleText = 5; // pixels: below it a text is drawn as a bar
constexpr double shadowScale = 0.4;    // cards below it have no shadow: too small to see one
constexpr SoftShadow cardShadow{2, 8};
constexpr SoftShadow badgeShadow{1, 3};
constexpr int handleIconSize = 16;
constexpr int headerIconSize = 15;
constexpr int keyEmojiSize = 10;
constexpr int closeIconSize = 11;
constexpr int addIconSize = 14;
constexpr double addIconGap = 4;
constexpr double focusRingGap = 3;

QRectF toQRect(const kivora::Rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

// A scaled font, kept to whole pixels: one glyph cache per size, however the zoom moves.
QFont scaledFont(TextRole role, double scale)
{
    QFont font = textFont(role);
    font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    return font;
}

// About how wide `text` runs at `pixelSize`, for the bar that stands in for it when small:
// Hangul and other wide letters take a full em, the rest a little over half.
double greekWidth(const QString &text, double pixelSize)
{
    double ems = 0;
    for (QChar c : text)
        ems += c.unicode() >= 0x1100 ? 1.0 : 0.58;
    return ems * pixelSize;
}

// Corners rounded by less than this many pixels are square to the eye; a zoomed-out diagram
// shows hundreds of cards, and a square costs a fraction of a rounded outline.
constexpr double smallestRoundedCorner = 2;

void fillRounded(QPainter &p, const QRectF &box, double radius, const QColor &color)
{
    if (radius < smallestRoundedCorner) {
        p.fillRect(box, color);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    p.fillPath(path, color);
}

void strokeRounded(QPainter &p, const QRectF &box, double radius)
{
    if (radius < smallestRoundedCorner)
        p.drawRect(box);
    else
        p.drawRoundedRect(box, radius, radius);
}

} // namespace

QPointF ErdPainter::Frame::toWidget(Point canvas) const
{
    return {canvas.x * view.scale + view.tx, canvas.y * view.scale + view.ty};
}

QRectF ErdPainter::Frame::toWidget(const kivora::Rect &canvas) const
{
    return {canvas.x * view.scale + view.tx, canvas.y * view.scale + view.ty,
            canvas.width * view.scale, canvas.height * view.scale};
}

const QStaticText &ErdPainter::laidOutText(const QString &text, TextRole role, const QFont &font,
                                          int width) const
{
    // Every text of the cards in view, at the size they are shown: a frame draws laid-out
    // glyphs instead of shaping each text again. Zooming makes new sizes, so the cache starts
    // afresh once it has grown large.
    const TextKey key{text, int(role), font.pixelSize(), width};
    if (const auto it = m_texts.constFind(key); it != m_texts.constEnd())
        return *it;
    if (m_texts.size() >= textCacheLimit)
        m_texts.clear();
    QStaticText laidOut(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.prepare(QTransform(), font);
    return *m_texts.insert(key, laidOut);
}

void ErdPainter::paintGrid(QPainter &p, const Frame &f, const QRectF &exposed)
{
    const AppColors &colors = f.colors;
    const kivora::Rect area{0, 0, kivora::erd::canvasSize, kivora::erd::canvasSize};
    const QRectF shown = f.toWidget(area).intersected(exposed);
    // Each pixel is filled once: the room around the area, then the area with its dots (the
    // tile carries the background). Large fills are what a frame costs most.
    const QRegion outside = QRegion(exposed.toAlignedRect()) - QRegion(shown.toRect());
    for (const QRect &r : outside)
        p.fillRect(r, colors.erdOutsideBg);
    if (shown.isEmpty())
        return;
    // The dots stand at multiples of the spacing from the area's corner.
    const double half = kivora::erd::gridSpacing / 2;
    const int lastDot = int(std::ceil(kivora::erd::canvasSize / kivora::erd::gridSpacing)) - 1;
    const QRectF dotted =
        f.toWidget(kivora::Rect{-half, -half, kivora::erd::gridSpacing * (lastDot + 1),
                              kivora::erd::gridSpacing * (lastDot + 1)})
            .intersected(shown);
    const double scale = f.view.scale;
    // Kept at least a pixel across, or a zoomed-out grid would vanish.
    const double radius = std::max(0.5, gridDotSize * scale / 2);
    m_grid.paint(p, dotted, f.toWidget(Point{0, 0}),
                 {kivora::erd::gridSpacing * scale, radius, colors.erdGridDot, colors.erdCanvasBg},
                 f.devicePixelRatio);
}

void ErdPainter::paint(QPainter &p, const QRectF &exposed, const AppColors &colors,
                       const kivora::ErdCanvasData &data, const kivora::erd::DiagramLayout &layout,
                       const kivora::erd::ViewTransform &view, const ErdPaintState &state,
                       qreal devicePixelRatio)
{
    const Frame f{colors, data, layout, view, state, devicePixelRatio};
    if (state.grid)
        paintGrid(p, f, exposed);

    const double s = view.scale;
    const QRectF visible((exposed.left() - view.tx) / s, (exposed.top() - view.ty) / s,
                         exposed.width() / s, exposed.height() / s);
    p.setRenderHint(QPainter::Antialiasing);
    paintRelations(p, f, visible);
    paintBadges(p, f, visible);
    // Every card's shadow is one tile at the current scale and look, stretched to the card.
    std::optional<StretchedShadow> shadow;
    if (s >= shadowScale)
        shadow.emplace(kivora::erd::cardCornerRadius * s, colors.erdShadow,
                       SoftShadow{cardShadow.offset * s, cardShadow.blur * s}, devicePixelRatio);
    const auto &cards = layout.cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Room for the shadow and the rings around the card.
        if (toQRect(cards[i].card).adjusted(-12, -12, 12, 16).intersects(visible))
            paintCard(p, f, i, shadow ? &*shadow : nullptr);
    }
}

void ErdPainter::paintRelations(QPainter &p, const Frame &f, const QRectF &visible) const
{
    const AppColors &colors = f.colors;
    const double s = f.view.scale;
    // Dashes shorter than a few pixels read as a haze: a zoomed-out line is drawn whole, as
    // faint as its dashes would be on average.
    const bool dashed = kivora::erd::dashOn * s >= smallestDash;
    std::vector<QLineF> dashes;
    std::vector<QLineF> curves;
    std::vector<QLineF> marks;
    const QTransform toScreen(s, 0, 0, s, f.view.tx, f.view.ty);
    for (const kivora::erd::RelationLayout &line : f.layout.relations()) {
        const kivora::erd::Cubic &c = line.geometry.curve;
        const auto [left, right] = std::minmax({c.p0.x, c.c1.x, c.c2.x, c.p3.x});
        const auto [top, bottom] = std::minmax({c.p0.y, c.c1.y, c.c2.y, c.p3.y});
        if (!QRectF(QPointF(left, top), QPointF(right, bottom))
                 .adjusted(-markerReach, -markerReach, markerReach, markerReach)
                 .intersects(visible))
            continue;
        if (dashed) {
            // Only the dashes in sight: a long line crosses the view with most of it outside. A
            // dash is eight units of a gentle curve, straight to the eye.
            for (const kivora::erd::Polyline &dash : line.dashes) {
                const QLineF piece(dash.front().x, dash.front().y, dash.back().x, dash.back().y);
                if (QRectF(piece.p1(), piece.p2())
                        .normalized()
                        .adjusted(-1, -1, 1, 1)
                        .intersects(visible))
                    dashes.push_back(piece);
            }
        } else {
            // A few pixels a step on the screen are smooth enough for a line this thin.
            QPointF from = toScreen.map(QPointF(c.p0.x, c.p0.y));
            for (int i = 1; i <= hairlineSteps; ++i) {
                const Point at = c.at(double(i) / hairlineSteps);
                const QPointF to = toScreen.map(QPointF(at.x, at.y));
                curves.emplace_back(from, to);
                from = to;
            }
        }
        for (const kivora::erd::Segment &m : line.markers)
            marks.emplace_back(m.from.x, m.from.y, m.to.x, m.to.y);
    }
    p.save();
    p.setBrush(Qt::NoBrush);
    if (!dashed) {
        // Thinner than a pixel: a one-pixel line as faint as the line's share of a pixel and its
        // dashes' share of its length, which Qt draws far faster than a stroked outline.
        QColor faint = colors.erdRelationLine;
        faint.setAlphaF(float(faint.alphaF() * std::min(1.0, lineWidth * s) * kivora::erd::dashOn /
                              (kivora::erd::dashOn + kivora::erd::dashOff)));
        QPen hairline(faint, 0);
        hairline.setCosmetic(true);
        p.setPen(hairline);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLines(curves.data(), int(curves.size()));
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    p.setTransform(toScreen);
    // Flat ends: the round ones of a line a pixel and a half wide are not to be seen, and cost
    // the most of the stroke.
    const QPen pen(colors.erdRelationLine, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    if (dashed)
        p.drawLines(dashes.data(), int(dashes.size()));
    p.drawLines(marks.data(), int(marks.size()));
    if (f.state.sourceId) {
        for (std::size_t i = 0; i < f.data.entities.size(); ++i) {
            if (f.data.entities[i].id != *f.state.sourceId)
                continue;
            p.setPen(QPen(colors.erdRelationTarget, highlightWidth));
            p.drawRoundedRect(toQRect(f.layout.cards()[i].card), highlightRadius, highlightRadius);
            break;
        }
    }
    p.restore();
}

void ErdPainter::paintBadges(QPainter &p, const Frame &f, const QRectF &visible) const
{
    const AppColors &colors = f.colors;
    const double s = f.view.scale;
    const double radius = kivora::erd::badgeDiameter / 2;
    const QFont font = scaledFont(TextRole::erdBadge, s);
    const bool legible = font.pixelSize() >= smallestLegibleText - 1;
    p.setFont(font);
    for (const kivora::erd::RelationLayout &line : f.layout.relations()) {
        const Point c = line.geometry.badgeCentre;
        if (!QRectF(c.x - radius, c.y - radius, 2 * radius, 2 * radius).intersects(visible))
            continue;
        const QPointF centre = f.toWidget(c);
        const QRectF box(centre.x() - radius * s, centre.y() - radius * s, 2 * radius * s,
                         2 * radius * s);
        if (s >= shadowScale)
            paintSoftShadow(p, box, radius * s, colors.erdShadow,
                            {badgeShadow.offset * s, badgeShadow.blur * s});
        p.setPen(QPen(colors.erdBadgeBorder, 1));
        p.setBrush(colors.erdBadgeBg);
        p.drawEllipse(box);
        if (!legible)
            continue;
        p.setPen(colors.erdBadgeText);
        const std::string_view label =
            kivora::erdRelationTypeLabel(f.data.relations[line.relation].relationType);
        p.drawText(box, Qt::AlignCenter, toQString(label));
    }
}

void ErdPainter::paintCard(QPainter &p, const Frame &f, std::size_t index,
                           const StretchedShadow *shadow) const
{
    const AppColors &colors = f.colors;
    const CardLayout &c = f.layout.cards()[index];
    const kivora::ErdEntity &entity = f.data.entities[index];
    const double s = f.view.scale;
    const QRectF box = f.toWidget(c.card);
    const double radius = kivora::erd::cardCornerRadius * s;
    const bool isSource = f.state.relationMode && f.state.sourceId && *f.state.sourceId == entity.id;

    if (shadow)
        shadow->paint(p, box);
    // Square corners need no smoothing.
    const bool rounded = radius >= smallestRoundedCorner;
    p.setRenderHint(QPainter::Antialiasing, rounded);
    fillRounded(p, box, radius, colors.erdCardBg);

    // The header: rounded at the top, square where the rows begin.
    const QRectF header = f.toWidget(c.header);
    const QColor headerColor =
        erdHeaderColor(kivora::erd::headerPaletteIndex(entity.headerColorIndex));
    fillRounded(p, header, radius, headerColor);
    p.fillRect(header.adjusted(0, header.height() / 2, 0, 0), headerColor);

    const bool hovered = f.state.hover.kind == Hit::Kind::card && f.state.hover.index == index;
    if (hovered && f.state.hover.card.part == CardPart::addField && f.state.editable && !f.state.relationMode) {
        const QRectF row = f.toWidget(c.addField);
        fillRounded(p, row, radius, colors.erdRowHoverBg);
        p.fillRect(row.adjusted(0, 0, 0, -row.height() / 2), colors.erdRowHoverBg);
    }
    const QRectF addRow = f.toWidget(c.addField);
    p.fillRect(QRectF(addRow.left(), addRow.top(), addRow.width(), std::max(1.0, s) * 0.75),
               colors.erdCardDivider);

    paintCardTexts(p, f, index);
    p.setRenderHint(QPainter::Antialiasing, rounded);

    p.setBrush(Qt::NoBrush);
    if (isSource) {
        p.setPen(QPen(colors.accent, 2));
        strokeRounded(p, box.adjusted(1, 1, -1, -1), radius);
    } else {
        p.setPen(QPen(colors.erdCardBorder, 1));
        strokeRounded(p, box.adjusted(0.5, 0.5, -0.5, -0.5), radius);
        // In relation mode every other card wears the accent's faint outline: it can be clicked.
        if (f.state.relationMode) {
            p.setPen(QPen(colors.erdRelationTarget, 2));
            strokeRounded(p, box.adjusted(1, 1, -1, -1), radius);
        }
    }
    if (f.state.ringEntity == index) {
        p.setPen(QPen(colors.accent, 2));
        p.drawRoundedRect(box.adjusted(-focusRingGap, -focusRingGap, focusRingGap, focusRingGap),
                          radius + focusRingGap, radius + focusRingGap);
    }
    p.setRenderHint(QPainter::Antialiasing);
}

void ErdPainter::paintCardTexts(QPainter &p, const Frame &f, std::size_t index) const
{
    const AppColors &colors = f.colors;
    const CardLayout &c = f.layout.cards()[index];
    const kivora::ErdEntity &entity = f.data.entities[index];
    const double s = f.view.scale;
    auto edited = [&](CardTextSlot slot) {
        return f.state.editing && f.state.editing->first == index &&
               f.state.editing->second == slot;
    };
    const int inset = textInset;

    // Bars stand for texts too small to read; squared to the pixel grid they cost a fraction of
    // smoothed ones, and the eye cannot tell them apart.
    const bool greeked = textFont(TextRole::erdFieldName).pixelSize() * s < smallestLegibleText;
    p.setRenderHint(QPainter::Antialiasing, !greeked);
    // One text in its box: elided to fit, or a bar where it would be too small to read.
    auto text = [&](const QString &value, const kivora::Rect &area, TextRole role,
                    const QColor &color, Qt::Alignment align) {
        const QFont font = scaledFont(role, s);
        const QRectF box = f.toWidget(area).adjusted(inset, 0, -inset, 0);
        if (font.pixelSize() < smallestLegibleText) {
            const double width = std::min(box.width(), greekWidth(value, font.pixelSize()));
            const double height = std::max(0.5, font.pixelSize() * 0.45);
            const double left = align & Qt::AlignRight ? box.right() - width : box.left();
            QColor bar = color;
            bar.setAlphaF(bar.alphaF() * 0.45f);
            p.fillRect(QRectF(left, box.center().y() - height / 2, width, height), bar);
            return;
        }
        const QStaticText &shown = laidOutText(value, role, font, int(box.width()));
        const QSizeF size = shown.size();
        const double left = align & Qt::AlignRight     ? box.right() - size.width()
                            : align & Qt::AlignHCenter ? box.center().x() - size.width() / 2
                                                       : box.left();
        // The painter's font must be the one the text was laid out in, or Qt lays it out again,
        // in the wrong font, on every frame.
        p.setFont(font);
        p.setPen(color);
        p.drawStaticText(QPointF(left, box.center().y() - size.height() / 2), shown);
    };
    auto icon = [&](Icon glyph, const kivora::Rect &area, int size, const QColor &color) {
        const int pixels = int(std::lround(size * s));
        if (pixels >= smallestLegibleText)
            paintIcon(p, glyph, f.toWidget(area), pixels, color);
    };

    // The header: handle, name, and the palette and bin while the pointer is on the header.
    QColor handle = colors.erdHeaderText;
    handle.setAlphaF(0.7f);
    icon(Icon::dragIndicator, c.handle, handleIconSize, handle);
    if (!edited({}))
        text(toQString(entity.name), c.name, TextRole::erdEntityName, colors.erdHeaderText,
             Qt::AlignLeft);
    const bool headerHovered =
        f.state.hover.kind == Hit::Kind::card && f.state.hover.index == index &&
        (f.state.hover.card.part == CardPart::header || f.state.hover.card.part == CardPart::name ||
         f.state.hover.card.part == CardPart::palette || f.state.hover.card.part == CardPart::bin);
    if (headerHovered && !f.state.relationMode && f.state.editable && !f.state.dragging) {
        for (auto [glyph, area, part] : {std::tuple{Icon::palette, c.palette, CardPart::palette},
                                         std::tuple{Icon::deleteBin, c.bin, CardPart::bin}}) {
            if (f.state.hover.card.part == part) {
                QColor lit = colors.erdHeaderText;
                lit.setAlphaF(0.2f);
                QPainterPath back;
                back.addRoundedRect(f.toWidget(area).adjusted(2 * s, 2 * s, -2 * s, -2 * s), 4 * s,
                                    4 * s);
                p.fillPath(back, lit);
            }
            icon(glyph, area, headerIconSize, colors.erdHeaderText);
        }
    }

    for (std::size_t i = 0; i < entity.fields.size() && i < c.fields.size(); ++i) {
        const kivora::ErdField &field = entity.fields[i];
        const FieldRowLayout &row = c.fields[i];
        if (field.isPrimary || field.isForeignKey) {
            const int pixels = int(std::lround(keyEmojiSize * s));
            if (pixels >= smallestLegibleText)
                paintEmoji(p, field.isPrimary ? QStringLiteral("🔑") : QStringLiteral("🔗"),
                           f.toWidget(row.keyMark), pixels);
        } else {
            text(QStringLiteral("○"), row.keyMark, TextRole::erdKeyMark, colors.erdMutedText,
                 Qt::AlignHCenter);
        }
        if (!edited({CardTextSlot::Kind::fieldName, i}))
            text(toQString(field.name), row.name,
                 field.isPrimary ? TextRole::erdKeyFieldName : TextRole::erdFieldName,
                 colors.erdFieldText, Qt::AlignLeft);
        if (!edited({CardTextSlot::Kind::fieldType, i}))
            text(toQString(field.type), row.type, TextRole::erdFieldType, colors.erdMutedText,
                 Qt::AlignRight);
        if (field.isNullable)
            text(QStringLiteral("N"), row.nullMark, TextRole::erdNullMark, colors.erdMutedText,
                 Qt::AlignHCenter);
        else
            text(QStringLiteral("NN"), row.nullMark, TextRole::erdNullMark, colors.erdNotNull,
                 Qt::AlignHCenter);
        icon(Icon::close, row.close, closeIconSize, colors.erdMutedText);
    }

    // "컬럼 추가", dimmed while relation mode leaves it disabled.
    QColor addColor = colors.erdMutedText;
    if (f.state.relationMode || !f.state.editable)
        addColor.setAlphaF(addColor.alphaF() * 0.5f);
    const QFont addFont = scaledFont(TextRole::erdAddField, s);
    const QString addLabel = QStringLiteral("컬럼 추가");
    // In canvas units, to centre the plus and the label in the row.
    const double labelWidth =
        addFont.pixelSize() >= smallestLegibleText
            ? QFontMetricsF(addFont).horizontalAdvance(addLabel) / s
            : greekWidth(addLabel, textFont(TextRole::erdAddField).pixelSize());
    const double contentWidth = addIconSize + addIconGap + labelWidth;
    const double left = c.addField.x + (c.addField.width - contentWidth) / 2;
    icon(Icon::add, {left, c.addField.y, double(addIconSize), c.addField.height}, addIconSize,
         addColor);
    // A pixel of slack each side, so rounding never elides the label.
    text(addLabel,
         {left + addIconSize + addIconGap - (inset + 1) / s, c.addField.y,
          labelWidth + 2 * (inset + 1) / s, c.addField.height},
         TextRole::erdAddField, addColor, Qt::AlignLeft);
}
