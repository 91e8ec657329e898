/*
 * Turns note blocks, or a whole page, into a cmark node tree and prints that tree as Markdown.
 * Both entry points make a document node, let the writers fill it and render it last; the document
 * owns the nodes appended below it. A note's flat block list is first made into a forest by depth
 * and then walked recursively, while boards, diagrams and design pages build their nodes straight
 * from the store. Titles and block texts other than code go through writeLines or summaryHtml,
 * which decide how line breaks survive.
 */
#include "markdown/markdown_writer.h"

#include "design/design_element.h"
#include "markdown/cmark_support.h"
#include "markdown/markdown_urls.h"
#include "json/format_error.h"

#include <cmark-gfm-core-extensions.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace kivora {

namespace {

using namespace markdown;

// An empty line counts as blank too.
bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool isListItem(BlockType type)
{
    return type == BlockType::bullet || type == BlockType::todo || type == BlockType::numbered;
}

// The blocks as a forest: a block's children are the blocks after it with a greater depth, up
// to the next block at its depth or above. Nesting stops at deepestMarkdownDepth; deeper blocks
// become the last level's siblings.
std::vector<std::vector<std::size_t>> childrenOf(std::span<const MarkdownBlock> blocks,
                                                 std::vector<std::size_t> &roots)
{
    std::vector<std::vector<std::size_t>> children(blocks.size());
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // `open` is the chain of ancestors of the current block. Depths 0, 2, 1 give the first
        // block two children: the 1 closes the 2 and leaves the 0 open. A jump from 0 to 2 thus
        // adds one level, not two.
        while (!open.empty() && blocks[open.back()].depth >= blocks[i].depth)
            open.pop_back();
        const auto level = std::int64_t(open.size());
        if (level > deepestMarkdownDepth) {
            // The block is listed under the parent of the deepest open block and is not opened
            // itself. With a limit of 2, depths 0, 1, 2, 3 leave three blocks open at the fourth,
            // which goes to open[1], beside the third.
            children[open[std::size_t(deepestMarkdownDepth) - 1]].push_back(i);
            continue;
        }
        (open.empty() ? roots : children[open.back()]).push_back(i);
        open.push_back(i);
    }
    return children;
}

// Writes one span of blocks below a given node. It refers to the blocks and the file function
// without owning them, so both must outlive it; the callers use it as a temporary within one
// statement.
class TreeWriter {
public:
    TreeWriter(std::span<const MarkdownBlock> blocks, const PageFileOf &fileOf)
        : m_blocks(blocks), m_fileOf(fileOf)
    {
    }

    void write(cmark_node *parent)
    {
        std::vector<std::size_t> roots;
        // The walk looks children up here by block index, so this must be filled before
        // writeBlocks starts.
        m_children = childrenOf(m_blocks, roots);
        writeBlocks(parent, roots);
    }

    // The text as inline nodes: each line break a hard break, or `<br>` where a hard break
    // cannot stand; blanks at a line's start or end, which Markdown drops there, as entities.
    static void writeLines(cmark_node *parent, std::string_view text, bool breaksAsHtml)
    {
        std::vector<std::string> lines;
        std::string line;
        for (const char c : text) {
            if (c == '\n') {
                lines.push_back(std::move(line));
                // A moved-from string has an unspecified value; clearing it makes sure the next
                // line starts empty.
                line.clear();
            } else if (c == '\0') {
                line += "\xEF\xBF\xBD"; // as every Markdown reader reads it
            } else {
                line += c;
            }
        }
        // What follows the last newline is a line as well, even when empty, so `lines` has at
        // least one entry.
        lines.push_back(std::move(line));

        bool startsLine = true;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool last = i + 1 == lines.size();
            // Both sides need visible text, since Markdown reads a blank line as the end of the
            // paragraph. "a\n\nb" is the lines "a", "" and "b", and comes out as a, two HTML
            // breaks, b.
            const bool hardBreakAfter =
                !last && !breaksAsHtml && !isBlank(lines[i]) && !isBlank(lines[i + 1]);
            // Beside an HTML break the Markdown line goes on, so blanks there are inner ones and
            // need no entity.
            const bool endsLine = last || hardBreakAfter;
            writeLine(parent, lines[i], startsLine, endsLine);
            if (!last) {
                if (hardBreakAfter)
                    append(parent, newNode(CMARK_NODE_LINEBREAK));
                else
                    appendHtml(parent, CMARK_NODE_HTML_INLINE, "<br>");
            }
            startsLine = hardBreakAfter;
        }
    }

