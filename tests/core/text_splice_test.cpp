// A field reports a key as the change it made; the store makes that change in place, so a key
// in a text of megabytes costs what it changed.

#include "support/provider_fixture.h"
#include "text/text_splice.h"

using namespace kivora;

namespace {

using Typing = kivora::testing::ProviderTest;

TEST(TextSplice, ChangesTheTextWherePositionsInUtf16UnitsFall)
{
    struct Case {
        const char *text;
        TextSplice change;
        const char *result;
    } cases[] = {
        {"abc", {1, 1, "X"}, "aXc"},
        {"abc", {3, 0, "d"}, "abcd"},
        {"abc", {0, 3, ""}, ""},
        {"한글 노트", {3, 2, "메모"}, "한글 메모"},
        {"a😀b", {1, 2, "😁"}, "a😁b"}, // an emoji is two units
        {"a😀b", {3, 0, "!"}, "a😀!b"},
        {"a😀b", {2, 0, "!"}, "a!😀b"}, // a place inside the pair moves to its start
        {"a😀b", {1, 1, ""}, "ab"},    // a cut inside the pair takes the whole emoji
        {"abc", {7, 2, "z"}, "abcz"}, // past the end: at the end
        {"", {0, 0, "첫 글자"}, "첫 글자"},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        applyTextSplice(text, c.change);
        EXPECT_EQ(text, c.result) << c.text << " @" << c.change.position;
    }
}

// A block typed into is changed in its record, in place: the text a save writes is that of the
// whole-text update, and nothing is told until something else is.
TEST_F(Typing, AKeyInABlockChangesItsRecordInPlace)
{
    const std::string page = provider->createPage(PageType::note).id;
    const std::string id = provider->createBlock(page).id;
    const std::string longText(3 << 20, 'k');
    provider->updateBlockText(id, "머리 " + longText);
    const RawBlock *stored = store().blocks.find(id);
    const std::uint64_t before = stored->revision();
    notifications = 0;

    provider->updateBlockText(id, TextSplice{3, 0, "말"});
    provider->updateBlockText(id, TextSplice{0, 2, "첫"});
    EXPECT_EQ(notifications, 0);
    EXPECT_NE(store().blocks.find(id)->revision(), before);
    const BlockModel typed = *provider->block(id);
    EXPECT_EQ(typed.text, "첫 말" + longText);
    EXPECT_EQ(typed.updatedAt, clock.now());
    EXPECT_EQ(BlockModel::fromJsonText(store().blocks.find(id)->json()), typed);
    EXPECT_EQ(provider->search("첫 말").size(), 1u) << "the search reads the change";
    EXPECT_TRUE(saveScheduled());

    // A page's title takes the change in place too, and is told as a change of the pages.
    provider->updatePageTitle(page, std::string());
    provider->updatePageTitle(page, TextSplice{0, 0, "제목"});
    provider->updatePageTitle(page, TextSplice{2, 0, "!"});
    EXPECT_EQ(this->page(page).title, "제목!");
    EXPECT_TRUE(changes.has(WorkspaceChanges::pages));
    EXPECT_FALSE(saveForQuit());
    EXPECT_NE(prefs.value("kivora_workspace")->find("첫 말k"), std::string::npos);
}

} // namespace
