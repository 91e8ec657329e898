#include "erd/erd_layout.h"

#include <gtest/gtest.h>

using namespace kivora;
using namespace kivora::erd;

namespace {

ErdEntity card(std::string id, double x, double y, std::size_t fieldCount)
{
    ErdEntity e;
    e.id = std::move(id);
    e.x = x;
    e.y = y;
    e.fields.resize(fieldCount);
    return e;
}

std::string describe(CardHit hit)
{
    return std::to_string(int(hit.part)) + "/" + std::to_string(hit.field);
}

TEST(ErdLayout, ACardIsAHeaderRowsOfFieldsAndTheAddRow)
{
    const CardLayout c = layoutCard(card("e", 100, 50, 2));
    EXPECT_EQ(c.card, (Rect{100, 50, 260, 136}));
    EXPECT_EQ(c.header, (Rect{100, 50, 260, 44}));
    EXPECT_EQ(c.bin, (Rect{328, 60, 24, 24}));
    EXPECT_EQ(c.palette, (Rect{304, 60, 24, 24}));
    EXPECT_EQ(c.name.x, 132);
    EXPECT_EQ(c.name.x + c.name.width, 300);
    ASSERT_EQ(c.fields.size(), 2u);
    const FieldRowLayout &second = c.fields[1];
    EXPECT_EQ(second.row, (Rect{100, 124, 260, 30}));
    EXPECT_EQ(second.keyMark, (Rect{108, 124, 20, 30}));
    EXPECT_EQ(second.close.x + second.close.width, 352); // 8 in from the card's right edge
    // Name and type share what the marks leave, three fifths to two.
    EXPECT_NEAR(second.name.width / second.type.width, 1.5, 1e-12);
    EXPECT_LT(second.name.x + second.name.width, second.type.x);
    EXPECT_LT(second.type.x + second.type.width, second.nullMark.x);
    EXPECT_LT(second.nullMark.x + second.nullMark.width, second.close.x);
    EXPECT_EQ(c.addField, (Rect{100, 154, 260, 32}));
}

// The type column is as wide as the card's widest type needs, from two fifths of the row's text
// up to three, the same in every row of the card; the name takes the rest.
TEST(ErdLayout, TheTypeColumnFitsTheWidestTypeWithinLimits)
{
    const TypeWidth sevenPerLetter = [](std::string_view type) { return 7.0 * type.size(); };
    const struct {
        std::vector<std::string> types;
        TypeWidth measure;
        double typeShare; // of the name's and the type's width together
    } cases[] = {
        {{"VARCHAR(255)"}, {}, 2.0 / 5},
        {{"INT", "DATE"}, sevenPerLetter, 2.0 / 5},
        {{"INT", "VARCHAR(255)"}, sevenPerLetter, (7.0 * 12 + 6) / 172},
        {{"TIMESTAMP WITH TIME ZONE"}, sevenPerLetter, 3.0 / 5},
    };
    for (const auto &c : cases) {
        ErdEntity e = card("e", 0, 0, c.types.size());
        for (std::size_t i = 0; i < c.types.size(); ++i)
            e.fields[i].type = c.types[i];
        const CardLayout laid = layoutCard(e, c.measure);
        for (const FieldRowLayout &row : laid.fields) {
            EXPECT_NEAR(row.type.width / (row.name.width + row.type.width), c.typeShare, 1e-9)
                << c.types.back();
            EXPECT_EQ(row.type.x + row.type.width, laid.fields[0].type.x + laid.fields[0].type.width);
            EXPECT_LT(row.name.x + row.name.width, row.type.x);
        }
    }
}

TEST(ErdLayout, HitsFindThePartUnderThePoint)
{
    const CardLayout c = layoutCard(card("e", 0, 0, 3));
    const FieldRowLayout &row = c.fields[2];
    auto centre = [](const Rect &r) { return Point{r.x + r.width / 2, r.y + r.height / 2}; };
    struct Case {
        Point p;
        bool headerButtons;
        CardHit expected;
    } cases[] = {
        {{5, 20}, true, {CardPart::header}},
        {centre(c.handle), true, {CardPart::header}},
        {centre(c.name), true, {CardPart::name}},
        {centre(c.palette), true, {CardPart::palette}},
        {centre(c.bin), true, {CardPart::bin}},
        // Hidden in relation mode: the buttons' place is header, where a drag would start.
        {centre(c.bin), false, {CardPart::header}},
        {centre(row.keyMark), true, {CardPart::keyMark, 2}},
        {centre(row.name), true, {CardPart::fieldName, 2}},
        {centre(row.type), true, {CardPart::fieldType, 2}},
        {centre(row.nullMark), true, {CardPart::nullMark, 2}},
        {centre(row.close), true, {CardPart::close, 2}},
        {{2, row.row.y + 15}, true, {CardPart::body, 2}}, // in the row's left inset
        {centre(c.addField), true, {CardPart::addField}},
        {{261, 20}, true, {}},
        {{100, -1}, true, {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(hitCard(c, k.p, k.headerButtons), k.expected)
            << k.p.x << "," << k.p.y << " gave " << describe(hitCard(c, k.p, k.headerButtons));
}

TEST(ErdLayout, TabWalksTheTableNameThenEachColumnsNameAndTypeRoundTheCard)
{
    using Kind = CardTextSlot::Kind;
    const CardTextSlot table{}, name0{Kind::fieldName, 0}, type0{Kind::fieldType, 0},
        name1{Kind::fieldName, 1}, type1{Kind::fieldType, 1};
    const CardTextSlot forward[] = {table, name0, type0, name1, type1, table};
    for (std::size_t i = 0; i + 1 < std::size(forward); ++i) {
        EXPECT_EQ(nextTextSlot(forward[i], 2, true), forward[i + 1]) << i;
        EXPECT_EQ(nextTextSlot(forward[i + 1], 2, false), forward[i]) << i;
    }
    EXPECT_EQ(nextTextSlot(table, 0, true), table);
    // A slot past the last row (its field was just deleted) walks on from the last one.
    EXPECT_EQ(nextTextSlot({Kind::fieldName, 7}, 2, true), table);
}

TEST(ErdLayout, TheDiagramLaysOutCardsAndTheLinesOfRelationsWhoseEntitiesExist)
{
    ErdCanvasData data;
    data.entities = {card("a", 0, 0, 1), card("b", 600, 0, 0), card("c", 100, 400, 2)};
    data.relations = {{"r1", "a", "b", ErdRelationType::oneToMany},
                      {"r2", "b", "gone", ErdRelationType::oneToOne},
                      {"r3", "c", "a", ErdRelationType::manyToMany}};
    DiagramLayout layout;
    layout.relayout(data);
    ASSERT_EQ(layout.cards().size(), 3u);
    ASSERT_EQ(layout.relations().size(), 2u);
    EXPECT_EQ(layout.relations()[0].relation, 0u);
    EXPECT_EQ(layout.relations()[1].relation, 2u);
    EXPECT_EQ(layout.relations()[0].markers.size(), 4u); // a bar and a crow's foot
    EXPECT_FALSE(layout.relations()[0].dashes.empty());

    // Moving "a" lays out its card and both of its lines again, and nothing else.
    data.entities[0].x = 50;
    data.entities[0].fields.emplace_back();
    const auto changed = layout.relayoutEntity(data, 0);
    EXPECT_EQ(changed, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(layout.cards()[0].card, (Rect{50, 0, 260, 136}));
    DiagramLayout fresh;
    fresh.relayout(data);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(layout.relations()[i].markers, fresh.relations()[i].markers) << i;
    EXPECT_TRUE(layout.relayoutEntity(data, 1).size() == 1);
    EXPECT_TRUE(layout.relayoutEntity(data, 9).empty());
}

TEST(ErdLayout, TheTopmostCardWinsAndBadgesLieBelowCards)
{
    ErdCanvasData data;
    // "b" overlaps "a" and is drawn later, so above it; the badge of a-c sits in open canvas.
    data.entities = {card("a", 0, 0, 0), card("b", 100, 20, 0), card("c", 600, 0, 0)};
    data.relations = {{"r1", "a", "c", ErdRelationType::oneToOne},
                      {"r2", "a", "b", ErdRelationType::oneToOne}};
    DiagramLayout layout;
    layout.relayout(data);
    using Kind = DiagramLayout::Hit::Kind;
    EXPECT_EQ(layout.hitTest({150, 60}, true).index, 1u);
    EXPECT_EQ(layout.hitTest({50, 60}, true).index, 0u);
    const Point badge = layout.relations()[0].geometry.badgeCentre;
    EXPECT_EQ(layout.hitTest(badge, true), (DiagramLayout::Hit{Kind::badge, 0, {}}));
    // The a-b badge lies under card "b".
    const Point hidden = layout.relations()[1].geometry.badgeCentre;
    EXPECT_EQ(layout.hitTest(hidden, true).kind, Kind::card);
    EXPECT_EQ(layout.hitTest({2000, 2000}, true).kind, Kind::none);
}

TEST(ErdLayout, PanningKeepsSomeOfTheCanvasInView)
{
    struct Case {
        ViewTransform view;
        ViewTransform expected;
    } cases[] = {
        {{1, 0, 0}, {1, 0, 0}},
        {{1, 5000, -5000}, {1, 1000 - panKeep, panKeep - 4000}},
        {{0.15, -2000, 2000}, {0.15, panKeep - 600, 800 - panKeep}},
        {{2, -7000, 300}, {2, -7000, 300}},
    };
    for (const Case &c : cases) {
        const ViewTransform got = clampedPan(c.view, 1000, 800);
        EXPECT_NEAR(got.tx, c.expected.tx, 1e-9);
        EXPECT_NEAR(got.ty, c.expected.ty, 1e-9);
        EXPECT_EQ(got.scale, c.view.scale);
    }
}

} // namespace
