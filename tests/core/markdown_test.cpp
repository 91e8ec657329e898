// Markdown out and in: each kind of block as a reader expects it, and everything written read
// back as the same blocks.

#include "markdown/markdown_folder.h"
#include "markdown/markdown_reader.h"
#include "markdown/markdown_writer.h"

#include <gtest/gtest.h>

#include <random>

namespace kivora {

// Failures name a block by its kind, depth and text.
void PrintTo(const MarkdownBlock &b, std::ostream *os)
{
    *os << blockTypeName(b.type) << "@" << b.depth << " \"" << b.text << "\"";
    if (b.checked)
        *os << " checked";
    if (!b.language.empty())
        *os << " lang=" << b.language;
    if (!b.emoji.empty())
        *os << " emoji=" << b.emoji;
    if (b.imageUrl)
        *os << " url=" << *b.imageUrl;
    if (b.linkedPageId)
        *os << " page=" << *b.linkedPageId;
}

namespace {

using B = MarkdownBlock;

std::string written(std::vector<B> blocks)
{
    return blocksToMarkdown(blocks, [](std::string_view id) {
        return id == "page_other" ? std::string("하위 폴더/다른 페이지 (2).md") : std::string();
    });
}

std::vector<B> roundTrip(const std::vector<B> &blocks)
{
    return markdownToBlocks(written(blocks),
                            [](std::string_view id) { return id == "page_other"; });
}

struct WriteCase {
    const char *name;
    std::vector<B> blocks;
    const char *markdown;
};

TEST(MarkdownWriter, EachKindOfBlockIsWrittenAsAReaderExpects)
{
    const WriteCase cases[] = {
        {"headings",
         {{.type = BlockType::heading1, .text = "하나"},
          {.type = BlockType::heading2, .text = "둘"},
          {.type = BlockType::heading3, .text = "셋"}},
         "# 하나\n\n## 둘\n\n### 셋\n"},
        {"text with a line break", {{.text = "첫 줄\n둘째 줄"}}, "첫 줄  \n둘째 줄\n"},
        {"bullets form one list",
         {{.type = BlockType::bullet, .text = "a"}, {.type = BlockType::bullet, .text = "b"}},
         "  - a\n  - b\n"},
        {"numbered items form one list",
         {{.type = BlockType::numbered, .text = "a"}, {.type = BlockType::numbered, .text = "b"}},
         "1.  a\n2.  b\n"},
        {"to-dos",
         {{.type = BlockType::todo, .text = "할 일"},
          {.type = BlockType::todo, .text = "끝", .checked = true}},
         "- [ ] 할 일\n- [x] 끝\n"},
        {"code with its language",
         {{.type = BlockType::code, .text = "print(1)\n", .language = "python"}},
         "``` python\nprint(1)\n\n```\n"},
        {"quote", {{.type = BlockType::quote, .text = "인용"}}, "> 인용\n"},
        {"divider", {{.type = BlockType::divider}}, "-----\n"},
        {"callout starts with its emoji",
         {{.type = BlockType::callout, .text = "참고", .emoji = "💡"}},
         "> 💡 참고\n"},
        {"image",
         {{.type = BlockType::image, .imageUrl = "https://x.kr/a.png"}},
         "![](https://x.kr/a.png)\n"},
        {"page link: a relative link to the page's file",
         {{.type = BlockType::pageLink, .text = "다른 페이지", .linkedPageId = "page_other"}},
         "[다른 페이지](하위%20폴더/다른%20페이지%20\\(2\\).md \"page_other\")\n"},
        {"toggle with its child",
         {{.type = BlockType::toggle, .text = "펼치기 & <닫기>"}, {.text = "안쪽", .depth = 1}},
         "<details>\n<summary>펼치기 &amp; &lt;닫기&gt;</summary>\n\n안쪽\n\n</details>\n"},
        {"markup characters are escaped",
         {{.text = "*별* _밑줄_ [괄호] #샵 >꺾쇠 `백틱`"}},
         "\\*별\\* \\_밑줄\\_ \\[괄호\\] \\#샵 \\>꺾쇠 \\`백틱\\`\n"},
        {"an empty text stays an empty line", {{.text = ""}}, "<br>\n"},
    };
    for (const WriteCase &c : cases)
        EXPECT_EQ(written(c.blocks), c.markdown) << c.name;
}

// Every kind, Korean and emoji, markup characters, empty blocks, nested toggles and lists.
std::vector<B> everyKind()
{
    return {
        {.type = BlockType::heading1, .text = "제목 *하나*"},
        {.type = BlockType::heading2, .text = "둘 # 샵\n둘째 줄"},
        {.type = BlockType::heading3, .text = ""},
        {.text = "보통 글 👩‍👩‍👧 🇰🇷 _a_ [b](c) <d> & \\e `f` 1. g"},
        {.text = ""},
        {.text = "줄바꿈\n\n빈 줄 뒤\n"},
        {.text = "  앞 공백\t\n    코드 아님"},
        {.type = BlockType::bullet, .text = "목록"},
        {.type = BlockType::bullet, .text = "안쪽 목록", .depth = 1},
        {.type = BlockType::numbered, .text = "더 안쪽 번호", .depth = 2},
        {.text = "목록 안의 글", .depth = 1},
        {.type = BlockType::todo, .text = "할 일", .checked = false},
        {.type = BlockType::todo, .text = "", .checked = true},
        {.type = BlockType::bullet, .text = ""},
        {.type = BlockType::numbered, .text = "번호 1"},
        {.type = BlockType::numbered, .text = "번호 2"},
        {.type = BlockType::code, .text = "```\nfn main() {}\n", .language = "rust"},
        {.type = BlockType::code, .text = "", .language = ""},
        {.type = BlockType::quote, .text = "인용\n둘째 줄"},
        {.type = BlockType::quote, .text = ""},
        {.type = BlockType::callout, .text = "주의하세요", .emoji = "⚠️"},
        {.type = BlockType::callout, .text = "", .emoji = "💡"},
        {.type = BlockType::divider},
        {.type = BlockType::image, .text = "사진 (1)", .imageUrl = "/home/민지/사진 100%.png"},
        {.type = BlockType::image, .text = ""},
        {.type = BlockType::pageLink, .text = "다른 페이지", .linkedPageId = "page_other"},
        {.type = BlockType::toggle, .text = "바깥 토글 <b>"},
        {.text = "토글 안", .depth = 1},
        {.type = BlockType::toggle, .text = "안쪽 토글\n두 줄", .depth = 1},
        {.type = BlockType::bullet, .text = "안쪽 토글의 목록", .depth = 2},
        {.type = BlockType::toggle, .text = "", .depth = 2},
        {.text = "토글 밖"},
    };
}

TEST(MarkdownRoundTrip, EveryKindOfBlockComesBackAsItWasWritten)
{
    const std::vector<B> blocks = everyKind();
    const std::vector<B> back = roundTrip(blocks);
    ASSERT_EQ(back.size(), blocks.size()) << written(blocks);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(back[i], blocks[i]) << "block " << i << "\n" << written(blocks);
}

TEST(MarkdownRoundTrip, TextsOfMarkupCharactersComeBackUnchanged)
{
    // Random texts from the characters Markdown gives meaning to, on every kind that holds text.
    const std::string alphabet[] = {"*", "_", "[",  "]", "#",  ">", "`", "\\",    " ",   "\t", "\n",
                                    "!", "<", "&",  "-", "+",  ".", "1", ")",     "|",   "~",  "=",
                                    ":", "(", "\"", "'", "가", "😀", "a", "&amp;", "---", "```"};
    const BlockType kinds[] = {BlockType::text,     BlockType::heading2, BlockType::bullet,
                               BlockType::todo,     BlockType::numbered, BlockType::quote,
                               BlockType::toggle,   BlockType::callout,  BlockType::code,
                               BlockType::pageLink, BlockType::image};
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = int(random() % 12);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % std::size(alphabet)];
        const BlockType kind = kinds[random() % std::size(kinds)];
        B block{.type = kind, .text = text};
        if (kind == BlockType::callout)
            block.emoji = "💡";
        if (kind == BlockType::pageLink)
            block.linkedPageId = "page_other";
        if (kind == BlockType::code)
            block.language = "js";
        const std::vector<B> back = roundTrip({block});
        ASSERT_EQ(back.size(), 1u) << blockTypeName(kind) << " [" << text << "]\n"
                                   << written({block});
        EXPECT_EQ(back[0], block) << blockTypeName(kind) << " [" << text << "]\n"
                                  << written({block});
    }
}

