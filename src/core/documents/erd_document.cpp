/*
 * Keeps an ERD page's tables and relations, each list beside a parallel one of the JSON text last
 * written for its records. Edits look a table or relation up by id, refuse while the stored text
 * is unreadable, change the model and end in finish(), with changes inside a table going through
 * entityEdited(). Saving serialises only records whose text is empty, and re-reading carries over
 * the texts of records that compare equal. A record and its text must therefore be added and
 * erased together, at the same index.
 */
#include "documents/erd_document.h"

#include "models/block_model.h"
#include "platform/clock.h"
#include "json/writer.h"

#include <algorithm>
#include <unordered_map>

namespace kivora {

namespace {

// Keeps what was written for each record that reads back the same, keyed by id, and names the
// others in `changed`. True when the list kept its order and length.
template <class Record>
bool keepWritten(const std::vector<Record> &before, std::vector<std::string> &written,
                 const std::vector<Record> &read, std::vector<std::string> &changed)
{
    // The keys are views of the ids in `before`, so the caller may replace that list only after
    // this returns.
    std::unordered_map<std::string_view, std::size_t> byId;
    byId.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        byId.emplace(before[i].id, i);
    std::vector<std::string> kept(read.size());
    // Length alone does not prove the order: from A, B to B, A the sizes match, but B is found at
    // 1 while i is 0, so the result is false.
    bool sameOrder = read.size() == before.size();
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto found = byId.find(read[i].id);
        if (found == byId.end()) {
            sameOrder = false;
            changed.push_back(read[i].id);
            continue;
        }
        sameOrder = sameOrder && found->second == i;
        // The text is moved out of its old slot, which is harmless because `written` is replaced
        // as a whole at the end.
        if (before[found->second] == read[i])
            kept[i] = std::move(written[found->second]);
        else
            changed.push_back(read[i].id);
        // With the entry gone, a second record of the same id counts as new and gets no text, and
        // what remains afterwards is what was removed.
        byId.erase(found);
    }
    for (const auto &[id, index] : byId)
        changed.emplace_back(id);
    written = std::move(kept);
    return sameOrder;
}

// Writes one named array from the cached texts, first filling the empty ones. The filled texts
// stay in `written`, so the next save copies them without serialising the records again.
template <class Record>
void writeList(json::Writer &w, std::string_view key, const std::vector<Record> &records,
               std::vector<std::string> &written)
{
    w.key(key);
    w.beginArray();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (written[i].empty()) {
            json::Writer one(written[i]);
            records[i].writeJson(one);
        }
        w.raw(written[i]);
    }
    w.endArray();
}

} // namespace

// The id source holds a lambda with `this` in it and asks the clock whenever it is called. That
// pointer stays good because documents cannot be copied. load() comes last because readText()
// passes m_ids to the parser.
ErdDocument::ErdDocument(WorkspaceProvider &provider, std::string pageId)
    : CanvasDocument(provider, std::move(pageId), BlockType::erdCanvas),
      m_ids([this] { return clock().epochMicros(); })
{
    load();
}

std::optional<std::size_t> ErdDocument::entityIndex(std::string_view id) const
{
    for (std::size_t i = 0; i < m_data.entities.size(); ++i)
        if (m_data.entities[i].id == id)
            return i;
    return std::nullopt;
}

const ErdEntity *ErdDocument::entity(std::string_view id) const
{
    // The pointer leads into the vector and does not outlive an added or removed table or a
    // re-read.
    const std::optional<std::size_t> index = entityIndex(id);
    return index ? &m_data.entities[*index] : nullptr;
}

// Call this after the model has changed, with a valid index: finish() may save straight away, and
// only a cleared text makes writeText() serialise the table again.
void ErdDocument::entityEdited(std::size_t index, CanvasEdit edit)
{
    m_entityJson[index].clear();
    finish({CanvasChanges::items, {m_data.entities[index].id}}, edit);
}

std::optional<std::string> ErdDocument::addEntity(double x, double y,
                                                  std::int64_t headerColorIndex)
{
    if (isUnreadable())
        return std::nullopt;
    m_data.entities.push_back(ErdEntity::createNew(x, y, headerColorIndex, m_ids));
    m_entityJson.emplace_back();
    // Copied before finish(), whose listener runs code of its own, so the returned id does not
    // depend on the table still being there.
    std::string id = m_data.entities.back().id;
    finish({CanvasChanges::order | CanvasChanges::items, {id}}, CanvasEdit::step);
    return id;
}

