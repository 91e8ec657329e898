#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kivora {

// What a notification of the controller says has changed. Views re-sync only for what they
// show: a save touches the save state alone, a ticked to-do one block. Notifications of one
// event-loop turn fold into one with `merge`.
struct WorkspaceChanges {
    enum Flag : std::uint32_t {
        // The whole store was read or replaced, or loading began or failed: every view
        // re-reads everything.
        store = 1u << 0,
        navigation = 1u << 1, // the current page, or the calendar shown instead
        pages = 1u << 2,      // page records: titles, icons, the tree, favourites, the trash
        blocks = 1u << 3,     // the blocks named below, or the block lists of the pages below
        saveState = 1u << 4,  // isSaving, lastSaveError
        settings = 1u << 5,   // the workspace's name and settings
        schedules = 1u << 6,  // calendar schedules
    };

    std::uint32_t flags = 0;
    // Blocks written or removed since the last notification.
    std::unordered_set<std::string> blockIds;
    // Pages whose list of block ids changed (a block added, removed or moved).
    std::unordered_set<std::string> blockListPages;
    // The date keys whose list of schedules changed.
    std::unordered_set<std::string> scheduleDates;

    static WorkspaceChanges of(std::uint32_t flags) { return {flags, {}, {}, {}}; }

    // A `store` change implies every other flag.
    bool has(Flag flag) const { return (flags & (flag | store)) != 0; }
    bool hasAny(std::uint32_t mask) const { return (flags & (mask | store)) != 0; }
    // Whether a view of the page's blocks must walk its whole list again.
    bool blockListChanged(std::string_view pageId) const
    {
        return (flags & store) != 0 || blockListPages.contains(std::string(pageId));
    }
    bool blockChanged(const std::string &blockId) const { return blockIds.contains(blockId); }
    // Whether a view of schedules must read everything again, not just the days named.
    bool allSchedulesChanged() const { return (flags & store) != 0; }

    void merge(const WorkspaceChanges &other)
    {
        flags |= other.flags;
        blockIds.insert(other.blockIds.begin(), other.blockIds.end());
        blockListPages.insert(other.blockListPages.begin(), other.blockListPages.end());
        scheduleDates.insert(other.scheduleDates.begin(), other.scheduleDates.end());
    }
};

} // namespace kivora
