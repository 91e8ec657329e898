/*
 * Wraps cmark-gfm's C calls so that nodes and rendered texts have one owner at a time. Nodes are
 * made as NodePtr and pass to the tree through append; rendered text is copied into a std::string
 * and the library's buffer is freed.
 */
#include "markdown/cmark_support.h"

#include <cmark-gfm-core-extensions.h>

#include <cstdlib>
#include <mutex>
#include <new>

namespace kivora::markdown {

namespace {

struct CharsDeleter {
    void operator()(char *text) const { std::free(text); }
};

std::string taken(char *text)
{
    // Owned before the copy, so the buffer is freed even if making the string throws.
    const std::unique_ptr<char, CharsDeleter> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

} // namespace

cmark_syntax_extension *gfmExtension(const char *name)
{
    // The library's registry is a process-wide list that it fills without a lock.
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    return cmark_find_syntax_extension(name);
}

NodePtr newNode(cmark_node_type type)
{
    cmark_node *node = cmark_node_new(type);
    if (!node)
        throw std::bad_alloc();
    return NodePtr(node);
}

cmark_node *append(cmark_node *parent, NodePtr child)
{
    cmark_node *raw = child.get();
    if (!cmark_node_append_child(parent, raw))
        return nullptr; // the child stays owned by `child` and is freed
    // Released only once the tree has accepted the node; earlier, a refusal would leak it.
    child.release();
    return raw;
}

cmark_node *appendText(cmark_node *parent, std::string_view text)
{
    NodePtr node = newNode(CMARK_NODE_TEXT);
    // The library needs a terminated string, which a view does not promise, and copies it, so the
    // temporary may end here.
    cmark_node_set_literal(node.get(), std::string(text).c_str());
    return append(parent, std::move(node));
}

cmark_node *appendHtml(cmark_node *parent, cmark_node_type type, std::string_view literal)
{
    NodePtr node = newNode(type);
    cmark_node_set_literal(node.get(), std::string(literal).c_str());
    return append(parent, std::move(node));
}

std::string renderCommonmark(cmark_node *node)
{
    return taken(cmark_render_commonmark(node, CMARK_OPT_UNSAFE, 0));
}

std::string renderHtml(cmark_node *node)
{
    return taken(cmark_render_html(node, CMARK_OPT_UNSAFE, nullptr));
}

std::string_view typeName(cmark_node *node)
{
    const char *name = cmark_node_get_type_string(node);
    return name ? std::string_view(name) : std::string_view();
}

} // namespace kivora::markdown