void ErdDocument::removeEntity(std::string_view idOf)
{
    const std::optional<std::size_t> index = entityIndex(idOf);
    if (!index || isUnreadable())
        return;
    // A copy: the caller's text may be the id inside the table about to go.
    const std::string id(idOf);
    m_data.entities.erase(m_data.entities.begin() + std::ptrdiff_t(*index));
    m_entityJson.erase(m_entityJson.begin() + std::ptrdiff_t(*index));
    CanvasChanges changes{CanvasChanges::order, {id}};
    // Counting down keeps the erasures from skipping a relation, since only those already looked
    // at shift. With three relations i runs 2, 1, 0, and the test before the decrement stops the
    // unsigned index from wrapping.
    for (std::size_t i = m_data.relations.size(); i-- > 0;) {
        const ErdRelation &r = m_data.relations[i];
        if (r.fromEntityId == id || r.toEntityId == id) {
            m_data.relations.erase(m_data.relations.begin() + std::ptrdiff_t(i));
            m_relationJson.erase(m_relationJson.begin() + std::ptrdiff_t(i));
            // Set only when a relation really went, so views of the links are left alone when an
            // unconnected table is removed.
            changes.flags |= CanvasChanges::links;
        }
    }
    // One finish() for the table and its relations makes them a single history step. As `ids`
    // holds just the table, that step also names it.
    finish(std::move(changes), CanvasEdit::step);
}

void ErdDocument::moveEntity(std::string_view id, double x, double y, CanvasEdit edit)
{
    const std::optional<std::size_t> index = entityIndex(id);
    if (!index || isUnreadable())
        return;
    ErdEntity &e = m_data.entities[*index];
    // A drag's live moves are already in the model, so the closing call may bring the same
    // position. Dragged live to (80, 40) and ended there, the table compares equal, and commit()
    // saves the move; when nothing is pending, commit() does nothing.
    if (e.x == x && e.y == y) {
        if (edit != CanvasEdit::live)
            commit();
        return;
    }
    e.x = x;
    e.y = y;
    entityEdited(*index, edit);
}

void ErdDocument::renameEntity(std::string_view id, std::string name, CanvasEdit edit)
{
    const std::optional<std::size_t> index = entityIndex(id);
    // The same name again is not an edit: it is neither saved nor told.
    if (!index || isUnreadable() || m_data.entities[*index].name == name)
        return;
    m_data.entities[*index].name = std::move(name);
    entityEdited(*index, edit);
}

void ErdDocument::setHeaderColor(std::string_view id, std::int64_t colorIndex)
{
    const std::optional<std::size_t> index = entityIndex(id);
    if (!index || isUnreadable() || m_data.entities[*index].headerColorIndex == colorIndex)
        return;
    m_data.entities[*index].headerColorIndex = colorIndex;
    entityEdited(*index, CanvasEdit::step);
}

std::optional<std::string> ErdDocument::addField(std::string_view entityId)
{
    const std::optional<std::size_t> index = entityIndex(entityId);
    if (!index || isUnreadable())
        return std::nullopt;
    std::vector<ErdField> &fields = m_data.entities[*index].fields;
    fields.push_back(ErdField::newColumn(m_ids));
    // Copied out of the vector because entityEdited() ends in the listener, and the id is returned
    // after that.
    std::string id = fields.back().id;
    entityEdited(*index, CanvasEdit::step);
    return id;
}

void ErdDocument::removeField(std::string_view entityId, std::string_view fieldIdOf)
{
    const std::optional<std::size_t> index = entityIndex(entityId);
    if (!index || isUnreadable())
        return;
    // A copy, because erase_if moves later columns over removed ones while it is still comparing;
    // a view of one of those ids could change midway.
    const std::string fieldId(fieldIdOf);
    // Removes every column with that id; a count of 0 means none matched, so nothing is saved.
    if (std::erase_if(m_data.entities[*index].fields,
                      [&](const ErdField &f) { return f.id == fieldId; }) > 0)
        entityEdited(*index, CanvasEdit::step);
}

