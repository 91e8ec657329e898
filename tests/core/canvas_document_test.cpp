// A canvas page's document is the one way its views change the page: every edit is saved as the
// stored text that a fresh read would give back, recorded as one step, and told to the views with
// what it touched; a version made elsewhere (an undo) is read back the same way.

#include "documents/design_document.h"
#include "documents/erd_document.h"
#include "support/provider_fixture.h"

#include <functional>

using namespace kivora;
using namespace kivora::testing;

namespace {

// Gives each test one design page and one diagram page in a shared provider. What a document tells
// its views gathers in told, while notifications and changes hold what the provider reported.
struct CanvasDocuments : ProviderTest {
    std::string design, diagram;
    std::vector<CanvasChanges> told;

    void SetUp() override
    {
        ProviderTest::SetUp();
        design = provider->createPage(PageType::design).id;
        diagram = provider->createPage(PageType::erd).id;
        // Creating the two pages is reported as well, so the records are cleared to start each
        // test from zero.
        notifications = 0;
        changes = {};
    }
    template <class Document> void listen(Document &document)
    {
        document.setListener([this](const CanvasChanges &c) { told.push_back(c); });
    }
    // Reads the provider's store and not the document, so a test sees what was really saved. The
    // page must have a block of the given type.
    std::string stored(const std::string &pageId, BlockType type) const
    {
        return store().firstBlockOfType(pageId, type)->text;
    }
    // Tells the document what the controller told since the last call, as the view does.
    template <class Document> bool sync(Document &document)
    {
        // Returns whether the document read its text again. The changes are cleared afterwards, so
        // that the next call passes on only what is new.
        const bool read = document.sync(changes);
        changes = {};
        return read;
    }
};

TEST_F(CanvasDocuments, EveryDesignEditSavesWhatAReadGivesBack)
{
    DesignDocument doc(*provider, design, 7);
    listen(doc);
    const std::string a = *doc.draw(DesignTool::rect, {10, 20, 100, 50});
    // Ids are made from the clock, so time has to move between two drawings for their ids to
    // differ.
    clock.advance(std::chrono::microseconds(5));
    const std::string b = *doc.draw(DesignTool::ellipse, {0, 0, 30, 30});
    clock.advance(std::chrono::microseconds(5));
    const std::string t = *doc.draw(DesignTool::text, {5, 5, 120, 40}, "\"안녕\"\n😀");
    EXPECT_EQ(a.substr(0, 3), "el_") << "ids carry the injected clock's microseconds";
    // The first element was drawn before two advances of 5 microseconds, hence 10 less than the
    // clock shows now.
    EXPECT_NE(a.find(std::to_string(clock.epochMicros() - 10)), std::string::npos) << a;

    // The edits run in this order, each on what the one before it left. For example, t is drawn
    // last, so the list goes from a, b, t to t, a, b when it is sent to the back, and to a, t, b
    // when it comes forward again.
    const struct {
        const char *what;
        std::function<void()> edit;
    } edits[] = {
        {"a name", [&] { doc.change(a, {.name = "상자"}, CanvasEdit::typing); }},
        {"a move", [&] { doc.change(b, DesignElementChanges::box({3.5, -1, 30, 30})); }},
        {"a colour and stroke",
         [&] { doc.change(a, {.fillColorValue = 0xFF2F80ED, .strokeWidth = 3}); }},
        {"a text", [&] { doc.change(t, {.text = "다른\t글"}); }},
        {"the eye", [&] { doc.change(b, {.visible = false}); }},
        {"to the back", [&] { doc.restack(t, StackMove::toBack); }},
        {"forward", [&] { doc.restack(t, StackMove::forward); }},
        {"a row dragged", [&] { doc.moveTo(a, 2); }},
        {"a deletion", [&] { doc.remove(b); }},
    };
    for (const auto &e : edits) {
        const std::size_t steps = provider->historyStepCount();
        e.edit();
        const std::string text = stored(design, BlockType::designCanvas);
        // Saved text and document are compared both ways: writing the elements gives the stored
        // text, and reading that text gives the elements. A value that lost precision or an escape
        // would fail one of the two.
        EXPECT_EQ(text, writeDesignDocument(doc.elements())) << e.what;
        EXPECT_EQ(parseDesignDocument(text), doc.elements()) << e.what;
        // Each edit adds exactly one step, so one undo takes back one edit.
        EXPECT_EQ(provider->historyStepCount(), steps + 1) << e.what;
    }
    EXPECT_EQ(notifications, 0) << "the canvas shows its own edits; nothing else redraws";
    // The last edit was the deletion, which is told as a change of the element list and names the
    // element that is gone.
    EXPECT_EQ(told.back().flags, CanvasChanges::order);
    EXPECT_EQ(told.back().ids, std::vector<std::string>{b});
}

TEST_F(CanvasDocuments, ADragIsShownAsItGoesAndSavedAsOneStep)
{
    DesignDocument doc(*provider, design);
    const std::string id = *doc.draw(DesignTool::rect, {0, 0, 10, 10});
    const std::string before = stored(design, BlockType::designCanvas);
    // Counted after the drawing, which is a step of its own.
    const std::size_t steps = provider->historyStepCount();
    for (int x = 1; x <= 5; ++x)
        doc.change(id, {.x = double(x)}, CanvasEdit::live);
    // During the drag the document is ahead of the store: it already has x = 5 while the saved
    // text still has 0.
    EXPECT_EQ(doc.find(id)->x, 5);
    EXPECT_EQ(stored(design, BlockType::designCanvas), before) << "not saved while dragging";
    EXPECT_TRUE(doc.hasLiveEdit());
    // Writes the live state once. The five moves become a single step, so the undo below goes from
    // 5 straight to 0.
    doc.commit();
    EXPECT_EQ(provider->historyStepCount(), steps + 1);
    EXPECT_EQ(parseDesignDocument(stored(design, BlockType::designCanvas))[0].x, 5);

    ASSERT_TRUE(provider->undo());
    EXPECT_TRUE(sync(doc));
    EXPECT_EQ(doc.find(id)->x, 0) << "the whole drag goes back at once";
}

// Undo changes the stored text under the document, which reads it back and names what differs,
// so a view repaints and selects just that.
TEST_F(CanvasDocuments, AnUndoneEditIsReadBackAndNamed)
{
    DesignDocument doc(*provider, design);
    listen(doc);
    const std::string a = *doc.draw(DesignTool::rect, {0, 0, 10, 10});
    const std::string b = *doc.draw(DesignTool::line, {0, 0, 10, 10});
    doc.change(a, {.opacity = 0.5});
    // Both records are emptied, so all that is seen from here on comes from the undo.
    changes = {};
    told.clear();
    EXPECT_FALSE(sync(doc)) << "its own edits are not read back";

    ASSERT_TRUE(provider->undo());
    ASSERT_TRUE(sync(doc));
    // The undo took back only the opacity, from 0.5 to 1; both elements are still there.
    EXPECT_EQ(doc.find(a)->opacity, 1);
    ASSERT_EQ(told.size(), 1u);
    // Compared for equality, as a change inside one element must not be told as a change of order
    // too.
    EXPECT_EQ(told[0].flags, CanvasChanges::items);
    EXPECT_EQ(told[0].ids, std::vector<std::string>{a});

    // The second undo reaches back to the drawing of b. An element leaves the list, so this time
    // the order flag has to be set.
    ASSERT_TRUE(provider->undo());
    ASSERT_TRUE(sync(doc));
    EXPECT_FALSE(doc.find(b));
    EXPECT_TRUE(told.back().flags & CanvasChanges::order);
    // The next edit writes the text again from what was kept and what was read.
    doc.change(a, {.name = "다시"});
    EXPECT_EQ(stored(design, BlockType::designCanvas), writeDesignDocument(doc.elements()));
}

TEST_F(CanvasDocuments, AnUnreadableTextIsKeptUntilTheUserStartsAnew)
{
    // Valid JSON, but x is a string where a number is needed. The read error names that place by
    // its path.
    const std::string bad = R"({"elements":[{"x":"12"}]})";
    // Stored before the document is constructed, which is when the text is first read.
    provider->updateDesignCanvasData(design, bad);
    DesignDocument doc(*provider, design);
    ASSERT_TRUE(doc.isUnreadable());
    EXPECT_EQ(doc.readError()->path(), "elements[0].x");
    // While the text is unreadable an edit returns nothing and saves nothing. Otherwise it would
    // overwrite content the user may still want.
    EXPECT_FALSE(doc.draw(DesignTool::rect, {0, 0, 10, 10}));
    EXPECT_EQ(stored(design, BlockType::designCanvas), bad);

    doc.startAnew();
    EXPECT_FALSE(doc.isUnreadable());
    EXPECT_EQ(stored(design, BlockType::designCanvas), R"({"elements":[]})");
    // The fresh start is a history step like any edit, so one undo brings the old text back and
    // the document is unreadable again.
    ASSERT_TRUE(provider->undo()) << "starting anew can be taken back";
    sync(doc);
    EXPECT_TRUE(doc.isUnreadable());
}

TEST_F(CanvasDocuments, EveryDiagramEditSavesWhatAReadGivesBack)
{
    ErdDocument doc(*provider, diagram);
    listen(doc);
    const std::string users = *doc.addEntity(100, 100, 0);
    // Table ids also come from the clock's microseconds, so the second table needs a later time.
    // The first one's id is then one less than the clock shows.
    clock.advance(std::chrono::microseconds(1));
    const std::string orders = *doc.addEntity(400, 100, 1);
    EXPECT_EQ(users, "e" + std::to_string(clock.epochMicros() - 1));
    const std::string column = *doc.addField(users);
    // Runs from orders to users. The attempt below in the other direction, with another type, is
    // refused because the pair is already joined.
    const std::string relation = *doc.addRelation(orders, users, ErdRelationType::manyToOne);
    EXPECT_FALSE(doc.addRelation(users, orders, ErdRelationType::oneToOne))
        << "one line between two tables, whichever way";
    // A table cannot be related to itself.
    EXPECT_FALSE(doc.addRelation(users, users, ErdRelationType::oneToOne));

    // The order matters: the column is deleted after the edits to it, and the relation before its
    // table, so each deletion is tested by itself.
    const struct {
        const char *what;
        std::function<void()> edit;
    } edits[] = {
        {"a table name", [&] { doc.renameEntity(users, "사용자"); }},
        {"a column name",
         [&] { doc.changeField(users, column, {.name = "email"}, CanvasEdit::typing); }},
        {"a column type", [&] { doc.changeField(users, column, {.type = "VARCHAR(255)"}); }},
        {"the marks",
         [&] { doc.changeField(users, column, {.isPrimary = true, .isNullable = false}); }},
        {"a colour", [&] { doc.setHeaderColor(orders, 5); }},
        {"a move", [&] { doc.moveEntity(orders, 10.5, -3, CanvasEdit::step); }},
        {"a column deleted", [&] { doc.removeField(users, column); }},
        {"a relation deleted", [&] { doc.removeRelation(relation); }},
        {"a table deleted", [&] { doc.removeEntity(orders); }},
    };
    // Always yields 1. The comparison below can hold only if the ids are taken from the stored
    // text and not made anew.
    ErdIdSource ids([] { return 1; });
    for (const auto &e : edits) {
        e.edit();
        const std::string text = stored(diagram, BlockType::erdCanvas);
        EXPECT_EQ(text, doc.data().toJsonString()) << e.what;
        EXPECT_EQ(ErdCanvasData::read(text, ids), doc.data()) << e.what;
    }
}

TEST_F(CanvasDocuments, DeletingATableTakesItsRelationsAndUndoBringsThemBack)
{
    ErdDocument doc(*provider, diagram);
    const std::string a = *doc.addEntity(0, 0, 0);
    clock.advance(std::chrono::microseconds(1));
    const std::string b = *doc.addEntity(300, 0, 0);
    doc.addRelation(a, b, ErdRelationType::oneToMany);
    // A copy, since the document's own data changes with the edits that follow.
    const ErdCanvasData before = doc.data();
    doc.removeEntity(b);
    EXPECT_TRUE(doc.data().relations.empty());
    // A single undo must restore both the table and its relation, so the two were removed in one
    // step.
    ASSERT_TRUE(provider->undo());
    sync(doc);
    EXPECT_EQ(doc.data(), before);
}

// Keys typed into a name go back a word at a time, as in a note; any other edit between them
// is a step of its own.
TEST_F(CanvasDocuments, NamesTypedOnACanvasGoBackAWordAtATime)
{
    ErdDocument doc(*provider, diagram);
    const std::string t = *doc.addEntity(0, 0, 0);
    const std::size_t steps = provider->historyStepCount();
    std::string name;
    // Every call passes the whole name so far, not just the new key. The space ends the first
    // word, so five keys make two steps.
    for (const char *key : {"고", "객", " ", "정", "보"}) {
        name += key;
        doc.renameEntity(t, name);
        clock.advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(provider->historyStepCount(), steps + 2) << "\"고객 \" and \"정보\"";
    // The move is the third step. It also ends the typing, so the key after it becomes a fourth
    // step and does not join the word before it.
    doc.moveEntity(t, 50, 50, CanvasEdit::step);
    doc.renameEntity(t, name + "2");
    EXPECT_EQ(provider->historyStepCount(), steps + 4);

    // Three undos take back the "2", the move and the second word. The first word stays, with its
    // space.
    ASSERT_TRUE(provider->undo());
    ASSERT_TRUE(provider->undo());
    ASSERT_TRUE(provider->undo());
    sync(doc);
    EXPECT_EQ(doc.entity(t)->name, "고객 ");
}

} // namespace
