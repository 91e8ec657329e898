// Painting of the diagram canvas, bottom to top: the room around the canvas area, the area with
// its dot grid, the relation lines and the source's highlight, the cardinality badges, and the
// cards in drawing order. Only what lies in the exposed rectangle is painted, and everything
// reads the layout that relayout() made.
//
// Shapes are drawn in canvas units under the view transform. Texts are drawn on the screen's
// pixel grid in a font scaled to the zoom, so their glyphs stay sharp and cached at any scale;
// below a legible size a text is drawn as a bar of its length instead.

#include "widgets/erd/erd_canvas.h"

#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/emoji_cache.h"
#include "utils/text.h"
#include "widgets/common/panel_paint.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using kivora::Point;
using kivora::erd::CardLayout;
using kivora::erd::CardPart;
using kivora::erd::CardTextSlot;
using kivora::erd::FieldRowLayout;
using Hit = kivora::erd::DiagramLayout::Hit;

namespace {

constexpr double lineWidth = 1.5;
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

} // namespace

void ErdCanvas::buildRelationPaths()
{
    m_relationPaths.assign(m_layout.relations().size(), {});
    for (std::size_t i = 0; i < m_relationPaths.size(); ++i)
        buildRelationPath(i);
}

void ErdCanvas::buildRelationPath(std::size_t line)
{
    if (line >= m_relationPaths.size())
        return;
    const kivora::erd::RelationLayout &r = m_layout.relations()[line];
    QPainterPath path;
    for (const kivora::erd::Polyline &dash : r.dashes) {
        path.moveTo(dash.front().x, dash.front().y);
        for (std::size_t i = 1; i < dash.size(); ++i)
            path.lineTo(dash[i].x, dash[i].y);
    }
    for (const kivora::erd::Segment &s : r.markers) {
        path.moveTo(s.from.x, s.from.y);
        path.lineTo(s.to.x, s.to.y);
    }
    m_relationPaths[line] = std::move(path);
}

void ErdCanvas::paintGrid(QPainter &p, const QRectF &exposed)
{
    const AppColors &colors = m_theme.colors();
    const kivora::Rect area{0, 0, kivora::erd::canvasSize, kivora::erd::canvasSize};
    const QRectF shown = toWidget(area).intersected(exposed);
    if (shown.isEmpty())
        return;
    p.fillRect(shown, colors.erdCanvasBg);
    // The dots stand at multiples of the spacing from the area's corner.
    const double half = kivora::erd::gridSpacing / 2;
    const int lastDot = int(std::ceil(kivora::erd::canvasSize / kivora::erd::gridSpacing)) - 1;
    const QRectF dotted =
        toWidget(kivora::Rect{-half, -half, kivora::erd::gridSpacing * (lastDot + 1),
                              kivora::erd::gridSpacing * (lastDot + 1)})
            .intersected(shown);
    const double scale = m_view.scale;
    // Kept at least a pixel across, or a zoomed-out grid would vanish.
    const double radius = std::max(0.5, gridDotSize * scale / 2);
    m_grid.paint(p, dotted, toWidget(Point{0, 0}),
                 {kivora::erd::gridSpacing * scale, radius, colors.erdGridDot, colors.erdCanvasBg},
                 devicePixelRatioF());
}

void ErdCanvas::paintEvent(QPaintEvent *event)
{
    const AppColors &colors = m_theme.colors();
    QPainter p(this);
    const QRectF exposed = event->rect();
    p.fillRect(exposed, colors.erdOutsideBg);
    paintGrid(p, exposed);

    const Point topLeft = toCanvas(exposed.topLeft());
    const Point bottomRight = toCanvas(exposed.bottomRight());
    const QRectF visible(QPointF(topLeft.x, topLeft.y), QPointF(bottomRight.x, bottomRight.y));
    p.setRenderHint(QPainter::Antialiasing);
    paintRelations(p, visible);
    paintBadges(p, visible);
    const auto &cards = m_layout.cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Room for the shadow and the rings around the card.
        if (toQRect(cards[i].card).adjusted(-12, -12, 12, 16).intersects(visible))
            paintCard(p, i);
    }
}