private:
    static void writeLine(cmark_node *parent, std::string_view line, bool startsLine, bool endsLine)
    {
        const auto entity = [&](char c) {
            appendHtml(parent, CMARK_NODE_HTML_INLINE, c == '\t' ? "&#9;" : "&#32;");
        };
        // For the whole text "  a ", `from` stops at 2 after two entities and `trailing` at 3; the
        // text node is "a" and one more entity follows.
        std::size_t from = 0;
        std::size_t to = line.size();
        if (startsLine)
            while (from < to && (line[from] == ' ' || line[from] == '\t'))
                entity(line[from++]);
        // The scan stops at `from`, so a line of nothing but blanks, already written by the loop
        // above, is not written twice.
        std::size_t trailing = to;
        if (endsLine)
            while (trailing > from && (line[trailing - 1] == ' ' || line[trailing - 1] == '\t'))
                --trailing;
        if (trailing > from)
            appendText(parent, line.substr(from, trailing - from));
        for (std::size_t i = trailing; i < to; ++i)
            entity(line[i]);
    }

    cmark_node *paragraph(cmark_node *parent, std::string_view text)
    {
        cmark_node *p = append(parent, newNode(CMARK_NODE_PARAGRAPH));
        writeLines(p, text, false);
        return p;
    }

    // Writes siblings in order. writeList takes a run of items and returns the index behind it,
    // which is always past k because the first item fits the list it starts; without that the loop
    // would not end.
    void writeBlocks(cmark_node *parent, const std::vector<std::size_t> &ids)
    {
        for (std::size_t k = 0; k < ids.size();) {
            const MarkdownBlock &b = m_blocks[ids[k]];
            if (isListItem(b.type)) {
                k = writeList(parent, ids, k);
                continue;
            }
            writeBlock(parent, ids[k]);
            ++k;
        }
    }

    // One list of the items from ids[k] on: bullets and to-dos share a list, as in GitHub's
    // task lists; numbered items make a list of their own. Returns where the list ends.
    std::size_t writeList(cmark_node *parent, const std::vector<std::size_t> &ids, std::size_t k)
    {
        // The first item decides the kind; the list ends at the first sibling that is of the other
        // kind or no list item.
        const bool ordered = m_blocks[ids[k]].type == BlockType::numbered;
        cmark_node *list = append(parent, newNode(CMARK_NODE_LIST));
        cmark_node_set_list_type(list, ordered ? CMARK_ORDERED_LIST : CMARK_BULLET_LIST);
        if (ordered) {
            cmark_node_set_list_start(list, 1);
            cmark_node_set_list_delim(list, CMARK_PERIOD_DELIM);
        }
        bool tight = true;
        for (; k < ids.size(); ++k) {
            const MarkdownBlock &b = m_blocks[ids[k]];
            if (!isListItem(b.type) || (b.type == BlockType::numbered) != ordered)
                break;
            NodePtr item = newNode(CMARK_NODE_ITEM);
            if (b.type == BlockType::todo) {
                // The extension goes on first: the checked setter refuses a node that is not a
                // task list item.
                cmark_node_set_syntax_extension(item.get(), gfmExtension("tasklist"));
                cmark_gfm_extensions_set_tasklist_item_checked(item.get(), b.checked);
            }
            // The list takes the item over here, so from now on it is reached through `added`.
            cmark_node *added = append(list, std::move(item));
            paragraph(added, b.text);
            // One direct child that is no list item loosens the whole list. Deeper levels do not
            // count, as a nested list sets its own tightness when it is written.
            for (const std::size_t child : m_children[ids[k]])
                if (!isListItem(m_blocks[child].type))
                    tight = false;
            writeBlocks(added, m_children[ids[k]]);
        }
        // A tight list prints no blank line between an item's blocks, which only nested lists
        // survive.
        cmark_node_set_list_tight(list, tight);
        return k;
    }

    // A case that ends in `break` has its children written after the block, under the same parent;
    // a case that places the children itself returns instead.
    void writeBlock(cmark_node *parent, std::size_t id)
    {
        const MarkdownBlock &b = m_blocks[id];
        const std::vector<std::size_t> &children = m_children[id];
        switch (b.type) {
        case BlockType::heading1:
        case BlockType::heading2:
        case BlockType::heading3: {
            cmark_node *h = append(parent, newNode(CMARK_NODE_HEADING));
            cmark_node_set_heading_level(h, b.type == BlockType::heading1   ? 1
                                            : b.type == BlockType::heading2 ? 2
                                                                            : 3);
            writeLines(h, b.text, true);
            break;
        }
        case BlockType::code: {
            cmark_node *code = append(parent, newNode(CMARK_NODE_CODE_BLOCK));
            cmark_node_set_fenced(code, 1, 3, 0, '`');
            // An info string ends at its line.
            std::string language = b.language;
            for (char &c : language)
                if (c == '\n' || c == '\r')
                    c = ' ';
            cmark_node_set_fence_info(code, language.c_str());
            // The added newline ends the last line, so a newline at the end of the text is kept as
            // an empty line: "a" gives "a\n" and "a\n" gives "a\n\n".
            const std::string literal = b.text.empty() ? std::string() : b.text + "\n";
            cmark_node_set_literal(code, literal.c_str());
            break;
        }
        case BlockType::quote:
        case BlockType::callout: {
            cmark_node *quote = append(parent, newNode(CMARK_NODE_BLOCK_QUOTE));
            // A callout without an emoji is written just like a quote. When there is no text
            // either, only the children go in.
            if (b.type == BlockType::callout && !b.emoji.empty())
                paragraph(quote, b.text.empty() ? b.emoji : b.emoji + " " + b.text);
            else if (!b.text.empty())
                paragraph(quote, b.text);
            writeBlocks(quote, children);
            return;
        }
        case BlockType::divider:
            append(parent, newNode(CMARK_NODE_THEMATIC_BREAK));
            break;
        case BlockType::image: {
            cmark_node *p = append(parent, newNode(CMARK_NODE_PARAGRAPH));
            cmark_node *image = append(p, newNode(CMARK_NODE_IMAGE));
            cmark_node_set_url(image, destinationForMarkdown(b.imageUrl.value_or("")).c_str());
            writeLines(image, b.text, true);
            break;
        }
        case BlockType::pageLink: {
            cmark_node *p = append(parent, newNode(CMARK_NODE_PARAGRAPH));
            cmark_node *link = append(p, newNode(CMARK_NODE_LINK));
            const std::string pageId = b.linkedPageId.value_or("");
            // Calling an empty std::function throws, so it is tested first. Without a file the
            // link keeps its text and title and has an empty address.
            const std::string file = m_fileOf && !pageId.empty() ? m_fileOf(pageId) : "";
            cmark_node_set_url(link, destinationForMarkdown(file).c_str());
            // The page's id rides in the link's title, so the link reads back as this page
            // wherever the file has moved.
            cmark_node_set_title(link, pageId.c_str());
            writeLines(link, b.text, true);
            break;
        }
        case BlockType::toggle: {
            // The two HTML blocks and the children are siblings under one parent. Markdown ends
            // such an HTML block at a blank line, so the children in between are read as Markdown
            // again.
            appendHtml(parent, CMARK_NODE_HTML_BLOCK,
                       "<details>\n<summary>" + summaryHtml(b.text) + "</summary>\n");
            writeBlocks(parent, children);
            appendHtml(parent, CMARK_NODE_HTML_BLOCK, "</details>\n");
            return;
        }
        default:
            if (b.text.empty())
                // An empty paragraph prints nothing; an empty line in the page must stay one.
                appendHtml(parent, CMARK_NODE_HTML_BLOCK, "<br>\n");
            else
                paragraph(parent, b.text);
            break;
        }
        writeBlocks(parent, children);
    }

    // The toggle's text as HTML, escaped by the library's HTML printer, line breaks as <br>.
    static std::string summaryHtml(std::string_view text)
    {
        // The printer looks at a paragraph's parent (for a tight list): it gets a document.
        NodePtr doc = newNode(CMARK_NODE_DOCUMENT);
        cmark_node *p = append(doc.get(), newNode(CMARK_NODE_PARAGRAPH));
        std::size_t from = 0;
        // An empty piece gives no node but its break stays: "a\n\nb" is a, two breaks, b. On the
        // last piece `end` is npos, and substr cuts the huge length down to what is left.
        for (;;) {
            const std::size_t end = text.find('\n', from);
            const std::string_view piece = text.substr(from, end - from);
            if (!piece.empty())
                appendText(p, piece);
            if (end == std::string_view::npos)
                break;
            appendHtml(p, CMARK_NODE_HTML_INLINE, "<br>");
            from = end + 1;
        }
        std::string html = renderHtml(doc.get()); // <p>…</p>\n
        // The first '>' closes the paragraph tag, as one inside the text is escaped. For "a & b"
        // the cut starts at 3, behind that tag, and leaves "a &amp; b".
        const std::size_t open = html.find('>') + 1;
        const std::size_t close = html.rfind("</p>");
        return html.substr(open, close - open);
    }

    std::span<const MarkdownBlock> m_blocks;
    const PageFileOf &m_fileOf;
    std::vector<std::vector<std::size_t>> m_children;
};