void ErdDocument::changeField(std::string_view entityId, std::string_view fieldId,
                              const ErdFieldChanges &changes, CanvasEdit edit)
{
    const std::optional<std::size_t> index = entityIndex(entityId);
    if (!index || isUnreadable())
        return;
    std::vector<ErdField> &fields = m_data.entities[*index].fields;
    const auto field =
        std::find_if(fields.begin(), fields.end(), [&](const ErdField &f) { return f.id == fieldId; });
    if (field == fields.end())
        return;
    // Compared with the column after all the values are set, so an edit that gives only current
    // values leaves the table's text and the history alone.
    const ErdField before = *field;
    const auto set = [](auto &target, const auto &value) {
        if (value)
            target = *value;
    };
    set(field->name, changes.name);
    set(field->type, changes.type);
    set(field->comment, changes.comment);
    set(field->isPrimary, changes.isPrimary);
    set(field->isForeignKey, changes.isForeignKey);
    set(field->isNullable, changes.isNullable);
    if (*field == before)
        return;
    entityEdited(*index, edit);
}

bool ErdDocument::related(std::string_view a, std::string_view b) const
{
    // Direction does not matter: a relation from A to B also makes related(B, A) true, which is
    // how addRelation() refuses the reverse line.
    return std::any_of(m_data.relations.begin(), m_data.relations.end(), [&](const auto &r) {
        return (r.fromEntityId == a && r.toEntityId == b) ||
               (r.fromEntityId == b && r.toEntityId == a);
    });
}

std::optional<std::string> ErdDocument::addRelation(std::string_view fromId, std::string_view toId,
                                                    ErdRelationType type)
{
    // Both ends must exist and differ, so a relation added here never points at a missing table;
    // removeEntity() keeps that true by taking a table's relations with it.
    if (isUnreadable() || fromId == toId || !entity(fromId) || !entity(toId) ||
        related(fromId, toId))
        return std::nullopt;
    m_data.relations.push_back(
        {m_ids.relationId(), std::string(fromId), std::string(toId), type});
    m_relationJson.emplace_back();
    std::string id = m_data.relations.back().id;
    // No table changed, so `ids` stays empty and the history step names no item.
    finish({CanvasChanges::links, {}}, CanvasEdit::step);
    return id;
}

void ErdDocument::removeRelation(std::string_view idOf)
{
    if (isUnreadable())
        return;
    const std::string id(idOf);
    for (std::size_t i = 0; i < m_data.relations.size(); ++i)
        if (m_data.relations[i].id == id) {
            m_data.relations.erase(m_data.relations.begin() + std::ptrdiff_t(i));
            m_relationJson.erase(m_relationJson.begin() + std::ptrdiff_t(i));
            finish({CanvasChanges::links, {}}, CanvasEdit::step);
            // Leaves at once: only the first match goes, and the index is not used on the
            // shortened list.
            return;
        }
}

void ErdDocument::readText(std::string_view text, CanvasChanges &changes)
{
    // An empty text skips the parser and gives an empty diagram. A throw from the parser comes
    // before the model or the kept texts are touched.
    ErdCanvasData read = text.empty() ? ErdCanvasData{} : ErdCanvasData::read(text, m_ids);
    if (!keepWritten(m_data.entities, m_entityJson, read.entities, changes.ids))
        changes.flags |= CanvasChanges::order;
    // Relation ids are gathered apart from `changes.ids`, which names tables. A relation that
    // differs only in its type thus sets `links` and leaves `items` unset.
    std::vector<std::string> relationsChanged;
    if (!keepWritten(m_data.relations, m_relationJson, read.relations, relationsChanged) ||
        !relationsChanged.empty())
        changes.flags |= CanvasChanges::links;
    if (!changes.ids.empty())
        changes.flags |= CanvasChanges::items;
    // Replaced last, since both comparisons above need the old records.
    m_data = std::move(read);
}

void ErdDocument::clearModel()
{
    // The texts are cleared with the model, or their indexes would no longer match its records.
    m_data = {};
    m_entityJson.clear();
    m_relationJson.clear();
}

std::string ErdDocument::writeText()
{
    // An estimate for reserve(), with 400 characters assumed for an unwritten table and 100 for an
    // unwritten relation. One table with 250 characters kept, one unwritten and no relations give
    // 40 + 251 + 400 = 691. A poor guess costs at most a reallocation or some spare room, never a
    // wrong text.
    std::size_t size = 40;
    for (const std::string &s : m_entityJson)
        size += s.empty() ? 400 : s.size() + 1;
    for (const std::string &s : m_relationJson)
        size += s.empty() ? 100 : s.size() + 1;
    std::string out;
    out.reserve(size);
    json::Writer w(out);
    w.beginObject();
    writeList(w, "entities", m_data.entities, m_entityJson);
    writeList(w, "relations", m_data.relations, m_relationJson);
    w.endObject();
    return out;
}

} // namespace kivora
