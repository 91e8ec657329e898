#pragma once

#include "markdown/markdown_block.h"

#include <functional>
#include <string_view>

namespace kivora {

// Whether a page with this id exists, so that a link carrying it reads back as a page link.
using PageExists = std::function<bool(std::string_view pageId)>;

// Markdown (CommonMark with GitHub's task lists, tables and strikethrough), parsed by
// cmark-gfm, as note blocks: everything blocksToMarkdown writes comes back as the blocks it was
// written from. What a note has no block for comes in as text holding its Markdown, so no word
// is lost: tables, raw HTML, headings below level three, formatted spans (their markers kept),
// lists nested deeper than deepestMarkdownDepth. A soft line break is kept as a line break.
// `text` must be UTF-8.
std::vector<MarkdownBlock> markdownToBlocks(std::string_view text,
                                            const PageExists &pageExists = {});

// A Markdown file as a page: its first level-one heading is the title (and leaves the body when
// it opens the document), else the title is `fileName` without its extension.
MarkdownDocument readMarkdownDocument(std::string_view text, std::string_view fileName,
                                      const PageExists &pageExists = {});

// Whether pasted text is worth offering as blocks: more than one line, or one line that opens a
// Markdown block (a heading, a list item or to-do, a numbered item, a quote, a code fence, a
// divider). A plain sentence is just text and is pasted as such without a question.
bool looksLikeMarkdown(std::string_view text);

} // namespace kivora
