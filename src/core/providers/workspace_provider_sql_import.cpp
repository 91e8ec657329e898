// SQL into a diagram page: the schema is read first, off the edit, so a text that gives no
// diagram changes nothing; the page's diagram is then rewritten in one step of the history.

#include "providers/workspace_provider.h"

#include "platform/clock.h"

#include <algorithm>

namespace kivora {

SqlImportResult WorkspaceProvider::importSqlIntoPage(std::string_view pageId, std::string_view sql,
                                                     SqlDbType dialect, bool replaceSameName)
{
    const PageRecord *page = m_store.pages.find(pageId);
    if (!page || page->pageType != PageType::erd)
        throw WorkspaceError(WorkspaceErrorKind::pageNotFound, pageId);
    ErdIdSource ids([this] { return m_clock.epochMicros(); });
    SqlImportResult result = importSqlSchema(sql, dialect, ids);
    // The canvas does not show the new tables yet: its block is told as changed.
    _edit(WorkspaceChanges::blocks, [&] {
        const auto canvas = m_store.firstBlockOfType(pageId, BlockType::erdCanvas);
        // A diagram that cannot be read is kept as it is, never replaced by the import.
        const ErdCanvasData existing = canvas && !canvas->text.empty()
                                           ? ErdCanvasData::read(canvas->text, ids)
                                           : ErdCanvasData{};
        const ErdCanvasData merged = mergeImportedSchema(existing, result.diagram, replaceSameName,
                                                         result.outsideReferences);
        // A reference the diagram's own tables answered is outside no more: it is one of the
        // relations the import made, and counts as one.
        std::erase_if(result.outsideReferences, [&](const SqlOutsideReference &o) {
            const auto made =
                std::find_if(merged.relations.begin(), merged.relations.end(),
                             [&](const ErdRelation &r) { return r.id == o.relationId; });
            if (made == merged.relations.end())
                return false;
            result.diagram.relations.push_back(*made);
            return true;
        });
        _updateCanvasText(pageId, PageType::erd, BlockType::erdCanvas, merged.toJsonString(),
                          CanvasEditKind::step, {});
    });
    return result;
}

WorkspaceProvider::SqlPageImport
WorkspaceProvider::createErdPageFromSql(std::string_view sql, SqlDbType dialect,
                                        std::optional<std::string> parentId)
{
    ErdIdSource ids([this] { return m_clock.epochMicros(); });
    SqlImportResult result = importSqlSchema(sql, dialect, ids);
    std::string pageId;
    _edit(WorkspaceChanges::pages | WorkspaceChanges::navigation | WorkspaceChanges::blocks, [&] {
        pageId = createPage(PageType::erd, std::move(parentId)).id;
        _updateCanvasText(pageId, PageType::erd, BlockType::erdCanvas,
                          result.diagram.toJsonString(), CanvasEditKind::step, {});
    });
    return {std::move(pageId), std::move(result)};
}

} // namespace kivora
