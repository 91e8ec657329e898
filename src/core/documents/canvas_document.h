#pragma once

#include "json/format_error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

class Clock;
class WorkspaceProvider;
enum class BlockType;
struct WorkspaceChanges;

// What a change of a canvas document touched, as its views need to hear it: each repaints,
// re-lists or re-lays out only that.
struct CanvasChanges {
    enum Flag : std::uint32_t {
        replaced = 1u << 0, // read anew (opened, undone, imported): every view starts over
        items = 1u << 1,    // the items named in `ids` changed in place
        order = 1u << 2,    // items were added, removed or restacked
        links = 1u << 3,    // relations between items were added or removed
    };
    std::uint32_t flags = 0;
    std::vector<std::string> ids; // the items changed in place (or added)

    bool has(Flag flag) const { return (flags & (flag | replaced)) != 0; }
    bool names(std::string_view id) const;
};

// How an edit joins the stored document and its history.
enum class CanvasEdit {
    step,   // saved now, a step of the history of its own
    typing, // a key typed into a name: saved now, joined with the keys before it into one step
    live,   // a gesture under way (a drag): shown, saved as one step by commit()
};

// The document of a canvas page (a diagram, a drawing): the model its views show, read from the
// page's canvas block and written back through the controller after every completed edit. Views
// read it through const references and change it only through the typed operations of the
// derived documents, so every change is saved, recorded and told the same way.
//
// A stored text that cannot be read opens as an empty model and is kept, unsaved over, until the
// user chooses startAnew(). A version of the block made elsewhere (an undo, an import) is read
// again by sync().
class CanvasDocument {
public:
    using Listener = std::function<void(const CanvasChanges &)>;

    CanvasDocument(const CanvasDocument &) = delete;
    CanvasDocument &operator=(const CanvasDocument &) = delete;
    virtual ~CanvasDocument();

    const std::string &pageId() const { return m_pageId; }
    // The canvas block, once there is one.
    const std::string &blockId() const { return m_blockId; }
    bool isUnreadable() const { return m_readError.has_value(); }
    const std::optional<json::FormatError> &readError() const { return m_readError; }

    // Told after every change, once, with what it touched.
    void setListener(Listener listener) { m_listener = std::move(listener); }

    // Drops an unreadable stored text for an empty model, and saves that.
    void startAnew();
    // Reads the document again when the store changed it other than through this document.
    // True when it did (the listener has been told).
    bool sync(const WorkspaceChanges &changes);
    // Saves what live edits left in place, as one step; nothing when none is pending.
    void commit();
    bool hasLiveEdit() const { return m_livePending; }

protected:
    CanvasDocument(WorkspaceProvider &provider, std::string pageId, BlockType blockType);

    // Reads the stored text; the derived constructor calls it once its members exist.
    void load();
    // Ends an edit: saves it as `edit` says, then tells the listener. Does nothing while the
    // stored text is unreadable, the caller having refused the edit already.
    void finish(CanvasChanges changes, CanvasEdit edit);
    const Clock &clock() const;
    WorkspaceProvider &provider() const { return m_provider; }

    // The model read from `text` (an empty text is an empty model); throws json::FormatError.
    // `changes` is told what differs from the model held before, for a re-read.
    virtual void readText(std::string_view text, CanvasChanges &changes) = 0;
    virtual void clearModel() = 0;
    // The whole document text of the model, written anew only where it changed.
    virtual std::string writeText() = 0;

private:
    // `itemId`: what the edit changed, if one item, where taking it back shows it.
    void save(CanvasEdit edit, std::string itemId = {});
    void noteStoredRevision();

    WorkspaceProvider &m_provider;
    std::string m_pageId;
    BlockType m_blockType;
    std::string m_blockId;
    std::uint64_t m_storedRevision = 0; // the block's version this document read or wrote
    std::optional<json::FormatError> m_readError;
    bool m_livePending = false;
    std::string m_liveItem; // what the live edit under way changes
    Listener m_listener;
};

} // namespace kivora
