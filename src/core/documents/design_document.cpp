/*
 * Keeps a design page's elements in stacking order beside a parallel list of the JSON text last
 * written for each. An edit finds its element by id, changes the model, empties or moves the
 * matching text and ends in finish(), which leads back to writeText() unless the edit is live.
 * writeText() then serialises only elements whose text is empty and reuses the rest. Both lists
 * must keep the same length and order, so every insertion, removal or move is made to both.
 */
#include "documents/design_document.h"

#include "models/block_model.h"
#include "platform/clock.h"
#include "json/writer.h"

#include <algorithm>
#include <unordered_map>

namespace kivora {

void DesignElementChanges::applyTo(DesignElement &e) const
{
    // The test is on the optional, not on its value, so a given 0 or false is set: `visible` =
    // false hides the element, while no value leaves it alone.
    const auto set = [](auto &field, const auto &value) {
        if (value)
            field = *value;
    };
    set(e.x, x);
    set(e.y, y);
    set(e.width, width);
    set(e.height, height);
    set(e.fillColorValue, fillColorValue);
    set(e.strokeColorValue, strokeColorValue);
    set(e.strokeWidth, strokeWidth);
    set(e.opacity, opacity);
    set(e.cornerRadius, cornerRadius);
    set(e.fontSize, fontSize);
    set(e.text, text);
    set(e.name, name);
    set(e.visible, visible);
}

DesignDocument::DesignDocument(WorkspaceProvider &provider, std::string pageId,
                               std::uint32_t idSeed)
    : CanvasDocument(provider, std::move(pageId), BlockType::designCanvas), m_ids(idSeed)
{
    // load() reaches the virtual readText(), which the base constructor could not call, as this
    // class's override is not in force there.
    load();
}

const DesignElement *DesignDocument::find(std::string_view id) const
{
    // The pointer leads into the vector: adding, removing, restacking or re-reading elements can
    // leave it dangling or on another element.
    const std::optional<std::size_t> index = indexOf(id);
    return index ? &m_elements[*index] : nullptr;
}

std::optional<std::size_t> DesignDocument::indexOf(std::string_view id) const
{
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i].id == id)
            return i;
    return std::nullopt;
}

std::optional<std::string> DesignDocument::draw(DesignTool tool, const Rect &box, std::string text,
                                                std::optional<std::uint32_t> ink)
{
    if (isUnreadable())
        return std::nullopt;
    // The id is taken before the tool's result is known, so a tool that draws nothing still uses
    // one up.
    std::optional<DesignElement> made = newDesignElement(
        tool, box, m_elements, m_ids.next(clock().epochMicros()), std::move(text), ink);
    if (!made)
        return std::nullopt;
    std::string id = made->id;
    m_elements.push_back(std::move(*made));
    // The empty text pairs with the new element and marks it as not yet written.
    m_written.emplace_back();
    finish({CanvasChanges::order | CanvasChanges::items, {id}}, CanvasEdit::step);
    return id;
}

void DesignDocument::change(std::string_view id, const DesignElementChanges &changes,
                            CanvasEdit edit)
{
    const std::optional<std::size_t> index = indexOf(id);
    if (!index || isUnreadable())
        return;
    DesignElement &e = m_elements[*index];
    // The copy lets the edit be judged by its result, so setting values the element already has
    // costs no save and no history step.
    DesignElement before = e;
    changes.applyTo(e);
    // Live edits have already changed the model, so the closing edit may find nothing to do. With
    // x dragged live from 10 to 50, a final step with x = 50 compares equal, and commit() is what
    // saves the drag.
    if (e == before) {
        // A drag that ends where it began still ends its gesture.
        if (edit != CanvasEdit::live)
            commit();
        return;
    }
    m_written[*index].clear();
    finish({CanvasChanges::items, {e.id}}, edit);
}

void DesignDocument::remove(std::string_view id)
{
    const std::optional<std::size_t> index = indexOf(id);
    if (!index || isUnreadable())
        return;
    // Taken out before the erase destroys the element, since the listener and the history still
    // need the id.
    std::string removed = std::move(m_elements[*index].id);
    m_elements.erase(m_elements.begin() + std::ptrdiff_t(*index));
    m_written.erase(m_written.begin() + std::ptrdiff_t(*index));
    finish({CanvasChanges::order, {std::move(removed)}}, CanvasEdit::step);
}