void writeTitle(cmark_node *doc, std::string_view title)
{
    cmark_node *h = append(doc, newNode(CMARK_NODE_HEADING));
    cmark_node_set_heading_level(h, 1);
    TreeWriter::writeLines(h, title, true);
}

// The records for the ids, in their order. Ids the store does not hold and blocks that fail to
// read are left out, so the result can be shorter than `ids` and must not be matched to it by
// position.
std::vector<BlockModel> blocksOf(const WorkspaceStore &store, const std::vector<std::string> &ids)
{
    std::vector<BlockModel> out;
    out.reserve(ids.size());
    for (const std::string &id : ids) {
        const RawBlock *raw = store.blocks.find(id);
        if (!raw)
            continue;
        try {
            out.push_back(raw->record());
        } catch (const json::FormatError &) {
            // A block that cannot be read is never shown either; the rest of the page is.
        }
    }
    return out;
}

void writeCodeBlock(cmark_node *doc, const char *language, const std::string &text)
{
    cmark_node *code = append(doc, newNode(CMARK_NODE_CODE_BLOCK));
    cmark_node_set_fenced(code, 1, 3, 0, '`');
    cmark_node_set_fence_info(code, language);
    // Unlike a note's code block, a text that already ends in a newline gets no second one: "x"
    // and "x\n" both give "x\n".
    const std::string literal = text.empty() || text.ends_with('\n') ? text : text + "\n";
    cmark_node_set_literal(code, literal.c_str());
}

