/*
 * Converts a diagram between its records and one JSON text. Reading parses the whole text first,
 * then each record's fromJson takes its values through a FieldReader, fills in defaults for what
 * is absent and passes a JsonPath down, so an error can say where it happened. One ErdIdSource
 * travels by reference through the entire read, which keeps generated ids distinct across
 * entities, fields and relations. Writing hands a single json::Writer down the same tree. Older
 * key forms are accepted on reading but not written, so saving a diagram moves it to the current
 * form.
 */
#include "erd/erd_canvas_data.h"

#include "geometry/plane.h"
#include "json/field_reader.h"
#include "json/reader.h"
#include "json/writer.h"

#include <cmath>
#include <utility>

namespace kivora {

namespace {

struct RelationTypeNames {
    ErdRelationType type;
    std::string_view name;
    std::string_view label;
    std::string_view korean;
};

// The rows must follow the order of the enumerators, because namesOf uses the enum's value as the
// index: manyToOne has the value 2 and picks the third row.
constexpr RelationTypeNames relationTypeNames[] = {
    {ErdRelationType::oneToOne, "oneToOne", "1:1", "일대일"},
    {ErdRelationType::oneToMany, "oneToMany", "1:N", "일대다"},
    {ErdRelationType::manyToOne, "manyToOne", "N:1", "다대일"},
    {ErdRelationType::manyToMany, "manyToMany", "N:N", "다대다"},
};

const RelationTypeNames &namesOf(ErdRelationType type)
{
    return relationTypeNames[static_cast<std::size_t>(type)];
}

// Any JSON number, truncated towards zero. A real too large for an integer has no index it
// could mean, so it reads as none (the first colour) instead of overflowing.
std::optional<std::int64_t> truncatedInteger(const json::FieldReader &r, std::string_view key)
{
    const json::Value *v = r.get(key);
    if (!v)
        return std::nullopt;
    // Integers are returned directly, since a detour through double would round values beyond
    // 2^53.
    if (v->isInt())
        return v->asInt();
    // Truncation drops the fraction on either side of zero: 2.9 gives 2 and -2.9 gives -2.
    const double t = std::trunc(r.real(key, 0));
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The range is half open because -2^63 fits the integer type and 2^63 does not. Writing it as
    // a negated test also turns NaN away, and casting such values would be undefined behaviour.
    if (!(t >= -limit && t < limit))
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

// Every element must be an object; each is read by `read`.
template <class Record, class Read>
std::vector<Record> objectList(const json::FieldReader &r, std::string_view key, Read read)
{
    const json::Value *v = r.get(key);
    if (!v)
        return {};
    if (!v->isArray())
        r.failType(key, "an array");
    const json::JsonPath listPath = r.path().key(key);
    // While an item is being read, out.size() still counts only the items before it, so it is that
    // item's index: the third element is read under index 2.
    std::vector<Record> out;
    out.reserve(v->asArray().size());
    for (const json::Value &item : v->asArray())
        out.push_back(read(item, listPath.index(out.size())));
    return out;
}

// Only the exact strings "1" and "N" are recognised. The final return covers "1" to "N" and also
// every other pair, so "N" to "M" gives oneToMany.
ErdRelationType typeFromCardinalities(std::string_view from, std::string_view to)
{
    if (from == "1" && to == "1")
        return ErdRelationType::oneToOne;
    if (from == "N" && to == "1")
        return ErdRelationType::manyToOne;
    if (from == "N" && to == "N")
        return ErdRelationType::manyToMany;
    return ErdRelationType::oneToMany;
}

} // namespace

// The returned view refers to a string literal in the table, so it stays valid for the whole run;
// the label and Korean name below work alike.
std::string_view erdRelationTypeName(ErdRelationType type)
{
    return namesOf(type).name;
}

std::string_view erdRelationTypeLabel(ErdRelationType type)
{
    return namesOf(type).label;
}

std::string_view erdRelationTypeKoreanName(ErdRelationType type)
{
    return namesOf(type).korean;
}

// The comparison is exact, including case, so "OneToOne" finds no row and falls through to the
// default.
ErdRelationType erdRelationTypeFromJson(std::optional<std::string_view> name)
{
    if (name)
        for (const auto &names : relationTypeNames)
            if (names.name == *name)
                return names.type;
    return ErdRelationType::oneToMany;
}

// If the clock reads 1000 three times in a row, the numbers are 1000, 1001 and 1002; if it is then
// set back to 990, the next is 1003. All prefixes share m_last, so an entity and a field never get
// the same number either.
std::string ErdIdSource::next(char prefix)
{
    std::int64_t n = m_epochMicros();
    if (m_last && n <= *m_last)
        n = *m_last + 1;
    m_last = n;
    return prefix + std::to_string(n);
}

// The flags and the comment keep their member defaults, so the column is in no key.
ErdField ErdField::newColumn(ErdIdSource &ids)
{
    ErdField f;
    f.id = ids.fieldId();
    f.name = "NEW_COLUMN";
    f.type = "VARCHAR2(100)";
    return f;
}

// Every key is written, even when its value is the default, so the text doesn't depend on the
// defaults that fromJson applies.
void ErdField::writeJson(json::Writer &w) const
{
    w.beginObject();
    w.key("id");
    w.string(id);
    w.key("name");
    w.string(name);
    w.key("type");
    w.string(type);
    w.key("isPrimary");
    w.boolean(isPrimary);
    w.key("isForeignKey");
    w.boolean(isForeignKey);
    w.key("isNullable");
    w.boolean(isNullable);
    w.key("comment");
    w.string(comment);
    w.endObject();
}

ErdField ErdField::fromJson(const json::Value &value, ErdIdSource &ids, const json::JsonPath &path)
{
    const json::FieldReader r(value, path);
    ErdField f;
    const auto id = r.optionalString("id");
    // The source is asked only when the id is absent, so records that have one do not advance its
    // number.
    f.id = id ? *id : ids.fieldId();
    f.name = r.string("name", "");
    f.type = r.string("type", "VARCHAR(255)");
    f.isPrimary = r.boolean("isPrimary", false);
    f.isForeignKey = r.boolean("isForeignKey", false);
    // The current key wins whenever it is there, even as null; the older "isNotNull" is only
    // consulted when it is missing.
    if (value.asObject().find("isNullable"))
        f.isNullable = r.boolean("isNullable", true);
    else
        f.isNullable = !r.boolean("isNotNull", false);
    f.comment = r.string("comment", "");
    return f;
}

// The entity's id is drawn before its field's, so within one microsecond they come out as, say,
// e1000 and f1001.
ErdEntity ErdEntity::createNew(double x, double y, std::int64_t headerColorIndex, ErdIdSource &ids)
{
    ErdEntity e;
    e.id = ids.entityId();
    e.x = x;
    e.y = y;
    e.headerColorIndex = headerColorIndex;
    ErdField key;
    key.id = ids.fieldId();
    key.name = "id";
    key.type = "INT";
    key.isPrimary = true;
    key.isNullable = false;
    e.fields.push_back(std::move(key));
    return e;
}

void ErdEntity::writeJson(json::Writer &w) const
{
    w.beginObject();
    w.key("id");
    w.string(id);
    w.key("name");
    w.string(name);
    w.key("comment");
    w.string(comment);
    w.key("x");
    w.real(x);
    w.key("y");
    w.real(y);
    w.key("fields");
    w.beginArray();
    for (const ErdField &f : fields)
        f.writeJson(w);
    w.endArray();
    // The key is written even without a colour, as null, so every entity carries the same seven
    // keys.
    w.key("headerColorIndex");
    if (headerColorIndex)
        w.integer(*headerColorIndex);
    else
        w.null();
    w.endObject();
}

ErdEntity ErdEntity::fromJson(const json::Value &value, ErdIdSource &ids,
                              const json::JsonPath &path)
{
    const json::FieldReader r(value, path);
    ErdEntity e;
    const auto id = r.optionalString("id");
    e.id = id ? *id : ids.entityId();
    e.name = r.string("name", "새 엔티티");
    e.comment = r.string("comment", "");
    e.x = r.realWithin("x", 200, canvasExtent);
    e.y = r.realWithin("y", 200, canvasExtent);
    // The lambda captures `ids` by reference, so the fields continue the numbering their entity
    // started.
    e.fields = objectList<ErdField>(r, "fields", [&](const json::Value &v, json::JsonPath p) {
        return ErdField::fromJson(v, ids, p);
    });
    e.headerColorIndex = truncatedInteger(r, "headerColorIndex");
    return e;
}

void ErdRelation::writeJson(json::Writer &w) const
{
    w.beginObject();
    w.key("id");
    w.string(id);
    w.key("fromEntityId");
    w.string(fromEntityId);
    w.key("toEntityId");
    w.string(toEntityId);
    w.key("relationType");
    // The names in the table are part of the stored format: after renaming one, texts saved
    // earlier would read as oneToMany.
    w.string(erdRelationTypeName(relationType));
    w.endObject();
}

ErdRelation ErdRelation::fromJson(const json::Value &value, ErdIdSource &ids,
                                  const json::JsonPath &path)
{
    const json::FieldReader r(value, path);
    ErdRelation rel;
    // The presence of the key alone decides which form is read. An unknown name under it becomes
    // oneToMany, and the cardinalities are not consulted.
    if (value.asObject().find("relationType")) {
        rel.relationType = erdRelationTypeFromJson(r.optionalString("relationType"));
    } else {
        rel.relationType =
            typeFromCardinalities(r.string("fromCardinality", "1"), r.string("toCardinality", "N"));
    }
    const auto id = r.optionalString("id");
    rel.id = id ? *id : ids.relationId();
    // The ends are not matched against the entities here. A relation whose end names no entity
    // stays in the data, and relationGeometry returns nothing for it.
    rel.fromEntityId = r.string("fromEntityId", "");
    rel.toEntityId = r.string("toEntityId", "");
    return rel;
}

std::string ErdCanvasData::toJsonString() const
{
    std::string out;
    json::Writer w(out);
    w.beginObject();
    w.key("entities");
    w.beginArray();
    for (const ErdEntity &e : entities)
        e.writeJson(w);
    w.endArray();
    w.key("relations");
    w.beginArray();
    for (const ErdRelation &rel : relations)
        rel.writeJson(w);
    w.endArray();
    w.endObject();
    return out;
}

ErdCanvasData ErdCanvasData::read(std::string_view text, ErdIdSource &ids)
{
    const json::Value root = json::parse(text);
    const json::JsonPath path;
    const json::FieldReader r(root, path);
    ErdCanvasData data;
    // Entities are read before relations whatever the order of the keys in the text, so generated
    // relation numbers follow those of entities and fields.
    data.entities =
        objectList<ErdEntity>(r, "entities", [&](const json::Value &v, json::JsonPath p) {
            return ErdEntity::fromJson(v, ids, p);
        });
    data.relations =
        objectList<ErdRelation>(r, "relations", [&](const json::Value &v, json::JsonPath p) {
            return ErdRelation::fromJson(v, ids, p);
        });
    return data;
}

ErdCanvasData ErdCanvasData::fromJsonString(std::string_view text, ErdIdSource &ids)
{
    // Only format errors become an empty diagram; other exceptions, such as a failed allocation,
    // still reach the caller.
    try {
        return read(text, ids);
    } catch (const json::FormatError &) {
        // The canvas opens empty and its next save replaces the unreadable text.
        return {};
    }
}

// The pointer refers into data.entities, so adding or removing entities can invalidate it. When
// ids are duplicated this finds the first entity, whereas relation lines attach to the last.
const ErdEntity *_findErdEntity(const ErdCanvasData &data, std::string_view entityId)
{
    for (const ErdEntity &e : data.entities)
        if (e.id == entityId)
            return &e;
    return nullptr;
}

ErdEntity *_findErdEntity(ErdCanvasData &data, std::string_view entityId)
{
    // std::as_const selects the const overload; without it this function would call itself
    // forever. Casting the const away is valid because the caller passed a non-const diagram.
    return const_cast<ErdEntity *>(_findErdEntity(std::as_const(data), entityId));
}

} // namespace kivora
