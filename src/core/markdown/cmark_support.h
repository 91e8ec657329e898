#pragma once

// What the Markdown reader and writer share of cmark-gfm: owning handles for its nodes and
// texts, its GitHub extensions, and the one rendering both use.

#include <cmark-gfm.h>

#include <memory>
#include <string>
#include <string_view>

namespace kivora::markdown {

struct NodeDeleter {
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
using NodePtr = std::unique_ptr<cmark_node, NodeDeleter>;

// A GitHub extension by name ("tasklist", "table", "strikethrough", "autolink"), registered
// once per process.
cmark_syntax_extension *gfmExtension(const char *name);

NodePtr newNode(cmark_node_type type);
// Appends `child` to `parent` and hands it back, owned by the parent from now on.
cmark_node *append(cmark_node *parent, NodePtr child);
cmark_node *appendText(cmark_node *parent, std::string_view text);
cmark_node *appendHtml(cmark_node *parent, cmark_node_type type, std::string_view literal);

// Markdown of `node` and what is under it, as the library writes it: no line wrapping, raw
// HTML kept.
std::string renderCommonmark(cmark_node *node);
std::string renderHtml(cmark_node *node);

// The type name cmark-gfm gives the node, "tasklist" and "table" included.
std::string_view typeName(cmark_node *node);

} // namespace kivora::markdown