TEST(MarkdownReader, WhatANoteHasNoBlockForComesInAsItsMarkdown)
{
    const std::string markdown = "| a | b |\n|---|---|\n| 1 | 2 |\n\n"
                                 "<div>html</div>\n\n"
                                 "#### 네 번째 제목\n\n"
                                 "**굵게** and ~~지움~~ `코드`\n"
                                 "둘째 줄\n";
    const std::vector<B> blocks = markdownToBlocks(markdown);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0], (B{.text = "| a | b |\n| --- | --- |\n| 1 | 2 |"}));
    EXPECT_EQ(blocks[1], (B{.text = "<div>html</div>"}));
    EXPECT_EQ(blocks[2], (B{.text = "#### 네 번째 제목"}));
    EXPECT_EQ(blocks[3], (B{.text = "**굵게** and ~~지움~~ `코드`\n둘째 줄"}));
}

TEST(MarkdownReader, ListsDeeperThanTheDeepestDepthComeInAsText)
{
    std::string markdown;
    for (int level = 0; level < 12; ++level)
        markdown +=
            std::string(std::size_t(level) * 2, ' ') + "- 단계 " + std::to_string(level) + "\n";
    const std::vector<B> blocks = markdownToBlocks(markdown);
    ASSERT_EQ(blocks.size(), std::size_t(deepestMarkdownDepth) + 2);
    EXPECT_EQ(blocks[std::size_t(deepestMarkdownDepth)].depth, deepestMarkdownDepth);
    const B &rest = blocks.back();
    EXPECT_EQ(rest.type, BlockType::text);
    EXPECT_EQ(rest.depth, deepestMarkdownDepth);
    EXPECT_NE(rest.text.find("단계 11"), std::string::npos) << rest.text;
}