void ErdCanvas::paintRelations(QPainter &p, const QRectF &visible) const
{
    const AppColors &colors = m_theme.colors();
    p.save();
    p.setTransform(QTransform(m_view.scale, 0, 0, m_view.scale, m_view.tx, m_view.ty));
    QPen pen(colors.erdRelationLine, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < m_relationPaths.size(); ++i) {
        const QPainterPath &path = m_relationPaths[i];
        if (path.controlPointRect().adjusted(-2, -2, 2, 2).intersects(visible))
            p.drawPath(path);
    }
    if (m_sourceId) {
        for (std::size_t i = 0; i < m_data.entities.size(); ++i) {
            if (m_data.entities[i].id != *m_sourceId)
                continue;
            p.setPen(QPen(colors.erdRelationTarget, highlightWidth));
            p.drawRoundedRect(toQRect(m_layout.cards()[i].card), highlightRadius, highlightRadius);
            break;
        }
    }
    p.restore();
}

void ErdCanvas::paintBadges(QPainter &p, const QRectF &visible) const
{
    const AppColors &colors = m_theme.colors();
    const double s = m_view.scale;
    const double radius = kivora::erd::badgeDiameter / 2;
    const QFont font = scaledFont(TextRole::erdBadge, s);
    const bool legible = font.pixelSize() >= smallestLegibleText - 1;
    p.setFont(font);
    for (const kivora::erd::RelationLayout &line : m_layout.relations()) {
        const Point c = line.geometry.badgeCentre;
        if (!QRectF(c.x - radius, c.y - radius, 2 * radius, 2 * radius).intersects(visible))
            continue;
        const QPointF centre = toWidget(c);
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
            kivora::erdRelationTypeLabel(m_data.relations[line.relation].relationType);
        p.drawText(box, Qt::AlignCenter, toQString(label));
    }
}

