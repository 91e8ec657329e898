#pragma once

#include "models/page_model.h"
#include "text/text_splice.h"
#include "json/value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kivora {

// What one change of the workspace changed, held as it was before: every block, page and day of
// schedules it touched, each as it stood (or that there was none) and where among the others,
// and the lists and settings it changed. Putting those back undoes the change, and what putting
// them back changes, recorded the same way, redoes it. It holds what changed, never a copy of
// the workspace.
struct WorkspaceEdit {
    template <class V> struct Earlier {
        std::string id;
        std::optional<V> value;                 // none: there was none
        std::optional<std::string> placedAfter; // the entry it followed in its map
    };
    // A text typed into: kept as the change that takes the typing back, so a key in a text of
    // megabytes records the key, not the text.
    struct Typing {
        std::string id;
        bool isPageTitle = false; // else a block's text
        TextSplice back;
        Timestamp updatedAt; // the record's, before
        // A canvas's text is changed by its document, which counts bytes: its splices do too.
        bool inBytes = false;
        bool joins = true;     // a key, which may join the keys typed before it into one step
        bool endsWord = false; // what was typed ended with a blank
    };

    std::vector<Earlier<RawBlock>> blocks;
    std::vector<Earlier<PageRecord>> pages;
    std::vector<Earlier<std::vector<json::RawText>>> scheduleDays;
    std::vector<Typing> typing;
    std::optional<std::vector<std::string>> rootPageIds;
    std::optional<std::string> workspaceName;
    std::optional<WorkspaceSettings> settings;

    // Where the change was made, which is where taking it back or making it again shows: the
    // page then shown (none for the calendar), and a block to bring into view.
    struct Where {
        std::optional<std::string> pageId;
        bool calendar = false;
        std::optional<std::string> blockId;
        // On a canvas: the table or element the change was made to, if one.
        std::optional<std::string> itemId;
        friend bool operator==(const Where &, const Where &) = default;
    };
    Where where;
    std::uint64_t id = 0; // tells one step from another, for an offer to take it back
    Timestamp madeAt;     // when the latest change of it was made

    bool empty() const
    {
        return blocks.empty() && pages.empty() && scheduleDays.empty() && typing.empty() &&
               !rootPageIds && !workspaceName && !settings;
    }
    // About how much memory the record holds, for bounding a history of them.
    std::size_t bytes() const;
};

} // namespace kivora