TEST(MarkdownReader, AHostileNestingEndsAtTheDeepestDepth)
{
    const std::vector<B> blocks = markdownToBlocks(std::string(100000, '>') + " 안쪽\n");
    ASSERT_FALSE(blocks.empty());
    EXPECT_LE(blocks.back().depth, deepestMarkdownDepth);
    EXPECT_NE(blocks.back().text.find("안쪽"), std::string::npos);
}

TEST(MarkdownReader, AFilesTitleIsItsFirstHeadingElseItsName)
{
    const MarkdownDocument titled = readMarkdownDocument("# 회의록\n\n내용\n", "notes.md");
    EXPECT_EQ(titled.title, "회의록");
    EXPECT_EQ(titled.blocks, (std::vector<B>{{.text = "내용"}}));

    const MarkdownDocument untitled = readMarkdownDocument("## 소제목\n", "주간 계획.md");
    EXPECT_EQ(untitled.title, "주간 계획");
    EXPECT_EQ(untitled.blocks, (std::vector<B>{{.type = BlockType::heading2, .text = "소제목"}}));
}

TEST(MarkdownReader, ALinkToAnUnknownPageStaysTextWithItsAddress)
{
    const std::vector<B> blocks = markdownToBlocks("[다른 페이지](다른.md \"page_gone\")\n",
                                                   [](std::string_view) { return false; });
    EXPECT_EQ(blocks, (std::vector<B>{{.text = "[다른 페이지](다른.md \"page_gone\")"}}));
}

// A paste is offered as blocks only when it reads as Markdown; a sentence stays a sentence.
TEST(MarkdownReader, WhatAPasteMustLookLikeToBeOfferedAsBlocks)
{
    const struct {
        const char *text;
        bool offered;
    } cases[] = {
        {"두 줄\n글", true},
        {"한 줄\n", false},
        {"한 줄\r\n", false},
        {"그냥 문장입니다.", false},
        {"# 제목", true},
        {"###### 여섯", true},
        {"####### 일곱", false},
        {"#태그", false},
        {"#", true},
        {"- 항목", true},
        {"* 항목", true},
        {"+ 항목", true},
        {"-5도", false},
        {"*강조*", false},
        {"- [ ] 할 일", true},
        {"1. 첫째", true},
        {"12) 열둘", true},
        {"2025.03.07", false},
        {"1.5배", false},
        {"> 인용", true},
        {">인용", true},
        {"```sql", true},
        {"~~~", true},
        {"---", true},
        {"* * *", true},
        {"--", false},
        {"   - 들여쓴 항목", true},
        {"    - 코드로 들여쓴 줄", false},
        {"", false},
        {"  ", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(looksLikeMarkdown(c.text), c.offered) << c.text;
}

struct NameCase {
    const char *title;
    const char *name;
};

TEST(MarkdownFolder, TitlesBecomeNamesThatStayInTheirFolder)
{
    const NameCase cases[] = {
        {"회의록 3월", "회의록 3월"},
        {"a/b\\c", "a_b_c"},
        {"..", "제목 없음"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {".hidden", "hidden"},
        {"", "제목 없음"},
        {"   ", "제목 없음"},
        {"CON", "CON_"},
        {"com1.txt", "com1.txt_"},
        {"what?*<>|\":", "what_______"},
        {"tab\there\nnul", "tab_here_nul"},
        {"끝에 점...", "끝에 점"},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(safeFileName(c.title), c.name) << c.title;

    std::string nul("a\0b", 3);
    EXPECT_EQ(safeFileName(nul), "a_b");
    const std::string longKorean = safeFileName(std::string(300, 'x') + "가");
    EXPECT_EQ(longKorean.size(), maxFileNameBytes);
    const std::string cutInside = safeFileName(std::string(119, 'x') + "가나");
    EXPECT_EQ(cutInside, std::string(119, 'x')); // never half a character
}

TEST(MarkdownFolder, RelativeLinksClimbOutOfTheirFolderOnly)
{
    EXPECT_EQ(relativeLink("a.md", "b.md"), "b.md");
    EXPECT_EQ(relativeLink("a/b.md", "a/c.md"), "c.md");
    EXPECT_EQ(relativeLink("a/b/c.md", "d.md"), "../../d.md");
    EXPECT_EQ(relativeLink("a.md", "a/b.md"), "a/b.md");
    EXPECT_EQ(relativeLink("ab/x.md", "a/y.md"), "../a/y.md");
}

} // namespace
} // namespace kivora
