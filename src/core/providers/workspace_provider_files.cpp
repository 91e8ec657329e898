// Export of the workspace to a file of the user's choice, and import from one.

#include "providers/workspace_provider.h"

#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "services/file_io.h"

#include <cstdio>

namespace kivora {

std::optional<std::string> WorkspaceProvider::exportToJsonFile()
{
    _ensureBlocksRead();
    const DateTimeFields today = toFields(m_clock.now());
    char name[48];
    std::snprintf(name, sizeof name, "kivora_%d%02d%02d.json", today.year, today.month, today.day);
    return saveJsonFile(m_fileDialogs, name, m_store.toJsonText());
}

std::optional<std::string> WorkspaceProvider::chooseWorkspaceFile()
{
    return m_fileDialogs ? m_fileDialogs->openFile({"json"}) : std::nullopt;
}

WorkspaceStore WorkspaceProvider::readWorkspaceFile(const std::string &path) const
{
    WorkspaceStore read = WorkspaceStore::fromJsonText(readTextFile(path), m_clock);
    // A workspace the store cannot hold would take this one's place and then fail every save.
    m_storage.ensureStorable(read.toJsonText().size());
    return read;
}

void WorkspaceProvider::replaceWorkspace(WorkspaceStore store)
{
    _ensureBlocksRead();
    _replaceStore(std::move(store));
    m_currentPageId.reset();
    ++m_changeCount; // unsaved until the save below reaches the disk
    saveNow();
    notifyListeners(WorkspaceChanges::store);
}

bool WorkspaceProvider::importFromJsonFile()
{
    const std::optional<std::string> path = chooseWorkspaceFile();
    if (!path)
        return false;
    // Read completely before anything changes: a file that is no workspace throws here and
    // leaves the live workspace as it was.
    replaceWorkspace(readWorkspaceFile(*path));
    return true;
}

} // namespace kivora