void ErdCanvas::paintCard(QPainter &p, std::size_t index) const
{
    const AppColors &colors = m_theme.colors();
    const CardLayout &c = m_layout.cards()[index];
    const kivora::ErdEntity &entity = m_data.entities[index];
    const double s = m_view.scale;
    const QRectF box = toWidget(c.card);
    const double radius = kivora::erd::cardCornerRadius * s;
    const bool isSource = m_relationMode && m_sourceId && *m_sourceId == entity.id;

    if (s >= shadowScale)
        paintSoftShadow(p, box, radius, colors.erdShadow,
                        {cardShadow.offset * s, cardShadow.blur * s});
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    p.fillPath(outline, colors.erdCardBg);

    // The header: rounded at the top, square where the rows begin.
    const QRectF header = toWidget(c.header);
    const QColor headerColor =
        erdHeaderColor(kivora::erd::headerPaletteIndex(entity.headerColorIndex));
    QPainterPath headerPath;
    headerPath.addRoundedRect(header, radius, radius);
    p.fillPath(headerPath, headerColor);
    p.fillRect(header.adjusted(0, header.height() / 2, 0, 0), headerColor);

    const bool hovered = m_hover.kind == Hit::Kind::card && m_hover.index == index;
    if (hovered && m_hover.card.part == CardPart::addField && m_editable && !m_relationMode) {
        const QRectF row = toWidget(c.addField);
        QPainterPath add;
        add.addRoundedRect(row, radius, radius);
        p.fillPath(add, colors.erdRowHoverBg);
        p.fillRect(row.adjusted(0, 0, 0, -row.height() / 2), colors.erdRowHoverBg);
    }
    const QRectF addRow = toWidget(c.addField);
    p.fillRect(QRectF(addRow.left(), addRow.top(), addRow.width(), std::max(1.0, s) * 0.75),
               colors.erdCardDivider);

    paintCardTexts(p, index);

    p.setBrush(Qt::NoBrush);
    if (isSource) {
        p.setPen(QPen(colors.accent, 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    } else {
        p.setPen(QPen(colors.erdCardBorder, 1));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // In relation mode every other card wears the accent's faint outline: it can be clicked.
        if (m_relationMode) {
            p.setPen(QPen(colors.erdRelationTarget, 2));
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
        }
    }
    if (m_keyEntity == index && m_keyboardActive && hasFocus()) {
        p.setPen(QPen(colors.accent, 2));
        p.drawRoundedRect(box.adjusted(-focusRingGap, -focusRingGap, focusRingGap, focusRingGap),
                          radius + focusRingGap, radius + focusRingGap);
    }
}

void ErdCanvas::paintCardTexts(QPainter &p, std::size_t index) const
{
    const AppColors &colors = m_theme.colors();
    const CardLayout &c = m_layout.cards()[index];
    const kivora::ErdEntity &entity = m_data.entities[index];
    const double s = m_view.scale;
    const bool editingHere = m_editing && m_editing->entity == index;
    auto edited = [&](CardTextSlot slot) { return editingHere && m_editing->slot == slot; };
    const int inset = textInset;

    // One text in its box: elided to fit, or a bar where it would be too small to read.
    auto text = [&](const QString &value, const kivora::Rect &area, TextRole role,
                    const QColor &color, Qt::Alignment align) {
        const QFont font = scaledFont(role, s);
        const QRectF box = toWidget(area).adjusted(inset, 0, -inset, 0);
        if (font.pixelSize() < smallestLegibleText) {
            const double width = std::min(box.width(), greekWidth(value, font.pixelSize()));
            const double height = std::max(0.5, font.pixelSize() * 0.45);
            const double left = align & Qt::AlignRight ? box.right() - width : box.left();
            QColor bar = color;
            bar.setAlphaF(bar.alphaF() * 0.45f);
            p.fillRect(QRectF(left, box.center().y() - height / 2, width, height), bar);
            return;
        }
        p.setFont(font);
        p.setPen(color);
        p.drawText(box, align | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(value, Qt::ElideRight, int(box.width())));
    };
    auto icon = [&](Icon glyph, const kivora::Rect &area, int size, const QColor &color) {
        const int pixels = int(std::lround(size * s));
        if (pixels >= smallestLegibleText)
            paintIcon(p, glyph, toWidget(area), pixels, color);
    };

    // The header: handle, name, and the palette and bin while the pointer is on the header.
    QColor handle = colors.erdHeaderText;
    handle.setAlphaF(0.7f);
    icon(Icon::dragIndicator, c.handle, handleIconSize, handle);
    if (!edited({}))
        text(toQString(entity.name), c.name, TextRole::erdEntityName, colors.erdHeaderText,
             Qt::AlignLeft);
    const bool headerHovered =
        m_hover.kind == Hit::Kind::card && m_hover.index == index &&
        (m_hover.card.part == CardPart::header || m_hover.card.part == CardPart::name ||
         m_hover.card.part == CardPart::palette || m_hover.card.part == CardPart::bin);
    if (headerHovered && !m_relationMode && m_editable && !m_dragging) {
        for (auto [glyph, area, part] : {std::tuple{Icon::palette, c.palette, CardPart::palette},
                                         std::tuple{Icon::deleteBin, c.bin, CardPart::bin}}) {
            if (m_hover.card.part == part) {
                QColor lit = colors.erdHeaderText;
                lit.setAlphaF(0.2f);
                QPainterPath back;
                back.addRoundedRect(toWidget(area).adjusted(2 * s, 2 * s, -2 * s, -2 * s), 4 * s,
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
                           toWidget(row.keyMark), pixels);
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
    if (m_relationMode || !m_editable)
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
