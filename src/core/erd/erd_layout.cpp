/*
 * Works out the rectangles of every card and the strokes of every relation, and answers which of
 * them lies under a point. DiagramLayout keeps the results between calls: m_cards runs parallel to
 * the diagram's entities, while m_relations holds only relations whose two ends were found, each
 * with its index in the diagram. relayout builds both lists and has to run before hitTest can find
 * anything, and again after entities or relations are added, removed or reordered. relayoutEntity
 * is the cheaper step for a change within one entity. Free functions handle a single card, the
 * order of its text slots and the limits of panning.
 */
#include "erd/erd_layout.h"

#include <algorithm>
#include <cmath>

namespace kivora::erd {

namespace {

constexpr double handleLeft = 10;
constexpr double nameLeft = 32;
// typeShareOf subtracts this gap and the next three again to get the width shared by name and
// type, so a change to the row's structure in layoutRow has to be repeated there.
constexpr double keyNameGap = 4;
constexpr double nameTypeGap = 6;
constexpr double typeNullGap = 4;
constexpr double nullCloseGap = 2;
constexpr double nameButtonsGap = 4;

// `typeShare`: of the width the marks leave, the type's part.
FieldRowLayout layoutRow(double left, double top, double typeShare)
{
    FieldRowLayout r;
    r.row = {left, top, cardWidth, fieldRowHeight};
    const double inner = left + rowInset;
    const double right = left + cardWidth - rowInset;
    r.keyMark = {inner, top, keyMarkWidth, fieldRowHeight};
    // The two marks are placed from the right edge inwards, and the texts then get what is left
    // between them and the key mark.
    r.close = {right - closeMarkWidth, top, closeMarkWidth, fieldRowHeight};
    r.nullMark = {r.close.x - nullCloseGap - nullMarkWidth, top, nullMarkWidth, fieldRowHeight};
    const double textLeft = inner + keyMarkWidth + keyNameGap;
    const double textRight = r.nullMark.x - typeNullGap;
    // The gap is taken off before the split. If 150 units are shared at 0.4, the name gets 90 and
    // the type 60, with the 6 units of nameTypeGap between them.
    const double shared = textRight - textLeft - nameTypeGap;
    r.name = {textLeft, top, shared * (1 - typeShare), fieldRowHeight};
    r.type = {textRight - shared * typeShare, top, shared * typeShare, fieldRowHeight};
    return r;
}

// The type column takes what the card's widest type needs, from two fifths of the row's text
// up to three: "VARCHAR(255)" whole, and a name still readable beside it.
double typeShareOf(const ErdEntity &entity, const TypeWidth &typeWidth)
{
    constexpr double least = 2.0 / 5;
    constexpr double most = 3.0 / 5;
    // Without a function to measure text, the type column gets its smallest share.
    if (!typeWidth)
        return least;
    // The row's text width and the insets the painter keeps on both sides of a text.
    const double shared = cardWidth - 2 * rowInset - keyMarkWidth - keyNameGap - typeNullGap -
                          nullMarkWidth - nullCloseGap - closeMarkWidth - nameTypeGap;
    // A pixel of slack each side, so rounding never elides a type that fits.
    constexpr double insets = 4 + 2;
    // One width is taken over all fields, so every row gets the same share and the columns line
    // up. A card without fields stays at 0 and gets the smallest share.
    double widest = 0;
    for (const ErdField &f : entity.fields)
        widest = std::max(widest, typeWidth(f.type));
    // With 150 units shared, a widest type of 70.2 needs 71 + 6 = 77, a share of about 0.51. One
    // needing 100 would be held at 0.6.
    return std::clamp((std::ceil(widest) + insets) / shared, least, most);
}

bool endsAt(const ErdRelation &relation, const std::string &entityId)
{
    return relation.fromEntityId == entityId || relation.toEntityId == entityId;
}

RelationLayout layoutRelation(std::size_t index, const RelationGeometry &g, ErdRelationType type)
{
    return {index, g, dashedPieces(g.curve), relationMarkers(g, type)};
}

} // namespace

CardLayout layoutCard(const ErdEntity &entity, const TypeWidth &typeWidth)
{
    CardLayout c;
    const double x = entity.x;
    const double y = entity.y;
    c.card = cardRect(entity);
    c.header = {x, y, cardWidth, headerHeight};
    // The buttons and the handle are centred in the header's height. The bin is placed first from
    // the right, the palette touches its left side, and the name fills the space up to them.
    const double buttonTop = y + (headerHeight - headerButtonSize) / 2;
    c.bin = {x + cardWidth - rowInset - headerButtonSize, buttonTop, headerButtonSize,
             headerButtonSize};
    c.palette = {c.bin.x - headerButtonSize, buttonTop, headerButtonSize, headerButtonSize};
    c.handle = {x + handleLeft, y + (headerHeight - handleSize) / 2, handleSize, handleSize};
    c.name = {x + nameLeft, y, c.palette.x - nameButtonsGap - (x + nameLeft), headerHeight};
    c.fields.reserve(entity.fields.size());
    const double typeShare = typeShareOf(entity, typeWidth);
    // Row i starts 44 + 30 * i below the card's top. With two fields the add-field row starts at
    // 104 and ends at 136, exactly the card's height.
    for (std::size_t i = 0; i < entity.fields.size(); ++i)
        c.fields.push_back(layoutRow(x, y + headerHeight + fieldRowHeight * double(i), typeShare));
    c.addField = {x, y + headerHeight + fieldRowHeight * double(entity.fields.size()), cardWidth,
                  addFieldRowHeight};
    return c;
}

CardHit hitCard(const CardLayout &card, Point p, bool headerButtons)
{
    if (!card.card.contains(p))
        return {};
    // The smaller boxes are asked before the header that contains them. With headerButtons off,
    // the area of the palette and the bin counts as plain header, because the name's box ends
    // before them.
    if (card.header.contains(p)) {
        if (headerButtons && card.palette.contains(p))
            return {CardPart::palette};
        if (headerButtons && card.bin.contains(p))
            return {CardPart::bin};
        return {card.name.contains(p) ? CardPart::name : CardPart::header};
    }
    for (std::size_t i = 0; i < card.fields.size(); ++i) {
        const FieldRowLayout &r = card.fields[i];
        if (!r.row.contains(p))
            continue;
        const std::pair<const Rect &, CardPart> parts[] = {
            {r.keyMark, CardPart::keyMark}, {r.name, CardPart::fieldName},
            {r.type, CardPart::fieldType},  {r.nullMark, CardPart::nullMark},
            {r.close, CardPart::close},
        };
        for (const auto &[box, part] : parts)
            if (box.contains(p))
                return {part, i};
        // A point in a gap between the row's boxes is reported as body, but still with the number
        // of its row.
        return {CardPart::body, i};
    }
    if (card.addField.contains(p))
        return {CardPart::addField};
    return {CardPart::body};
}

CardTextSlot nextTextSlot(CardTextSlot slot, std::size_t fieldCount, bool forward)
{
    // The slots in a row: 0 the table name, then 1 + 2i the name and 2 + 2i the type of field i.
    const std::size_t count = 1 + 2 * fieldCount;
    std::size_t at = 0;
    // The minimum guards against a slot whose field no longer exists, by treating it as the last
    // slot.
    if (slot.kind != CardTextSlot::Kind::entityName)
        at = std::min(1 + 2 * slot.field + (slot.kind == CardTextSlot::Kind::fieldType ? 1 : 0),
                      count - 1);
    // The order wraps at both ends. With two fields there are five slots: forward from 4 leads to
    // 0, and back from 0 to 4. Adding count before subtracting keeps the unsigned value from
    // passing below zero.
    at = forward ? (at + 1) % count : (at + count - 1) % count;
    if (at == 0)
        return {};
    // Odd positions are names and even ones types: 3 becomes the name of field 1, and 4 its type.
    return {(at - 1) % 2 == 0 ? CardTextSlot::Kind::fieldName : CardTextSlot::Kind::fieldType,
            (at - 1) / 2};
}

void DiagramLayout::relayout(const ErdCanvasData &data)
{
    m_cards.clear();
    m_cards.reserve(data.entities.size());
    for (const ErdEntity &e : data.entities)
        m_cards.push_back(layoutCard(e, m_typeWidth));
    m_relations.clear();
    for (std::size_t i = 0; i < data.relations.size(); ++i) {
        const ErdRelation &r = data.relations[i];
        // Relations with a missing end are skipped, so positions in m_relations can differ from
        // those in data.relations; that is why the index i is stored with each line.
        if (const auto g = relationGeometry(data, r))
            m_relations.push_back(layoutRelation(i, *g, r.relationType));
    }
}

// Expects the same entities and relations, in the same order, as at the last relayout, since the
// stored indexes are reused. The numbers returned are positions in m_relations, not in
// data.relations. An index beyond either list changes nothing.
std::vector<std::size_t> DiagramLayout::relayoutEntity(const ErdCanvasData &data, std::size_t index)
{
    std::vector<std::size_t> changed;
    if (index >= data.entities.size() || index >= m_cards.size())
        return changed;
    m_cards[index] = layoutCard(data.entities[index], m_typeWidth);
    const std::string &id = data.entities[index].id;
    for (std::size_t i = 0; i < m_relations.size(); ++i) {
        RelationLayout &line = m_relations[i];
        const ErdRelation &r = data.relations[line.relation];
        if (!endsAt(r, id))
            continue;
        if (const auto g = relationGeometry(data, r)) {
            line = layoutRelation(line.relation, *g, r.relationType);
            changed.push_back(i);
        }
    }
    return changed;
}

DiagramLayout::Hit DiagramLayout::hitTest(Point p, bool headerButtons) const
{
    // Runs backwards because later cards are drawn on top. The decrement inside the condition lets
    // the unsigned index reach 0 without wrapping, and copes with an empty list. Cards are asked
    // before badges, so a card covering a badge takes the hit.
    for (std::size_t i = m_cards.size(); i-- > 0;) {
        const CardHit hit = hitCard(m_cards[i], p, headerButtons);
        if (hit.part != CardPart::none)
            return {Hit::Kind::card, i, hit};
    }
    for (std::size_t i = m_relations.size(); i-- > 0;)
        if (badgeContains(m_relations[i].geometry.badgeCentre, p))
            return {Hit::Kind::badge, m_relations[i].relation, {}};
    return {};
}

ViewTransform clampedPan(const ViewTransform &view, double viewportWidth, double viewportHeight)
{
    // The limits keep a strip of panKeep pixels of the canvas within the viewport. If panKeep were
    // 50, at scale 1 and a width of 1000, tx could run from -3950 to 950. The std::max keeps the
    // upper limit from falling below the lower one in a very small viewport, which std::clamp does
    // not allow.
    const double extent = canvasSize * view.scale;
    ViewTransform out = view;
    out.tx =
        std::clamp(view.tx, panKeep - extent, std::max(panKeep - extent, viewportWidth - panKeep));
    out.ty =
        std::clamp(view.ty, panKeep - extent, std::max(panKeep - extent, viewportHeight - panKeep));
    return out;
}

} // namespace kivora::erd
