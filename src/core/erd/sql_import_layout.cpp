// Where imported tables go: a grid that keeps related tables near each other, and the rule for
// adding an imported schema to a diagram that already has tables.

#include "erd/erd_geometry.h"
#include "erd/sql_import.h"
#include "text/lowercase.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace kivora {

namespace {

constexpr double columnGap = 80;
constexpr double rowGap = 80;
// Wide enough for a schema of a hundred tables to read at a glance, narrow enough that the
// related tables of one row stay on screen.
constexpr std::size_t mostColumns = 10;

// The entities in the order the grid fills: each group of connected tables in the order its
// first table came, breadth first from its most connected table; tables with no relation last.
std::vector<std::size_t> gridOrder(const ErdCanvasData &data)
{
    const std::size_t n = data.entities.size();
    std::map<std::string_view, std::size_t> indexOf;
    for (std::size_t i = 0; i < n; ++i)
        indexOf.emplace(data.entities[i].id, i);
    std::vector<std::set<std::size_t>> neighbours(n);
    for (const ErdRelation &r : data.relations) {
        const auto from = indexOf.find(r.fromEntityId);
        const auto to = indexOf.find(r.toEntityId);
        if (from == indexOf.end() || to == indexOf.end() || from->second == to->second)
            continue;
        neighbours[from->second].insert(to->second);
        neighbours[to->second].insert(from->second);
    }

    std::vector<bool> placed(n, false);
    std::vector<std::size_t> order;
    order.reserve(n);
    auto breadthFirst = [&](std::size_t start, std::vector<std::size_t> &out) {
        std::deque<std::size_t> queue{start};
        placed[start] = true;
        while (!queue.empty()) {
            const std::size_t at = queue.front();
            queue.pop_front();
            out.push_back(at);
            for (std::size_t next : neighbours[at])
                if (!placed[next]) {
                    placed[next] = true;
                    queue.push_back(next);
                }
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (placed[i] || neighbours[i].empty())
            continue;
        // The group first, to find its hub; then again from the hub.
        std::vector<std::size_t> group;
        breadthFirst(i, group);
        std::size_t hub = group.front();
        for (std::size_t member : group) {
            placed[member] = false;
            if (neighbours[member].size() > neighbours[hub].size() ||
                (neighbours[member].size() == neighbours[hub].size() && member < hub))
                hub = member;
        }
        breadthFirst(hub, order);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!placed[i])
            order.push_back(i);
    return order;
}

std::string nameKey(std::string_view name)
{
    return toLowerCase(name);
}

} // namespace

void layoutImportedTables(ErdCanvasData &data, double originX, double originY)
{
    const std::vector<std::size_t> order = gridOrder(data);
    if (order.empty())
        return;
    const auto columns = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(order.size())))), 1,
        mostColumns);
    double top = originY;
    for (std::size_t rowStart = 0; rowStart < order.size(); rowStart += columns) {
        double rowHeight = 0;
        const std::size_t rowEnd = std::min(order.size(), rowStart + columns);
        for (std::size_t k = rowStart; k < rowEnd; ++k) {
            ErdEntity &e = data.entities[order[k]];
            e.x = originX + static_cast<double>(k - rowStart) * (erd::cardWidth + columnGap);
            e.y = top;
            rowHeight = std::max(rowHeight, erd::cardRect(e).height);
        }
        top += rowHeight + rowGap;
    }
}

ErdCanvasData mergeImportedSchema(const ErdCanvasData &existing, const ErdCanvasData &imported,
                                  bool replaceSameName,
                                  const std::vector<SqlOutsideReference> &outside)
{
    ErdCanvasData merged = existing;
    std::map<std::string, std::size_t> existingByName;
    for (std::size_t i = 0; i < existing.entities.size(); ++i)
        existingByName.emplace(nameKey(existing.entities[i].name), i);

    // Each imported id to the id it has in the merged diagram.
    std::map<std::string, std::string> idOf;
    for (const ErdEntity &e : existing.entities)
        idOf.emplace(e.id, e.id);
    std::set<std::string> replacedIds;
    ErdCanvasData added;
    for (const ErdEntity &e : imported.entities) {
        const auto same = existingByName.find(nameKey(e.name));
        if (same == existingByName.end()) {
            idOf[e.id] = e.id;
            added.entities.push_back(e);
            continue;
        }
        ErdEntity &kept = merged.entities[same->second];
        idOf[e.id] = kept.id;
        if (replaceSameName) {
            kept.name = e.name;
            kept.comment = e.comment;
            kept.fields = e.fields;
            replacedIds.insert(kept.id);
        }
    }

    // Between two replaced tables the imported schema says what is related.
    std::erase_if(merged.relations, [&](const ErdRelation &r) {
        return replacedIds.count(r.fromEntityId) && replacedIds.count(r.toEntityId);
    });
    std::vector<ErdRelation> relations = imported.relations;
    for (const SqlOutsideReference &o : outside)
        if (const auto target = existingByName.find(nameKey(o.table));
            target != existingByName.end())
            relations.push_back({o.relationId, o.fromEntityId, existing.entities[target->second].id,
                                 ErdRelationType::manyToOne});
    for (const ErdRelation &r : relations) {
        const auto from = idOf.find(r.fromEntityId);
        const auto to = idOf.find(r.toEntityId);
        if (from == idOf.end() || to == idOf.end())
            continue;
        ErdRelation mapped{r.id, from->second, to->second, r.relationType};
        const bool doubled = std::any_of(merged.relations.begin(), merged.relations.end(),
                                         [&](const ErdRelation &other) {
                                             return other.fromEntityId == mapped.fromEntityId &&
                                                    other.toEntityId == mapped.toEntityId &&
                                                    other.relationType == mapped.relationType;
                                         });
        if (!doubled) {
            merged.relations.push_back(mapped);
            added.relations.push_back(mapped); // for the grid of the new tables
        }
    }

    // The new tables in a grid of their own under every existing card.
    double bottom = 0;
    double left = 40;
    for (const ErdEntity &e : existing.entities) {
        bottom = std::max(bottom, e.y + erd::cardRect(e).height);
        left = std::min(left, e.x);
    }
    layoutImportedTables(added, left, existing.entities.empty() ? 40 : bottom + rowGap);
    for (ErdEntity &e : added.entities)
        merged.entities.push_back(std::move(e));
    return merged;
}

} // namespace kivora
