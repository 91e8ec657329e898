#pragma once

#include "erd/erd_canvas_data.h"
#include "erd/erd_geometry.h"
#include "geometry/plane.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kivora::erd {

// Where the parts of an entity card lie, in canvas units. The canvas lays every card out once
// per change and both its painting and its hit tests read the result, so what is drawn and what
// is clicked cannot disagree.

inline constexpr double cardCornerRadius = 9;
inline constexpr double rowInset = 8;
inline constexpr double keyMarkWidth = 20;
inline constexpr double nullMarkWidth = 22;
inline constexpr double closeMarkWidth = 14;
inline constexpr double headerButtonSize = 24;
inline constexpr double handleSize = 16;

struct FieldRowLayout {
    Rect row;
    Rect keyMark;
    Rect name; // what the marks and the type leave
    Rect type; // as wide as the card's widest type, from two fifths up to three
    Rect nullMark;
    Rect close;
};

// How wide a column type is drawn, in canvas units at 100 %; the canvas measures it in the
// type's font. Without one, every type column takes two fifths.
using TypeWidth = std::function<double(std::string_view type)>;

struct CardLayout {
    Rect card;
    Rect header;
    Rect handle;
    // The table name's field, up to the palette and the bin, which show while the pointer is on
    // the header.
    Rect name;
    Rect palette;
    Rect bin;
    std::vector<FieldRowLayout> fields;
    Rect addField;
};

CardLayout layoutCard(const ErdEntity &entity, const TypeWidth &typeWidth = {});

enum class CardPart {
    none,
    header, // the header outside its other parts: where a drag starts
    name,
    palette,
    bin,
    keyMark,
    fieldName,
    fieldType,
    nullMark,
    close,
    addField,
    body, // the card outside every part above
};

struct CardHit {
    CardPart part = CardPart::none;
    std::size_t field = 0; // for the parts of a field row
    friend bool operator==(const CardHit &, const CardHit &) = default;
};

// What of the card is at `p`. The palette and the bin answer only when `headerButtons` (they are
// shown while relation mode is off); otherwise their place is header.
CardHit hitCard(const CardLayout &card, Point p, bool headerButtons);

// The text fields of a card in the order Tab walks them: the table name, then each column's
// name and type.
struct CardTextSlot {
    enum class Kind { entityName, fieldName, fieldType };
    Kind kind = Kind::entityName;
    std::size_t field = 0;
    friend bool operator==(const CardTextSlot &, const CardTextSlot &) = default;
};
// The slot after (or before) `slot` among the card's `fieldCount` rows, round from the last to
// the first.
CardTextSlot nextTextSlot(CardTextSlot slot, std::size_t fieldCount, bool forward);

// The line of one relation whose entities both exist, with its dashes and end marks.
struct RelationLayout {
    std::size_t relation = 0; // into the diagram's relations
    RelationGeometry geometry;
    std::vector<Polyline> dashes;
    std::vector<Segment> markers;
};

// The whole diagram laid out: one card per entity in drawing order, and the lines of the
// relations that have both their entities.
class DiagramLayout {
public:
    struct Hit {
        enum class Kind { none, card, badge };
        Kind kind = Kind::none;
        std::size_t index = 0; // of the entity, or of the relation in the diagram
        CardHit card;
        friend bool operator==(const Hit &, const Hit &) = default;
    };

    // Column types are laid out at the widths `typeWidth` measures.
    void setTypeWidth(TypeWidth typeWidth) { m_typeWidth = std::move(typeWidth); }
    const TypeWidth &typeWidth() const { return m_typeWidth; }

    void relayout(const ErdCanvasData &data);
    // After entity `index` moved or gained or lost a field: its card, and the lines that end at
    // an entity with its id. Returns the places in relations() that were laid out again.
    std::vector<std::size_t> relayoutEntity(const ErdCanvasData &data, std::size_t index);

    const std::vector<CardLayout> &cards() const { return m_cards; }
    const std::vector<RelationLayout> &relations() const { return m_relations; }

    // The topmost thing at `p`: cards, later ones over earlier ones, lie above the badges.
    Hit hitTest(Point p, bool headerButtons) const;

private:
    TypeWidth m_typeWidth;
    std::vector<CardLayout> m_cards;
    std::vector<RelationLayout> m_relations;
};

// How far the canvas may be panned: at least `keep` viewport pixels of the 4000 × 4000 area stay
// in view along each axis, whatever the scale, so the diagram can never be lost off screen.
inline constexpr double panKeep = 80;
ViewTransform clampedPan(const ViewTransform &view, double viewportWidth, double viewportHeight);

} // namespace kivora::erd
