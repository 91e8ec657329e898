/*
 * Makes, reads, changes and writes a single block record. A block is stored as one JSON object;
 * fromJson and toJsonText use the same sixteen keys, so a field must be added to both or it is
 * lost between saving and loading. Changes go through copyWith, which returns the new record with
 * a fresh update time. The times of new and changed blocks come from the Clock passed in.
 */
#include "models/block_model.h"

#include "models/ids.h"
#include "models/record_fields.h"
#include "platform/clock.h"
#include "json/reader.h"
#include "json/writer.h"

#include <array>

namespace kivora {

namespace {

// Indexed by the enum's value, so the order here must be that of BlockType. These names are also
// what is stored: after renaming one, stored blocks with the former name would read as text.
constexpr std::array<std::string_view, 18> blockTypeNames = {
    "text",     "heading1", "heading2",    "heading3",  "todo",      "bullet",
    "numbered", "toggle",   "code",        "quote",     "divider",   "image",
    "callout",  "pageLink", "boardColumn", "boardCard", "erdCanvas", "designCanvas",
};

} // namespace

// There is no range check: `type` must have a name in the table.
std::string_view blockTypeName(BlockType type)
{
    return blockTypeNames[std::size_t(type)];
}

// A name that is not in the table gives text instead of an error.
BlockType blockTypeFromName(std::string_view name)
{
    for (std::size_t i = 0; i < blockTypeNames.size(); ++i)
        if (blockTypeNames[i] == name)
            return BlockType(i);
    return BlockType::text;
}

BlockModel BlockModel::create(std::string pageId, BlockType type, const Clock &clock)
{
    BlockModel b;
    b.id = newId("block_");
    b.type = type;
    b.pageId = std::move(pageId);
    // One clock reading serves both, so a new block has equal times.
    b.createdAt = b.updatedAt = clock.now();
    return b;
}

// The id, the page id and the two times are required; other fields take the default given here
// when they are missing.
BlockModel BlockModel::fromJson(json::Value &&value, const json::JsonPath &path)
{
    const json::FieldReader r(std::move(value), path);
    BlockModel b;
    b.id = r.requiredString("id");
    b.type = detail::enumeration(r, "type", blockTypeFromName, BlockType::text);
    b.text = r.string("text", "");
    b.checked = r.boolean("checked", false);
    b.language = r.string("language", "javascript");
    b.emoji = r.string("emoji", "💡");
    b.isOpen = r.boolean("isOpen", false);
    b.imageUrl = r.optionalString("imageUrl");
    b.linkedPageId = r.optionalString("linkedPageId");
    b.pageId = r.requiredString("pageId");
    b.parentBlockId = r.optionalString("parentBlockId");
    b.children = r.stringList("children");
    // Stored and written, never used: an absurd value is no reason to hide the block.
    b.order = r.nearestInteger("order", 0);
    b.depth = r.nearestInteger("depth", 0);
    b.createdAt = detail::requiredTimestamp(r, "createdAt");
    b.updatedAt = detail::requiredTimestamp(r, "updatedAt");
    return b;
}

BlockModel BlockModel::fromJsonText(std::string_view text)
{
    // A block's text can be megabytes: the record takes it from the parsed value, uncopied.
    return fromJson(json::parse(text));
}

// Leaves this block as it is: the copy is a temporary, so the overload below changes and returns
// it.
BlockModel BlockModel::copyWith(BlockChanges changes, const Clock &clock) const &
{
    return BlockModel(*this).copyWith(std::move(changes), clock);
}

// Works in place and moves the result out, so the block it is called on must not be read
// afterwards. Fields not set in `changes` stay, and updatedAt is renewed even when none is set.
BlockModel BlockModel::copyWith(BlockChanges changes, const Clock &clock) &&
{
    if (changes.type)
        type = *changes.type;
    if (changes.text)
        text = std::move(*changes.text);
    if (changes.checked)
        checked = *changes.checked;
    if (changes.emoji)
        emoji = std::move(*changes.emoji);
    if (changes.parentBlockId)
        parentBlockId = std::move(*changes.parentBlockId);
    if (changes.children)
        children = std::move(*changes.children);
    updatedAt = clock.now();
    // Without the move the block would be copied, as *this is an lvalue.
    return std::move(*this);
}

std::string BlockModel::toJsonText() const
{
    std::string out;
    // Only a first guess to save regrowth: escaping can make the text longer, and the string still
    // grows when needed.
    out.reserve(256 + text.size());
    json::Writer w(out);
    w.beginObject();
    w.key("id");
    w.string(id);
    w.key("type");
    w.string(blockTypeName(type));
    w.key("text");
    w.string(text);
    w.key("checked");
    w.boolean(checked);
    w.key("language");
    w.string(language);
    w.key("emoji");
    w.string(emoji);
    w.key("isOpen");
    w.boolean(isOpen);
    w.key("imageUrl");
    w.optionalString(imageUrl);
    w.key("linkedPageId");
    w.optionalString(linkedPageId);
    w.key("pageId");
    w.string(pageId);
    w.key("parentBlockId");
    w.optionalString(parentBlockId);
    w.key("children");
    w.stringList(children);
    w.key("order");
    w.integer(order);
    w.key("depth");
    w.integer(depth);
    w.key("createdAt");
    w.string(formatTimestamp(createdAt));
    w.key("updatedAt");
    w.string(formatTimestamp(updatedAt));
    w.endObject();
    return out;
}

} // namespace kivora
