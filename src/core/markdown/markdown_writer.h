#pragma once

#include "erd/sql_generator.h"
#include "markdown/markdown_block.h"
#include "models/page_model.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kivora {

// The relative address of a page's Markdown file as seen from the file being written, or ""
// when the page has no file.
using PageFileOf = std::function<std::string(std::string_view pageId)>;

struct PageMarkdownOptions {
    SqlDbType dialect = SqlDbType::postgresql; // what a diagram page's SQL is written for
    PageFileOf fileOf;                         // none: links name no file
};

// Blocks as CommonMark with GitHub's task lists, built as the library's node tree and printed
// by it, so every character Markdown would read as markup is escaped.
//
// heading1-3 are `#`-`###`, text a paragraph, bullets `-`, numbered items `1.`, to-dos `- [ ]` /
// `- [x]` (consecutive items of a kind form one list), code a fenced block with its language,
// a quote `>`, a divider a thematic break, a callout a quote whose first line starts with its
// emoji, an image `![text](url)`, a page link `[text](file "page id")`. A line break inside a
// text is a hard break; where Markdown has none (inside a heading, at either end of a text, next
// to an empty line) it is `<br>`. A toggle is a `<details>` element whose `<summary>` is its text,
// with its children between: it renders as a toggle where Markdown allows HTML (GitHub, most
// editors) and is the one form that reads back as a toggle. A list item's, quote's or callout's
// children are nested inside it; other blocks' children follow them.
std::string blocksToMarkdown(std::span<const MarkdownBlock> blocks, const PageFileOf &fileOf = {});

// A whole page: its title as a level-one heading, then its body. A note writes its blocks; a
// board its columns as `##` headings, each with its cards as a task list (a card's title
// links to its content page); a diagram its SQL in a fenced block (the refusal sentence and the
// diagram's JSON when it cannot be written as SQL); a design page its element list.
std::string pageToMarkdown(const WorkspaceStore &store, const PageRecord &page,
                           const PageMarkdownOptions &options = {});

} // namespace kivora
