#pragma once

#include "design/design_element.h"
#include "documents/canvas_document.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kivora {

// What an edit of one design element sets; what is not given stays.
struct DesignElementChanges {
    std::optional<double> x = {};
    std::optional<double> y = {};
    std::optional<double> width = {};
    std::optional<double> height = {};
    std::optional<std::uint32_t> fillColorValue = {};
    std::optional<std::uint32_t> strokeColorValue = {};
    std::optional<double> strokeWidth = {};
    std::optional<double> opacity = {};
    std::optional<double> cornerRadius = {};
    std::optional<double> fontSize = {};
    std::optional<std::string> text = {};
    std::optional<std::string> name = {};
    std::optional<bool> visible = {};

    // The box of a move or a resize.
    static DesignElementChanges box(const Rect &r)
    {
        return {.x = r.x, .y = r.y, .width = r.width, .height = r.height};
    }
    void applyTo(DesignElement &e) const;
};

// Where a restack sends an element in the stacking order.
enum class StackMove { toFront, forward, backward, toBack };

// The elements of a design page, in stacking order (the first is painted first), and every edit
// of them. Element ids are made from the injected clock's microseconds.
class DesignDocument final : public CanvasDocument {
public:
    DesignDocument(WorkspaceProvider &provider, std::string pageId,
                   std::uint32_t idSeed = std::random_device{}());

    const std::vector<DesignElement> &elements() const { return m_elements; }
    const DesignElement *find(std::string_view id) const;
    std::optional<std::size_t> indexOf(std::string_view id) const;

    // Adds what the tool draws over `box` (with `text`, in `ink`, for the text tool), named
    // after the elements there already; its id, or nothing when the tool draws nothing.
    std::optional<std::string> draw(DesignTool tool, const Rect &box, std::string text = {},
                                    std::optional<std::uint32_t> ink = {});
    // Changes one element; nothing when no element has that id, or nothing changes.
    void change(std::string_view id, const DesignElementChanges &changes,
                CanvasEdit edit = CanvasEdit::step);
    void remove(std::string_view id);
    // Moves one element within the stacking order.
    void restack(std::string_view id, StackMove move);
    // Puts one element at `index` of the stacking order (a row dragged in the layers list).
    void moveTo(std::string_view id, std::size_t index);

private:
    void readText(std::string_view text, CanvasChanges &changes) override;
    void clearModel() override;
    std::string writeText() override;

    std::vector<DesignElement> m_elements;
    // What each element was last written as, in the same order; empty when it must be written.
    std::vector<std::string> m_written;
    DesignIdGenerator m_ids;
};

} // namespace kivora
