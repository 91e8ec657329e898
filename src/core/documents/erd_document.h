#pragma once

#include "documents/canvas_document.h"
#include "erd/erd_canvas_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

// What an edit of one column sets; what is not given stays.
struct ErdFieldChanges {
    std::optional<std::string> name = {};
    std::optional<std::string> type = {};
    std::optional<std::string> comment = {};
    std::optional<bool> isPrimary = {};
    std::optional<bool> isForeignKey = {};
    std::optional<bool> isNullable = {};
};

// The diagram of an ERD page and every edit of it. Ids are made from the injected clock's
// microseconds.
class ErdDocument final : public CanvasDocument {
public:
    ErdDocument(WorkspaceProvider &provider, std::string pageId);

    const ErdCanvasData &data() const { return m_data; }
    std::optional<std::size_t> entityIndex(std::string_view id) const;
    const ErdEntity *entity(std::string_view id) const;

    // A new table with its card's top-left corner at (x, y); its id.
    std::optional<std::string> addEntity(double x, double y, std::int64_t headerColorIndex);
    // The table and every relation that ends at it.
    void removeEntity(std::string_view id);
    void moveEntity(std::string_view id, double x, double y, CanvasEdit edit);
    void renameEntity(std::string_view id, std::string name, CanvasEdit edit = CanvasEdit::typing);
    void setHeaderColor(std::string_view id, std::int64_t index);
    // Appends a new column to the table; its id.
    std::optional<std::string> addField(std::string_view entityId);
    void removeField(std::string_view entityId, std::string_view fieldId);
    void changeField(std::string_view entityId, std::string_view fieldId,
                     const ErdFieldChanges &changes, CanvasEdit edit = CanvasEdit::step);
    // A relation between two tables; nothing when they are the same or already related either
    // way (one line between two tables is enough).
    std::optional<std::string> addRelation(std::string_view fromId, std::string_view toId,
                                           ErdRelationType type);
    void removeRelation(std::string_view id);
    bool related(std::string_view a, std::string_view b) const;

private:
    void readText(std::string_view text, CanvasChanges &changes) override;
    void clearModel() override;
    std::string writeText() override;
    // The table at `index` changed: written anew at the next save, and told.
    void entityEdited(std::size_t index, CanvasEdit edit);

    ErdCanvasData m_data;
    // What each table and relation was last written as; empty when it must be written.
    std::vector<std::string> m_entityJson;
    std::vector<std::string> m_relationJson;
    ErdIdSource m_ids;
};

} // namespace kivora