void DesignDocument::restack(std::string_view id, StackMove move)
{
    const std::optional<std::size_t> index = indexOf(id);
    if (!index)
        return;
    // Finding the id proves the list is not empty, so the subtraction cannot wrap.
    const std::size_t last = m_elements.size() - 1;
    std::size_t to = *index;
    switch (move) {
    case StackMove::toFront:
        to = last;
        break;
    case StackMove::forward:
        to = std::min(last, *index + 1);
        break;
    case StackMove::backward:
        // The index is unsigned, so 0 is held back rather than decremented.
        to = *index == 0 ? 0 : *index - 1;
        break;
    case StackMove::toBack:
        to = 0;
        break;
    }
    moveTo(id, to);
}

void DesignDocument::moveTo(std::string_view id, std::size_t to)
{
    const std::optional<std::size_t> from = indexOf(id);
    if (!from || isUnreadable())
        return;
    to = std::min(to, m_elements.size() - 1);
    if (to == *from)
        return;
    // Shifts the elements in between by one place and keeps their order. In A B C D, moving 0 to 2
    // gives B C A D, and moving 3 to 1 gives A D B C.
    const auto rotate = [&](auto &list) {
        if (*from < to)
            std::rotate(list.begin() + std::ptrdiff_t(*from),
                        list.begin() + std::ptrdiff_t(*from) + 1,
                        list.begin() + std::ptrdiff_t(to) + 1);
        else
            std::rotate(list.begin() + std::ptrdiff_t(to), list.begin() + std::ptrdiff_t(*from),
                        list.begin() + std::ptrdiff_t(*from) + 1);
    };
    rotate(m_elements);
    rotate(m_written);
    finish({CanvasChanges::order, {m_elements[to].id}}, CanvasEdit::step);
}

void DesignDocument::readText(std::string_view text, CanvasChanges &changes)
{
    // Parsed before anything is touched, so a throw leaves the model whole for the caller to
    // clear.
    std::vector<DesignElement> read = parseDesignDocument(text);
    // What was written for an element that reads back the same is kept, so the edit after an
    // undo writes only what differs; the views hear which elements those are.
    std::unordered_map<std::string_view, std::size_t> before;
    // The keys are views of the ids in m_elements, so that list must stay unchanged until the map
    // is done with.
    before.reserve(m_elements.size());
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        before.emplace(m_elements[i].id, i);
    std::vector<std::string> written(read.size());
    // Equal length is not enough: each element must also be found at its old index. From A B C to
    // A C D with C altered, C moved from 2 to 1 and D is new, so `ids` becomes C, D, B and both
    // flags are set.
    bool sameOrder = read.size() == m_elements.size();
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto found = before.find(read[i].id);
        if (found == before.end()) {
            sameOrder = false;
            changes.ids.push_back(read[i].id);
            continue;
        }
        sameOrder = sameOrder && found->second == i;
        if (m_elements[found->second] == read[i])
            written[i] = std::move(m_written[found->second]);
        else
            changes.ids.push_back(read[i].id);
        before.erase(found); // a repeated id is written anew
    }
    // Entries still in the map were not read back, so the removed elements are named too.
    for (const auto &[id, index] : before)
        changes.ids.emplace_back(id);
    if (!changes.ids.empty())
        changes.flags |= CanvasChanges::items;
    if (!sameOrder)
        changes.flags |= CanvasChanges::order;
    m_elements = std::move(read);
    m_written = std::move(written);
}

void DesignDocument::clearModel()
{
    m_elements.clear();
    m_written.clear();
}

std::string DesignDocument::writeText()
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        // An empty text marks an element that is new or changed since it was last written; filling
        // it here keeps it for later saves.
        if (m_written[i].empty()) {
            json::Writer w(m_written[i]);
            m_elements[i].writeJson(w);
        }
        size += m_written[i].size() + 1;
    }
    return writeDesignDocumentWith(m_written.size(), size,
                                   [&](json::Writer &w, std::size_t i) { w.raw(m_written[i]); });
}

} // namespace kivora