void writeBoard(cmark_node *doc, const WorkspaceStore &store, const PageRecord &page,
                const PageFileOf &fileOf)
{
    // Blocks of other types beside the columns are skipped. The heading is written before the
    // cards are looked at, so an empty column still shows.
    for (const BlockModel &column : blocksOf(store, page.blockIds)) {
        if (column.type != BlockType::boardColumn)
            continue;
        cmark_node *h = append(doc, newNode(CMARK_NODE_HEADING));
        cmark_node_set_heading_level(h, 2);
        TreeWriter::writeLines(h, column.text, true);
        const std::vector<BlockModel> cards = blocksOf(store, column.children);
        if (cards.empty())
            continue;
        cmark_node *list = append(doc, newNode(CMARK_NODE_LIST));
        cmark_node_set_list_type(list, CMARK_BULLET_LIST);
        cmark_node_set_list_tight(list, 1);
        // Each readable child of the column counts as a card, whatever its type.
        for (const BlockModel &card : cards) {
            NodePtr item = newNode(CMARK_NODE_ITEM);
            cmark_node_set_syntax_extension(item.get(), gfmExtension("tasklist"));
            cmark_gfm_extensions_set_tasklist_item_checked(item.get(), card.checked);
            cmark_node *p = append(append(list, std::move(item)), newNode(CMARK_NODE_PARAGRAPH));
            const std::string title = card.emoji.empty() ? card.text : card.emoji + " " + card.text;
            const std::string file =
                card.linkedPageId && fileOf ? fileOf(*card.linkedPageId) : std::string();
            // A card without a linked page, a missing file function and a page without a file all
            // end here, with the title as plain text.
            if (file.empty()) {
                TreeWriter::writeLines(p, title, false);
                continue;
            }
            cmark_node *link = append(p, newNode(CMARK_NODE_LINK));
            cmark_node_set_url(link, destinationForMarkdown(file).c_str());
            TreeWriter::writeLines(link, title, true);
        }
    }
}

