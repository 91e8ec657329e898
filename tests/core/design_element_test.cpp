/*
 * Checks the JSON form, geometry, colours, ids and creation rules of canvas elements, then how
 * WorkspaceProvider keeps a drawing as the text of a block. The first tests work on plain values:
 * a text is parsed to elements, written again and compared exactly. The fixture tests put a
 * hand-built workspace into the preferences before the provider loads it, edit through
 * updateDesignCanvasData, and read back through the provider, the store and the saved text. Time
 * is stepped by hand, so a delayed save needs the scheduler advanced and then runPosted.
 */
#include "design/design_element.h"
#include "models/block_model.h"
#include "providers/workspace_provider.h"
#include "support/provider_fixture.h"
#include "support/temp_dir.h"
#include "json/reader.h"
#include "json/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using namespace kivora;
using namespace kivora::testing;
using namespace std::chrono_literals;

namespace {

DesignElement fromText(std::string_view text)
{
    return DesignElement::fromJson(json::parse(text));
}

// Sets type and geometry; the other members keep their default-constructed values. Width and
// height are signed, because for a line they are the offset from its start to its end.
DesignElement box(std::string type, double x, double y, double w, double h)
{
    DesignElement e;
    e.type = std::move(type);
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
}

TEST(DesignElementJson, AnEmptyObjectTakesEveryDefault)
{
    const DesignElement e = fromText("{}");
    // The fallback id is a constant, so two elements stored without ids both read as el_0.
    EXPECT_EQ(e.id, "el_0");
    EXPECT_EQ(e.type, "rect");
    EXPECT_EQ(e.bounds(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(e.fillColorValue, 0xFFFFFFFFu);
    EXPECT_EQ(e.strokeColorValue, 0xFF1A1A1Au);
    EXPECT_EQ(e.strokeWidth, 1.5);
    EXPECT_EQ(e.opacity, 1.0);
    EXPECT_EQ(e.cornerRadius, 0.0);
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.fontSize, 16.0);
    EXPECT_EQ(e.name, "element");
    EXPECT_TRUE(e.visible);
    EXPECT_FALSE(e.locked);
}

TEST(DesignElementJson, TheNameFallsBackToTheStoredTypeThenToElement)
{
    // A missing type reads as rect, but that default does not feed the name: {} is named element,
    // while a stored type of ellipse gives the name ellipse. Null counts as missing for both keys.
    const struct {
        const char *json;
        const char *type;
        const char *name;
    } cases[] = {
        {R"({})", "rect", "element"},
        {R"({"type":"ellipse"})", "ellipse", "ellipse"},
        {R"({"type":"line","name":null})", "line", "line"},
        {R"({"type":null,"name":null})", "rect", "element"},
        {R"({"type":"text","name":"제목"})", "text", "제목"},
        {R"({"name":"x"})", "rect", "x"},
    };
    for (const auto &c : cases) {
        const DesignElement e = fromText(c.json);
        EXPECT_EQ(e.type, c.type) << c.json;
        EXPECT_EQ(e.name, c.name) << c.json;
    }
}

TEST(DesignElementJson, WritesSixteenKeysInOrderWithRealsAsReals)
{
    // Integers read as reals and are written back as reals; colours stay integers.
    const DesignElement e = fromText(
        R"({"id":"el_1","type":"rect","x":10,"y":-2.5,"width":100,"height":50,"opacity":1,)"
        R"("fillColorValue":4294967295,"strokeColorValue":0,"fontSize":16})");
    // The input puts opacity before the colours and leaves out six keys; the output keeps its own
    // order and fills the six in. The name becomes rect because the type was stored. 4294967295 is
    // the largest unsigned 32-bit value, too big for a signed int.
    const std::string object =
        R"({"id":"el_1","type":"rect","x":10.0,"y":-2.5,"width":100.0,"height":50.0,)"
        R"("fillColorValue":4294967295,"strokeColorValue":0,"strokeWidth":1.5,"opacity":1.0,)"
        R"("cornerRadius":0.0,"text":"","fontSize":16.0,"name":"rect","visible":true,)"
        R"("locked":false})";
    EXPECT_EQ(writeDesignDocument(std::span(&e, 1)), R"({"elements":[)" + object + "]}");
}

TEST(DesignDocument, WritingAndReadingBackKeepsEveryFieldAndTheOrder)
{
    std::vector<DesignElement> elements;
    // The negative width must survive the round trip: turning it positive here would move the end
    // of the line from x -24.75 to 35.25.
    elements.push_back(box("line", 5.25, 6, -30, 40));
    elements.back().id = "el_1700000000000000_17";
    elements.back().fillColorValue = 0;
    elements.back().name = "선 \"1\"\n";
    DesignElement t = box("text", -1e-7, 9.75e6, 200, 40);
    t.id = "any form at all";
    t.text = "안녕 👋";
    t.fontSize = 22.5;
    t.opacity = 0.3;
    t.cornerRadius = 12;
    t.visible = false;
    t.locked = true;
    t.fillColorValue = 0x00FFFFFF;
    elements.push_back(t);
    // A type no tool makes is kept as it stands, neither refused nor replaced by rect.
    elements.push_back(box("unknownKind", 0, 0, 1, 1));

    const std::string text = writeDesignDocument(elements);
    // The first check compares values; the second shows that opening and saving a document again
    // leaves its text unchanged.
    EXPECT_EQ(parseDesignDocument(text), elements);
    EXPECT_EQ(writeDesignDocument(parseDesignDocument(text)), text);
}

TEST(DesignDocument, EmptyDocumentsGiveAnEmptyCanvas)
{
    // A zero-length text is not JSON but counts as an empty canvas, the form the fixture below
    // gives a fresh canvas block. A single blank, in the next test, is already an error.
    for (const char *text : {"", "{}", R"({"elements":[]})", R"({"elements":null})"})
        EXPECT_TRUE(parseDesignDocument(text).empty()) << text;
}

TEST(DesignDocument, AnyUnreadablePartMakesTheWholeDocumentUnreadable)
{
    const std::string good = R"({"id":"a"})";
    // One bad element spoils its good neighbour too, so a caller cannot mistake part of a drawing
    // for the whole. Values are not converted: "12" is no number, 1 is no boolean, and 1.0 is no
    // colour although it is whole.
    const std::vector<std::string> texts = {
        std::string("not json"),
        std::string(" "),
        std::string("[]"),
        std::string("null"),
        std::string(R"({"elements":{}})"),
        R"({"elements":[)" + good + R"(,3]})",
        R"({"elements":[)" + good + R"(,{"fillColorValue":1.0}]})",
        R"({"elements":[{"x":"12"}]})",
        R"({"elements":[{"visible":1}]})",
        R"({"elements":[{"id":7}]})",
        R"({"elements":[{"name":false}]})",
        R"({"elements":[]} trailing)",
    };
    for (const std::string &text : texts)
        EXPECT_THROW(parseDesignDocument(text), json::FormatError) << text;
    // The error names the bad value, so a notice can say where the damage is.
    try {
        parseDesignDocument(R"({"elements":[{},{"strokeColorValue":2.5}]})");
        // Reached when parsing returns normally; without it, a parser that accepted the bad colour
        // would pass this test.
        ADD_FAILURE() << "read";
    } catch (const json::FormatError &e) {
        EXPECT_EQ(e.path(), "elements[1].strokeColorValue");
    }
}

TEST(DesignElementGeometry, BoundsNormaliseALineToTheBoxOfItsEnds)
{
    // The line runs from x 50 to 50 - 30 = 20, so the left edge is the smaller end, 20, and the
    // width is 30. The y range, 60 to 100, needs no swap.
    EXPECT_EQ(box("line", 50, 60, -30, 40).bounds(), (Rect{20, 60, 30, 40}));
    EXPECT_EQ(box("line", 50, 60, 30, -40).bounds(), (Rect{50, 20, 30, 40}));
    EXPECT_EQ(box("rect", 1, 2, 3, 4).bounds(), (Rect{1, 2, 3, 4}));
}

TEST(DesignElementGeometry, HitRuleOfBoxesAndLines)
{
    // Boxes grow by 2 on each side, with the left and top limits included and the right and bottom
    // ones excluded: this one takes x from 8 up to but not including 112, and y from 18 up to 72.
    // Lines go by distance to the segment, which must be less than 8. (50, 62) lies inside the box
    // of backLine but about 8.5 from the diagonal, so it misses.
    const DesignElement rect = box("rect", 10, 20, 100, 50);      // 10..110 x 20..70
    const DesignElement ellipse = box("ellipse", 0, 0, 100, 100); // box test, no ellipse
    const DesignElement line = box("line", 0, 0, 100, 0);
    const DesignElement backLine = box("line", 100, 100, -100, -100);
    // The squared length is 0.0002, below the limit, while the length itself is about 0.014. Being
    // a point, the line is measured from its start: (5, 13) is exactly 8 away and misses, though
    // it is only about 7.99 from the far end.
    const DesignElement dot = box("line", 5, 5, 0.01, 0.01); // L < 0.001: a point
    const struct {
        const DesignElement &element;
        Point p;
        bool hit;
    } cases[] = {
        {rect, {8, 20}, true}, // 2 left of the left edge counts
        {rect, {7.9, 20}, false},
        {rect, {10, 18}, true},   // 2 above the top edge counts
        {rect, {112, 30}, false}, // exactly 2 right of the right edge misses
        {rect, {111.9, 30}, true},
        {rect, {50, 72}, false}, // exactly 2 below the bottom edge misses
        {rect, {50, 71.9}, true},
        {ellipse, {1, 1}, true}, // a corner outside the ellipse itself still hits
        {line, {50, 7.9}, true},
        {line, {50, 8}, false},
        {line, {-7, 0}, true},  // past the start: distance to the end point
        {line, {-6, 6}, false}, // sqrt(72) > 8
        {line, {107, 0}, true},
        {backLine, {50, 55}, true}, // distance 3.5 from the diagonal
        {backLine, {50, 62}, false},
        {dot, {5, 12.9}, true},
        {dot, {5, 13}, false}, // exactly 8 from the start misses
        {dot, {10, 10}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.element.contains(c.p), c.hit)
            << c.element.type << " at (" << c.p.x << ", " << c.p.y << ")";
}

TEST(DesignElementColors, ChannelsAreTheBytesOverTwoHundredFiftyFive)
{
    DesignElement e;
    // The bytes are alpha, red, green, blue from the top, and DesignColor lists them in that
    // order: 0x80 gives 128/255, about 0.5, and 0x33 gives 51/255 = 0.2. A zero alpha leaves the
    // other channels at 1.
    e.fillColorValue = 0x80FF0033;
    e.strokeColorValue = 0x00FFFFFF;
    EXPECT_EQ(e.fillColor(), (DesignColor{128 / 255.0, 1, 0, 0x33 / 255.0}));
    EXPECT_EQ(e.strokeColor(), (DesignColor{0, 1, 1, 1}));
}

TEST(DesignElementIds, ElIdsCarryMicrosecondsAndANumberBelow9999)
{
    EXPECT_EQ(designElementId(1741305902123456, 17), "el_1741305902123456_17");
    EXPECT_EQ(designElementId(1, 9998), "el_1_9998");
    EXPECT_EQ(designElementId(1, 9999), "el_1_0");
    // The number is taken modulo 9999, so 9999 wraps to 0. The remainder here is 6834, worked out
    // unsigned; as a signed -1 it would come out negative.
    EXPECT_EQ(designElementId(1, 0xFFFFFFFF), "el_1_" + std::to_string(0xFFFFFFFFu % 9999));

    DesignIdGenerator a(42), b(42);
    const std::regex form("el_1741305902123456_([0-9]+)");
    for (int i = 0; i < 200; ++i) {
        const std::string id = a.next(1741305902123456);
        EXPECT_EQ(id, b.next(1741305902123456)); // a seed gives a repeatable sequence
        std::smatch m;
        // Must stop the test on a mismatch, because std::stoi below throws on an empty capture.
        ASSERT_TRUE(std::regex_match(id, m, form)) << id;
        EXPECT_LT(std::stoi(m[1]), 9999);
    }
}

TEST(NewDesignElements, EachToolGivesItsTypeColoursAndName)
{
    const struct {
        DesignTool tool;
        const char *type;
        std::uint32_t fill;
        std::uint32_t stroke;
        double strokeWidth;
    } cases[] = {
        {DesignTool::rect, "rect", 0xFFE3ECFB, 0xFF2F80ED, 1.5},
        {DesignTool::ellipse, "ellipse", 0xFFE3F5E1, 0xFF2F80ED, 1.5},
        {DesignTool::line, "line", 0, 0xFF2F80ED, 1.5},
        {DesignTool::text, "text", 0xFF1A1A1A, 0xFF1A1A1A, 0},
    };
    for (const auto &c : cases) {
        // Every tool is handed the text "hi", but the result keeps it for the text tool alone. The
        // empty third argument is the existing canvas, which affects the name.
        const auto e = newDesignElement(c.tool, {1, 2, 3, 4}, {}, "el_9_9", "hi");
        ASSERT_TRUE(e) << c.type;
        EXPECT_EQ(e->id, "el_9_9");
        EXPECT_EQ(e->type, c.type);
        EXPECT_EQ(e->bounds(), (Rect{1, 2, 3, 4}));
        EXPECT_EQ(e->fillColorValue, c.fill) << c.type;
        EXPECT_EQ(e->strokeColorValue, c.stroke) << c.type;
        EXPECT_EQ(e->strokeWidth, c.strokeWidth) << c.type;
        EXPECT_EQ(e->opacity, 1.0);
        EXPECT_EQ(e->cornerRadius, 0.0);
        EXPECT_EQ(e->fontSize, 16.0);
        EXPECT_TRUE(e->visible && !e->locked);
        EXPECT_EQ(e->text, c.tool == DesignTool::text ? "hi" : "");
    }
    EXPECT_FALSE(newDesignElement(DesignTool::select, {}, {}, "x"));
    EXPECT_FALSE(newDesignElement(DesignTool::hand, {}, {}, "x"));

    // A preview has the colours of the finished shape at opacity 0.7 instead of 1. The text tool
    // makes an element but has no preview.
    const auto preview = previewDesignElement(DesignTool::ellipse, {1, 2, 3, 4});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->opacity, 0.7);
    EXPECT_EQ(preview->fillColorValue, 0xFFE3F5E1u);
    EXPECT_FALSE(previewDesignElement(DesignTool::text, {1, 2, 3, 4}));
}

TEST(NewDesignElements, NamesCountTheElementsOfTheSameTypeAndMayRepeat)
{
    std::vector<DesignElement> canvas = {box("rect", 0, 0, 1, 1), box("ellipse", 0, 0, 1, 1),
                                         box("rect", 0, 0, 1, 1), box("text", 0, 0, 1, 1)};
    // The number is the count of that type plus one: two rects give 3, no lines give 1. Text
    // elements use a Korean word in place of their type.
    EXPECT_EQ(newElementName("rect", canvas), "rect 3");
    EXPECT_EQ(newElementName("ellipse", canvas), "ellipse 2");
    EXPECT_EQ(newElementName("line", canvas), "line 1");
    EXPECT_EQ(newElementName("text", canvas), "텍스트 2");
    canvas.front().name = "rect 2"; // after a deletion the next name may repeat this one
    canvas.erase(canvas.begin() + 2);
    // One rect is left, so the count gives 1 + 1 = 2, the name that rect already has. Names
    // therefore cannot identify an element.
    EXPECT_EQ(newDesignElement(DesignTool::rect, {}, canvas, "id")->name, "rect 2");
}

// --- the controller's access to the document

struct DesignProviderFixture : ProviderTest {
    std::string pageId;
    std::string textBlockId;
    std::string designBlockId;

    // A design page whose blocks are: a missing id, a damaged record, a text block, the design
    // canvas and a second design canvas that must never be read.
    void SetUp() override
    {
        WorkspaceStore s = WorkspaceStore::create(clock);
        PageRecord page = PageRecord::create("디자인", clock);
        page.pageType = PageType::design;
        pageId = page.id;
        // Adds a block to both places that must agree, the page's id list and the store's records.
        // It writes into page by reference, so every call has to come before page is moved into
        // the store.
        auto add = [&](BlockType type, std::string text) {
            BlockModel b = BlockModel::create(pageId, type, clock);
            b.text = std::move(text);
            page.blockIds.push_back(b.id);
            s.blocks.insertOrAssign(b.id, RawBlock(b.toJsonText()));
            return b.id;
        };
        // Both broken entries stand ahead of the canvas, so the lookup has to step over an id
        // without a record and a record without its members to reach it.
        page.blockIds.push_back("block_missing");
        page.blockIds.push_back("block_damaged");
        s.blocks.insertOrAssign("block_damaged", RawBlock(std::string("{}")));
        textBlockId = add(BlockType::text, "hello");
        designBlockId = add(BlockType::designCanvas, "");
        // Holds one element, so its text differs from the empty first canvas if the two are mixed
        // up.
        add(BlockType::designCanvas, R"({"elements":[{}]})");
        s.rootPageIds.push_back(pageId);
        s.pages.insertOrAssign(pageId, std::move(page));
        // Has to happen before initialize(), which loads the workspace from the preferences. The
        // saving test still expects prefs.writes() to be 0 after this.
        prefs.setValue("kivora_workspace", s.toJsonText());

        provider = std::make_unique<WorkspaceProvider>(
            WorkspaceProvider::Services{prefs, clock, scheduler, dir.path()});
        provider->initialize();
        // Added after loading, so the count starts with what the tests themselves do.
        provider->addListener([this](const WorkspaceChanges &) { ++notifications; });
    }
};

TEST_F(DesignProviderFixture, FindsTheFirstDesignCanvasBlockOfThePage)
{
    const auto block = provider->getDesignCanvasBlock(pageId);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->id, designBlockId);
    EXPECT_FALSE(provider->getDesignCanvasBlock("page_unknown"));
    EXPECT_FALSE(provider->getDesignCanvasBlock(textBlockId)); // a block id is no page id
}

TEST_F(DesignProviderFixture, StoringADocumentKeepsTheBlockAndSavesWithoutNotifying)
{
    const BlockModel before = *provider->getDesignCanvasBlock(pageId);
    // Moves time on so that the new updatedAt differs from the old one and a forgotten update
    // would show.
    clock.advance(5s);
    std::vector<DesignElement> elements = {box("ellipse", 1, 2, 3, 4)};
    const std::string doc = writeDesignDocument(elements);
    provider->updateDesignCanvasData(pageId, doc);

    const BlockModel after = *provider->getDesignCanvasBlock(pageId);
    EXPECT_EQ(after.text, doc);
    EXPECT_EQ(after.updatedAt, clock.now());
    // Starting from the old block and changing just these two fields makes the comparison fail if
    // the id, page, type or creation time moved.
    BlockModel expected = before;
    expected.text = doc;
    expected.updatedAt = after.updatedAt;
    EXPECT_EQ(after, expected);
    EXPECT_EQ(notifications, 0);

    // The save is due 600 ms after the edit: nothing is written at 599. The last millisecond fires
    // the timer, and runPosted then runs the work it posted.
    scheduler.advance(599ms);
    EXPECT_EQ(prefs.writes(), 0);
    scheduler.advance(1ms);
    scheduler.runPosted();
    const WorkspaceStore saved =
        WorkspaceStore::fromJsonText(prefs.value("kivora_workspace").value(), clock);
    const BlockModel stored = BlockModel::fromJsonText(saved.blocks.find(designBlockId)->json());
    EXPECT_EQ(parseDesignDocument(stored.text), elements);
}

// The canvas block is held unwritten between edits: whatever reads the store (a save, the quit
// path, a copy of the store, the block operations) must read the last edit, also after a save
// has written an earlier one.
TEST_F(DesignProviderFixture, EveryReaderOfTheStoreSeesTheLastEditOfTheCanvas)
{
    const auto document = [](const char *name) {
        DesignElement e = box("rect", 1, 2, 3, 4);
        e.name = name;
        return writeDesignDocument(std::span(&e, 1));
    };
    // Unpacks the layers in turn: workspace text, the block's own JSON, then the drawing held in
    // its text.
    const auto savedText = [this](std::string_view saved) {
        const WorkspaceStore store = WorkspaceStore::fromJsonText(std::string(saved), clock);
        return BlockModel::fromJsonText(store.blocks.find(designBlockId)->json()).text;
    };
    provider->updateDesignCanvasData(pageId, document("first \"1\""));
    EXPECT_EQ(savedText(provider->store().toJsonText()), document("first \"1\""));
    // Two edits with no read between them, after a read has already turned the first into text. A
    // text remembered from that read would show up as "first" below.
    provider->updateDesignCanvasData(pageId, document("second"));
    provider->updateDesignCanvasData(pageId, document("third"));

    EXPECT_EQ(savedText(provider->store().toJsonText()), document("third"));
    EXPECT_EQ(provider->block(designBlockId)->text, document("third"));
    // The copy is taken while the edit is still unsaved, so it must carry that edit along.
    const WorkspaceStore copy = provider->store();
    EXPECT_EQ(copy.blocks.find(designBlockId)->json(),
              provider->store().blocks.find(designBlockId)->json());
    EXPECT_EQ(copy.toJsonText(), provider->store().toJsonText());
    EXPECT_FALSE(saveForQuit());
    EXPECT_EQ(savedText(prefs.value("kivora_workspace").value()), document("third"));
}

TEST_F(DesignProviderFixture, APageWithoutADesignCanvasStoresNothingAndSchedulesNothing)
{
    const std::string before = provider->store().toJsonText();
    provider->updateDesignCanvasData("page_unknown", "{}");
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
    EXPECT_EQ(provider->store().toJsonText(), before);
    EXPECT_EQ(notifications, 0);
}

// Only a hand-made document has a design page without its canvas block; its drawing is kept
// all the same, while a page of another kind never gets one.
TEST_F(DesignProviderFixture, TheFirstWriteToADesignPageWithoutItsBlockMakesTheBlock)
{
    // createPage gives a design page its canvas block, so the block is deleted to reach the state
    // under test.
    const std::string page = provider->createPage(PageType::design).id;
    provider->deleteBlock(provider->getDesignCanvasBlock(page)->id);
    const std::string note = provider->createPage(PageType::note).id;
    const int seen = notifications;

    const std::string doc =
        writeDesignDocument(std::vector<DesignElement>{box("rect", 1, 2, 3, 4)});
    provider->updateDesignCanvasData(page, doc);
    provider->updateDesignCanvasData(note, doc);
    const auto made = provider->getDesignCanvasBlock(page);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->text, doc);
    EXPECT_EQ(provider->store().pages.find(page)->blockIds, (std::vector<std::string>{made->id}));
    EXPECT_FALSE(provider->getDesignCanvasBlock(note));
    EXPECT_GT(notifications, seen); // the page's block list changed

    // The second write must find the block made by the first; otherwise every edit would add
    // another canvas to the page.
    provider->updateDesignCanvasData(page, "{}");
    EXPECT_EQ(provider->getDesignCanvasBlock(page)->id, made->id);
    EXPECT_EQ(provider->store().pages.find(page)->blockIds.size(), 1u);
}

} // namespace
