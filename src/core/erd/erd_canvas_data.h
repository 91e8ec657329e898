#pragma once

#include "json/format_error.h"
#include "json/value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivora {

namespace json {
class Writer;
}

// Cardinality of a relation, read from its `fromEntityId` entity to its `toEntityId` entity.
// Stored by name; the order is the order of the relation type dialog.
enum class ErdRelationType { oneToOne, oneToMany, manyToOne, manyToMany };

inline constexpr ErdRelationType allErdRelationTypes[] = {
    ErdRelationType::oneToOne, ErdRelationType::oneToMany, ErdRelationType::manyToOne,
    ErdRelationType::manyToMany};

std::string_view erdRelationTypeName(ErdRelationType type);
// "1:1", "1:N", "N:1", "N:N".
std::string_view erdRelationTypeLabel(ErdRelationType type);
// "일대일", "일대다", "다대일", "다대다".
std::string_view erdRelationTypeKoreanName(ErdRelationType type);
// The value with exactly that name; anything else, and no name at all, reads as `oneToMany`.
ErdRelationType erdRelationTypeFromJson(std::optional<std::string_view> name);

// Hands out diagram ids: "e", "f" or "r" followed by the microseconds since the Unix epoch.
// Several ids asked for within one microsecond (reading a diagram whose records lack ids,
// adding an entity with its first field) would otherwise be equal, and deleting "every field
// with that id" would then delete them all; so the number never repeats within one source:
// it is the clock's value, or one more than the last number handed out if that is larger.
class ErdIdSource {
public:
    using EpochMicros = std::function<std::int64_t()>;
    explicit ErdIdSource(EpochMicros epochMicros) : m_epochMicros(std::move(epochMicros)) {}

    std::string entityId() { return next('e'); }
    std::string fieldId() { return next('f'); }
    std::string relationId() { return next('r'); }

private:
    std::string next(char prefix);
    EpochMicros m_epochMicros;
    std::optional<std::int64_t> m_last;
};

// One column of an entity.
struct ErdField {
    std::string id;
    std::string name;
    std::string type;
    bool isPrimary = false;
    bool isForeignKey = false;
    bool isNullable = true;
    std::string comment;

    // The column "컬럼 추가" appends: "NEW_COLUMN" of type "VARCHAR2(100)", nullable.
    static ErdField newColumn(ErdIdSource &ids);

    void writeJson(json::Writer &w) const;
    // Accepts the older form with "isNotNull". Throws json::FormatError naming the bad value.
    static ErdField fromJson(const json::Value &value, ErdIdSource &ids,
                             const json::JsonPath &path = {});
    friend bool operator==(const ErdField &, const ErdField &) = default;
};

// One table of the diagram, placed on the canvas by its card's top-left corner.
struct ErdEntity {
    std::string id;
    std::string name = "새 엔티티";
    std::string comment;
    double x = 200;
    double y = 200;
    std::vector<ErdField> fields;
    // Into the palette of eight header colours; none shows the first.
    std::optional<std::int64_t> headerColorIndex;

    // The entity the canvas adds at (x, y): default name, no comment, and one primary,
    // not nullable "id" column of type "INT".
    static ErdEntity createNew(double x, double y, std::int64_t headerColorIndex, ErdIdSource &ids);

    void writeJson(json::Writer &w) const;
    // Throws json::FormatError naming the bad value.
    static ErdEntity fromJson(const json::Value &value, ErdIdSource &ids,
                              const json::JsonPath &path = {});
    friend bool operator==(const ErdEntity &, const ErdEntity &) = default;
};

struct ErdRelation {
    std::string id;
    std::string fromEntityId;
    std::string toEntityId;
    ErdRelationType relationType = ErdRelationType::oneToMany;

    void writeJson(json::Writer &w) const;
    // Accepts the older form with "fromCardinality" and "toCardinality".
    // Throws json::FormatError naming the bad value.
    static ErdRelation fromJson(const json::Value &value, ErdIdSource &ids,
                                const json::JsonPath &path = {});
    friend bool operator==(const ErdRelation &, const ErdRelation &) = default;
};

// A whole diagram, kept as one JSON text in the `text` of its page's erdCanvas block.
struct ErdCanvasData {
    std::vector<ErdEntity> entities;
    std::vector<ErdRelation> relations;

    // Compact JSON text: {"entities":[...],"relations":[...]}, keys in record order.
    std::string toJsonString() const;
    // Never fails: a text that cannot be read wholly is an empty diagram, with no partial
    // result. Ids missing from the text are made by `ids`.
    static ErdCanvasData fromJsonString(std::string_view text, ErdIdSource &ids);
    // The same reading, but a text that cannot be read throws json::FormatError naming the
    // bad value, for callers that must tell an empty diagram from an unreadable one.
    static ErdCanvasData read(std::string_view text, ErdIdSource &ids);

    friend bool operator==(const ErdCanvasData &, const ErdCanvasData &) = default;
};

// The first entity with that id, or nullptr.
const ErdEntity *_findErdEntity(const ErdCanvasData &data, std::string_view entityId);
ErdEntity *_findErdEntity(ErdCanvasData &data, std::string_view entityId);

} // namespace kivora