void writeDiagram(cmark_node *doc, const WorkspaceStore &store, const PageRecord &page,
                  SqlDbType dialect)
{
    const std::optional<BlockModel> canvas = store.firstBlockOfType(page.id, BlockType::erdCanvas);
    // A page without a canvas hands the generator an empty text.
    const std::string text = canvas ? canvas->text : std::string();
    try {
        // The SQL is generated before the node is made, so when this throws, nothing of the block
        // is in the document yet and the handlers can append theirs.
        writeCodeBlock(doc, "sql", generateSqlFromErdText(text, dialect));
    } catch (const SqlRefusedError &e) {
        TreeWriter::writeLines(append(doc, newNode(CMARK_NODE_PARAGRAPH)), e.what(), false);
        writeCodeBlock(doc, "json", text);
    } catch (const json::FormatError &) {
        // Not a diagram the app can open either: the text itself, so nothing is lost.
        writeCodeBlock(doc, "json", text);
    }
}

// Whole values print without decimals, others with two: 12 gives "12" and 12.5 gives "12.50". From
// 1e15 up, whole values take the second form too.
std::string number(double value)
{
    char buffer[32];
    if (std::nearbyint(value) == value && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

void writeDesign(cmark_node *doc, const WorkspaceStore &store, const PageRecord &page)
{
    const std::optional<BlockModel> canvas =
        store.firstBlockOfType(page.id, BlockType::designCanvas);
    const std::string text = canvas ? canvas->text : std::string();
    std::vector<DesignElement> elements;
    try {
        elements = parseDesignDocument(text);
    } catch (const json::FormatError &) {
        writeCodeBlock(doc, "json", text); // what cannot be read goes out as it is
        return;
    }
    // No list node is made for an empty design, which leaves the page with just its title.
    if (elements.empty())
        return;
    cmark_node *list = append(doc, newNode(CMARK_NODE_LIST));
    cmark_node_set_list_type(list, CMARK_BULLET_LIST);
    cmark_node_set_list_tight(list, 1);
    for (const DesignElement &e : elements) {
        // The order is name, type, x, y, width and height, as in "Box (rect): 10, 20, 100 × 50"; a
        // text element adds its text in quotes.
        std::string line = e.name + " (" + e.type + "): " + number(e.x) + ", " + number(e.y) +
                           ", " + number(e.width) + " × " + number(e.height);
        if (e.type == "text")
            line += ", \"" + e.text + "\"";
        cmark_node *p =
            append(append(list, newNode(CMARK_NODE_ITEM)), newNode(CMARK_NODE_PARAGRAPH));
        TreeWriter::writeLines(p, line, false);
    }
}

} // namespace

std::string blocksToMarkdown(std::span<const MarkdownBlock> blocks, const PageFileOf &fileOf)
{
    // This pointer frees the whole tree on return, after it has been printed to a string.
    NodePtr doc = newNode(CMARK_NODE_DOCUMENT);
    TreeWriter(blocks, fileOf).write(doc.get());
    return renderCommonmark(doc.get());
}

std::string pageToMarkdown(const WorkspaceStore &store, const PageRecord &page,
                           const PageMarkdownOptions &options)
{
    NodePtr doc = newNode(CMARK_NODE_DOCUMENT);
    writeTitle(doc.get(), page.title);
    // Notes and boards follow page.blockIds; diagrams and designs look their canvas up by the
    // page's id.
    switch (page.pageType) {
    case PageType::board:
        writeBoard(doc.get(), store, page, options.fileOf);
        break;
    case PageType::erd:
        writeDiagram(doc.get(), store, page, options.dialect);
        break;
    case PageType::design:
        writeDesign(doc.get(), store, page);
        break;
    case PageType::note: {
        // A named vector, because the writer only refers to the blocks: they must live until write
        // returns.
        std::vector<MarkdownBlock> blocks;
        for (const BlockModel &b : blocksOf(store, page.blockIds))
            blocks.push_back(MarkdownBlock::of(b));
        TreeWriter(blocks, options.fileOf).write(doc.get());
        break;
    }
    }
    return renderCommonmark(doc.get());
}

} // namespace kivora
