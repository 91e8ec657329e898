// Export of the workspace to a file of the user's choice, and import from one.

#include "providers/workspace_provider.h"

#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "services/file_io.h"

#include <cstdio>

namespace kivora {

std::optional<std::string> WorkspaceProvider::exportToJsonFile()
{
    const DateTimeFields today = toFields(m_clock.now());
    char name[48];
    std::snprintf(name, sizeof name, "kivora_%d%02d%02d.json", today.year, today.month, today.day);
    return saveJsonFile(m_fileDialogs, name, _wholeStore().toJsonText());
}

std::optional<std::string> WorkspaceProvider::chooseWorkspaceFile()
{
    return m_fileDialogs ? m_fileDialogs->openFile({"json"}) : std::nullopt;
}

WorkspaceStore WorkspaceProvider::readWorkspaceFile(const std::string &path) const
{
    // Written out as a save would write it, and read back from that text: the file's own text
    // goes, and the save that follows stores this text as it is. So an import holds the
    // document twice at most, not the file, the store's text and the save's beside it.
    auto text = std::make_shared<const std::string>([&] {
        WorkspaceStore read = WorkspaceStore::fromJsonText(readTextFile(path), m_clock);
        read.lastSyncedAt = m_clock.now();
        return read.toJsonText();
    }());
    // A workspace the store cannot hold would take this one's place and then fail every save.
    m_storage.ensureStorable(text->size());
    WorkspaceStore store = WorkspaceStore::fromJsonText(std::move(text), m_clock);
    store.sourceIsItsText = true;
    return store;
}

void WorkspaceProvider::replaceWorkspace(WorkspaceStore store)
{
    // The old store goes whole, after the thread reading the rest of it has ended; so does its
    // history, which names records of the workspace that is gone.
    _wholeStore() = std::move(store);
    _forgetHistory();
    m_searchIndex.clear();
    m_currentPageId.reset();
    ++m_changeCount; // unsaved until the save below reaches the disk
    saveNow();
    // The search cache is filled once the save is written: a large document's cache, the store
    // and the save's copy would otherwise all be in memory at once.
    m_afterWrites.push_back([alive = std::weak_ptr(m_alive)](const std::optional<StorageError> &) {
        if (const auto self = alive.lock())
            (*self)->m_searchIndex.prepare((*self)->m_store, (*self)->m_scheduler);
    });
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
