/*
 * Reads Markdown into a flat list of note blocks. cmark-gfm parses the text into a tree, then
 * TreeReader walks it and adds blocks in document order, a parent before what is under it, so that
 * order and depth alone carry the nesting. Containers recurse through readBlocks, readBlock and
 * readChildren down to deepestMarkdownDepth. Elements without a block kind here stay as text
 * blocks holding their Markdown or HTML. readMarkdownDocument also settles the title before the
 * walk, while looksLikeMarkdown works on the bare text without a parser.
 */
#include "markdown/markdown_reader.h"

#include "markdown/cmark_support.h"
#include "markdown/markdown_urls.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm/houdini.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kivora {

namespace {

using namespace markdown;

constexpr std::string_view detailsOpen = "<details>\n<summary>";
constexpr std::string_view summaryClose = "</summary>\n";

std::string trimmedNewline(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string literalOf(cmark_node *node)
{
    const char *literal = cmark_node_get_literal(node);
    return literal ? literal : "";
}

bool isBreakTag(std::string_view html)
{
    std::string lower(html);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "<br>" || lower == "<br/>" || lower == "<br />";
}

// The text of inline content: text as it reads, line breaks as "\n", a <br> tag as a line
// break; any other span (emphasis, code, links, raw HTML) as the Markdown that writes it.
std::string inlineText(cmark_node *parent)
{
    std::string out;
    for (cmark_node *n = cmark_node_first_child(parent); n; n = cmark_node_next(n)) {
        switch (cmark_node_get_type(n)) {
        case CMARK_NODE_TEXT:
            out += literalOf(n);
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            out += '\n';
            break;
        case CMARK_NODE_HTML_INLINE: {
            const std::string html = literalOf(n);
            out += isBreakTag(html) ? "\n" : html;
            break;
        }
        default:
            // The printer ends its output with a line break, which would otherwise split the line
            // after this span.
            out += trimmedNewline(renderCommonmark(n));
            break;
        }
    }
    return out;
}

// Whether `text` starts with an emoji: its first grapheme is a pictograph, a flag, or an emoji
// that asks for its picture form (a keycap, a digit with U+FE0F).
std::optional<std::size_t> leadingEmojiBytes(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // ICU counts in UTF-16 units, so `end` is no offset into `text`; the cluster is turned back
    // into UTF-8 below to get its length in bytes. U+1F4A1 is two units here and gives 4.
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> graphemes(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return std::nullopt;
    graphemes->setText(u);
    const std::int32_t end = graphemes->following(0);
    if (end <= 0)
        return std::nullopt;
    const UChar32 first = u.char32At(0);
    bool emoji = u_hasBinaryProperty(first, UCHAR_EXTENDED_PICTOGRAPHIC) ||
                 u_hasBinaryProperty(first, UCHAR_REGIONAL_INDICATOR);
    // Digits, '#' and '*' have the emoji property too, so it is not enough by itself: "1" is
    // refused, while "1" followed by U+FE0F and U+20E3 passes.
    if (!emoji && u_hasBinaryProperty(first, UCHAR_EMOJI))
        for (std::int32_t i = 0; i < end; ++i)
            if (u.charAt(i) == 0xFE0F || u.charAt(i) == 0x20E3)
                emoji = true;
    if (!emoji)
        return std::nullopt;
    std::string cluster;
    u.tempSubString(0, end).toUTF8String(cluster);
    return cluster.size();
}

std::string unescapeHtml(std::string_view html)
{
    cmark_strbuf out;
    cmark_strbuf_init(cmark_get_default_mem_allocator(), &out, 0);
    std::string result;
    // The call returns 0 and writes nothing when the text has no '&'; the input is then the
    // answer.
    if (houdini_unescape_html(&out, reinterpret_cast<const std::uint8_t *>(html.data()),
                              bufsize_t(html.size())))
        result.assign(reinterpret_cast<const char *>(out.ptr), std::size_t(out.size));
    else
        result = std::string(html);
    cmark_strbuf_free(&out);
    return result;
}

// The text of a toggle's opening element as the writer prints it, or nothing for any other
// HTML: the summary may hold escaped text and <br> tags, no other markup.
std::optional<std::string> toggleSummary(std::string_view html)
{
    if (!html.starts_with(detailsOpen) || !html.ends_with(summaryClose))
        return std::nullopt;
    std::string_view inner =
        html.substr(detailsOpen.size(), html.size() - detailsOpen.size() - summaryClose.size());
    std::string text;
    // Each round takes the text up to the next tag, then the tag itself, which must be a line
    // break tag. "A &amp; B", a break tag and "C" give "A & B", a line break and "C".
    for (;;) {
        const std::size_t tag = inner.find('<');
        const std::string_view piece = inner.substr(0, tag);
        // A bare '>' or a line break does not occur in escaped summary text, so this is other
        // HTML, which readBlocks keeps as a text block.
        if (piece.find('>') != std::string_view::npos || piece.find('\n') != std::string_view::npos)
            return std::nullopt;
        text += unescapeHtml(piece);
        if (tag == std::string_view::npos)
            return text;
        const std::size_t close = inner.find('>', tag);
        if (close == std::string_view::npos || !isBreakTag(inner.substr(tag, close - tag + 1)))
            return std::nullopt;
        text += '\n';
        inner.remove_prefix(close + 1);
    }
}

// Serves one document: readBlocks fills m_blocks and take() moves them out. The source and the
// callback are held without a copy and must outlive the reader.
class TreeReader {
public:
    TreeReader(std::string_view source, const PageExists &pageExists)
        : m_source(source), m_pageExists(pageExists)
    {
    }

    std::vector<MarkdownBlock> take() { return std::move(m_blocks); }

    // `first` and the siblings after it, at `depth`; a toggle's children are the siblings
    // between its <details> and </details>, one depth below it.
    void readBlocks(cmark_node *first, std::int64_t depth)
    {
        std::int64_t toggles = 0; // <details> opened among these siblings and not yet closed
        for (cmark_node *n = first; n; n = cmark_node_next(n)) {
            // The count runs on past the cap so that closing tags still pair up: with ten toggles
            // open from depth 0, blocks sit at 8, and at 7 once three are closed.
            const std::int64_t at = std::min(depth + toggles, deepestMarkdownDepth);
            if (cmark_node_get_type(n) == CMARK_NODE_HTML_BLOCK) {
                const std::string html = literalOf(n);
                // The library's own mark between two lists it printed one after the other.
                if (html == "<!-- end list -->\n")
                    continue;
                if (const std::optional<std::string> summary = toggleSummary(html)) {
                    add({.type = BlockType::toggle, .text = *summary, .depth = at});
                    ++toggles;
                    continue;
                }
                // With no toggle open, a closing tag falls through and is kept as text.
                if (html == "</details>\n" && toggles > 0) {
                    --toggles;
                    continue;
                }
                // A lone break tag stands for an empty text block, which blank lines in Markdown
                // cannot express.
                if (html == "<br>\n") {
                    add({.type = BlockType::text, .depth = at});
                    continue;
                }
                add({.type = BlockType::text, .text = trimmedNewline(html), .depth = at});
                continue;
            }
            readBlock(n, at);
        }
    }

private:
    void add(MarkdownBlock block) { m_blocks.push_back(std::move(block)); }

    void asText(cmark_node *n, std::int64_t depth)
    {
        add({.type = BlockType::text, .text = trimmedNewline(renderCommonmark(n)), .depth = depth});
    }

    void readBlock(cmark_node *n, std::int64_t depth)
    {
        switch (cmark_node_get_type(n)) {
        case CMARK_NODE_PARAGRAPH:
            readParagraph(n, depth);
            return;
        case CMARK_NODE_HEADING: {
            const int level = cmark_node_get_heading_level(n);
            // Levels 4 to 6 stay text blocks, written as Markdown with their # marks.
            if (level > 3)
                return asText(n, depth);
            add({.type = level == 1   ? BlockType::heading1
                         : level == 2 ? BlockType::heading2
                                      : BlockType::heading3,
                 .text = inlineText(n),
                 .depth = depth});
            return;
        }
        case CMARK_NODE_THEMATIC_BREAK:
            add({.type = BlockType::divider, .depth = depth});
            return;
        case CMARK_NODE_CODE_BLOCK: {
            std::string literal = literalOf(n);
            // The literal ends with the line break of its last line. Only that one goes, so blank
            // lines at the end of the code are kept.
            if (literal.ends_with('\n'))
                literal.pop_back();
            const char *info = cmark_node_get_fence_info(n);
            add({.type = BlockType::code,
                 .text = std::move(literal),
                 .language = info ? info : "",
                 .depth = depth});
            return;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            return readQuote(n, depth);
        case CMARK_NODE_LIST:
            // Each item becomes a block; the list itself leaves none, and its start number is not
            // kept.
            for (cmark_node *item = cmark_node_first_child(n); item; item = cmark_node_next(item))
                readItem(item, cmark_node_get_list_type(n) == CMARK_ORDERED_LIST, depth);
            return;
        // The table type, which an extension adds, has no case above and lands here, to be kept as
        // Markdown.
        default:
            return asText(n, depth);
        }
    }

    void readParagraph(cmark_node *p, std::int64_t depth)
    {
        cmark_node *only = cmark_node_first_child(p);
        // An image or page link becomes a block only when it is alone in its paragraph; beside
        // other content it stays Markdown within the text.
        if (only && !cmark_node_next(only)) {
            if (cmark_node_get_type(only) == CMARK_NODE_IMAGE) {
                const char *url = cmark_node_get_url(only);
                // An empty address becomes nullopt, as in MarkdownBlock::of, so that the two
                // compare equal.
                std::string imageUrl = destinationFromMarkdown(url ? url : "");
                add({.type = BlockType::image,
                     .text = inlineText(only),
                     .imageUrl =
                         imageUrl.empty() ? std::nullopt : std::optional<std::string>(imageUrl),
                     .depth = depth});
                return;
            }
            // A page link carries the page id in its title. When the title names no known page,
            // the link stays Markdown in a text block. The library returns null for a node that
            // cannot have a title.
            const char *title = cmark_node_get_title(only);
            if (cmark_node_get_type(only) == CMARK_NODE_LINK && title && *title && m_pageExists &&
                m_pageExists(title)) {
                add({.type = BlockType::pageLink,
                     .text = inlineText(only),
                     .linkedPageId = std::string(title),
                     .depth = depth});
                return;
            }
        }
        add({.type = BlockType::text, .text = inlineText(p), .depth = depth});
    }

    // The first paragraph becomes the text, and the rest goes to readChildren. An emoji makes a
    // callout only when a blank or the end follows: U+1F4A1 and " Note" give that emoji and the
    // text "Note", but without the blank it stays a quote. If another kind of block comes first,
    // the text is empty and that block is read as a child.
    void readQuote(cmark_node *quote, std::int64_t depth)
    {
        cmark_node *first = cmark_node_first_child(quote);
        MarkdownBlock block{.type = BlockType::quote, .depth = depth};
        if (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            block.text = inlineText(first);
            first = cmark_node_next(first);
            if (const std::optional<std::size_t> emoji = leadingEmojiBytes(block.text)) {
                const std::string_view rest = std::string_view(block.text).substr(*emoji);
                if (rest.empty() || rest.front() == ' ') {
                    block.type = BlockType::callout;
                    block.emoji = block.text.substr(0, *emoji);
                    block.text = std::string(rest.empty() ? rest : rest.substr(1));
                }
            }
        }
        add(std::move(block));
        readChildren(first, depth);
    }

    void readItem(cmark_node *item, bool ordered, std::int64_t depth)
    {
        MarkdownBlock block{.type = ordered ? BlockType::numbered : BlockType::bullet,
                            .depth = depth};
        // The tasklist extension gives an item with a tick box its own type name, which tells a
        // to-do from a bullet; the box is not part of the paragraph's text.
        if (!ordered && typeName(item) == "tasklist") {
            block.type = BlockType::todo;
            block.checked = cmark_gfm_extensions_get_tasklist_item_checked(item);
        }
        cmark_node *first = cmark_node_first_child(item);
        if (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            block.text = inlineText(first);
            first = cmark_node_next(first);
        }
        add(std::move(block));
        readChildren(first, depth);
    }

    // A container's blocks after its own text, one depth below it; past the deepest depth, as
    // one text each, so a hostile nesting ends here.
    void readChildren(cmark_node *first, std::int64_t depth)
    {
        // Under a parent at 7, children are read as blocks at 8; under one at 8, each becomes one
        // text block, also at 8. This bounds the recursion, since toggles nest by counting and
        // open no new call.
        if (depth + 1 <= deepestMarkdownDepth) {
            readBlocks(first, depth + 1);
            return;
        }
        for (cmark_node *n = first; n; n = cmark_node_next(n))
            add({.type = BlockType::text, .text = sourceOf(n), .depth = depth});
    }

    // The lines of the document the node was read from, as they stand: the library's printer
    // takes time that grows with the square of the nesting, the source does not.
    std::string sourceOf(cmark_node *n)
    {
        // For "a\nb\n" the entries are 0, 2, 4 and a closing 4, so the end of the last line is
        // looked up like that of the others.
        if (m_lineStarts.empty()) {
            m_lineStarts.push_back(0);
            for (std::size_t i = 0; i < m_source.size(); ++i)
                if (m_source[i] == '\n')
                    m_lineStarts.push_back(i + 1);
            m_lineStarts.push_back(m_source.size());
        }
        // The library counts lines from 1; the clamp keeps the index in range for 0 and for a
        // number past the end.
        const auto line = [&](int number) {
            return std::min<std::size_t>(std::size_t(std::max(number, 1)) - 1,
                                         m_lineStarts.size() - 1);
        };
        const std::size_t from = m_lineStarts[line(cmark_node_get_start_line(n))];
        const std::size_t to =
            m_lineStarts[std::min(line(cmark_node_get_end_line(n)) + 1, m_lineStarts.size() - 1)];
        return trimmedNewline(std::string(m_source.substr(from, to - from)));
    }

    std::string_view m_source;
    const PageExists &m_pageExists;
    std::vector<MarkdownBlock> m_blocks;
    std::vector<std::size_t> m_lineStarts; // of m_source, made on first use
};

struct ParserDeleter {
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

// Extensions must be attached before the text is fed, or their syntax is read as plain text; one
// that is not found is passed over. The finished tree belongs to the caller and outlives the
// parser, which is freed here.
NodePtr parse(std::string_view text)
{
    const std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_UNSAFE));
    for (const char *name : {"tasklist", "table", "strikethrough", "autolink"})
        if (cmark_syntax_extension *ext = gfmExtension(name))
            cmark_parser_attach_syntax_extension(parser.get(), ext);
    cmark_parser_feed(parser.get(), text.data(), text.size());
    return NodePtr(cmark_parser_finish(parser.get()));
}

} // namespace

std::vector<MarkdownBlock> markdownToBlocks(std::string_view text, const PageExists &pageExists)
{
    const NodePtr doc = parse(text);
    TreeReader reader(text, pageExists);
    reader.readBlocks(cmark_node_first_child(doc.get()), 0);
    return reader.take();
}

MarkdownDocument readMarkdownDocument(std::string_view text, std::string_view fileName,
                                      const PageExists &pageExists)
{
    const NodePtr doc = parse(text);
    MarkdownDocument out;
    for (cmark_node *n = cmark_node_first_child(doc.get()); n; n = cmark_node_next(n)) {
        // Only top-level headings are considered, and one without text is passed over in favour of
        // the next.
        if (cmark_node_get_type(n) != CMARK_NODE_HEADING || cmark_node_get_heading_level(n) != 1)
            continue;
        std::string title = inlineText(n);
        if (title.empty())
            continue;
        out.title = std::move(title);
        // As the very first block, the title leaves the tree so that it is not read again as a
        // heading. With anything before it, the heading also stays in its place among the blocks.
        if (n == cmark_node_first_child(doc.get())) {
            cmark_node_unlink(n);
            cmark_node_free(n);
        }
        break;
    }
    if (!out.title) {
        std::string_view name = fileName;
        // Only the last extension is cut: "a.v2.md" gives "a.v2". A name whose only dot comes
        // first, like ".notes", stays whole.
        if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
            name = name.substr(0, dot);
        out.title = std::string(name);
    }
    TreeReader reader(text, pageExists);
    reader.readBlocks(cmark_node_first_child(doc.get()), 0);
    out.blocks = reader.take();
    return out;
}

// Two or more lines count at once; a single line must open a block. Emphasis or a link alone does
// not count, nor does empty text.
bool looksLikeMarkdown(std::string_view text)
{
    // A line break at the end, as a copied line often has, makes no second line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return true;
    // Up to three blanks before a marker still open its block.
    const std::size_t indent = std::min({text.find_first_not_of(' '), text.size(), std::size_t(3)});
    // Four blanks leave one in front of the marker, so no test below matches; CommonMark reads
    // such a line as indented code.
    const std::string_view line = text.substr(indent);
    // The end of the line counts as a blank, so "#" or "-" alone still opens a block. `at` must
    // not be greater than line.size().
    const auto blankAt = [&line](std::size_t at) {
        return at == line.size() || line[at] == ' ' || line[at] == '\t';
    };
    if (line.starts_with("```") || line.starts_with("~~~") || line.starts_with('>'))
        return true;
    const std::size_t hashes = std::min(line.find_first_not_of('#'), line.size());
    if (hashes >= 1 && hashes <= 6 && blankAt(hashes))
        return true;
    if ((line.starts_with('-') || line.starts_with('*') || line.starts_with('+')) && blankAt(1))
        return true;
    // A divider: three or more of one of - * _, blanks between allowed.
    if (!line.empty() && (line[0] == '-' || line[0] == '*' || line[0] == '_')) {
        // "***" passes and "--" has too few marks; "- - -" was already accepted above as a list
        // item.
        std::size_t marks = 0;
        bool onlyMarks = true;
        for (const char c : line) {
            if (c == line[0])
                ++marks;
            else if (c != ' ' && c != '\t')
                onlyMarks = false;
        }
        if (onlyMarks && marks >= 3)
            return true;
    }
    // CommonMark allows up to nine digits. "12) a" is a list item; "3.14" is not, as no blank
    // follows the dot. Testing digits < line.size() first keeps line[digits] in range.
    const std::size_t digits = std::min(line.find_first_not_of("0123456789"), line.size());
    return digits >= 1 && digits <= 9 && digits < line.size() &&
           (line[digits] == '.' || line[digits] == ')') && blankAt(digits + 1);
}

} // namespace kivora
