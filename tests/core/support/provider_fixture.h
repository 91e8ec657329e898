/*
 * Gives controller tests a provider over fake services, started on the default workspace, whose
 * listener counts notifications and merges the changes they report. SetUp calls start, and a test
 * may call it again to get a new provider over the same stored values, clock and scheduler. Saves
 * finish only as the scheduler's posted callbacks are run.
 */
#pragma once

#include "providers/workspace_provider.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace kivora::testing {

// A controller over fakes, started on the default workspace, counting its notifications and
// folding what they said changed.
struct ProviderTest : ::testing::Test {
    FakeClock clock;
    ManualScheduler scheduler{clock};
    MemoryPreferencesStore prefs;
    TempDir dir;
    int notifications = 0;
    WorkspaceChanges changes; // everything told since start() or the last reset
    // Declared last, so it is destroyed first, while the services it was given still exist.
    std::unique_ptr<WorkspaceProvider> provider;

    void SetUp() override { start(); }

    void start(FileDialogs *dialogs = nullptr)
    {
        // On a second call the new provider is constructed before the old one is destroyed.
        provider = std::make_unique<WorkspaceProvider>(
            WorkspaceProvider::Services{prefs, clock, scheduler, dir.path(), dialogs});
        provider->addListener([this](const WorkspaceChanges &told) {
            ++notifications;
            changes.merge(told);
        });
        provider->initialize();
        // Forgets what initialize reported, so tests count only what they cause.
        notifications = 0;
        changes = {};
    }

    // Quits as the window does and waits for the store's answer.
    std::optional<StorageError> saveForQuit()
    {
        // The outer optional is empty until the answer comes; the inner one is empty when the save
        // succeeded.
        std::optional<std::optional<StorageError>> answer;
        provider->saveForQuit([&answer](std::optional<StorageError> error) { answer = error; });
        // A turn with nothing posted waits five seconds, so ten turns end after about fifty.
        for (int turns = 0; !answer && turns < 10; ++turns)
            scheduler.runPosted();
        if (!answer) {
            ADD_FAILURE() << "the store never answered";
            return StorageError(StorageErrorKind::other, {}, "no answer");
        }
        return *answer;
    }
    const WorkspaceStore &store() const { return provider->store(); }
    const PageRecord &page(std::string_view id) const { return *store().pages.find(id); }
    BlockModel blockOf(std::string_view id) const { return *provider->block(id); }
    // Counts any pending timer as a scheduled save.
    bool saveScheduled() const { return scheduler.pendingTimers() > 0; }
    // Gives the first match in iteration order, or an empty string if no page has the title.
    std::string idOf(const char *title) const
    {
        for (const auto &[id, p] : store().pages)
            if (p.title == title)
                return id;
        return {};
    }
    std::vector<std::string> titles(const std::vector<const PageRecord *> &pages) const
    {
        std::vector<std::string> out;
        for (const PageRecord *p : pages)
            out.push_back(p->title);
        return out;
    }
    std::vector<std::string> texts(const std::vector<BlockModel> &blocks) const
    {
        std::vector<std::string> out;
        for (const BlockModel &b : blocks)
            out.push_back(b.text);
        return out;
    }
};

} // namespace kivora::testing
