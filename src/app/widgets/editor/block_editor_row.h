#pragma once

#include "models/block_model.h"
#include "widgets/editor/block_editor_widget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the editor keeps for one shown block, in the page's order; shared by the editor's two
// source files.
struct BlockEditorWidget::Row {
    std::string id;
    std::uint64_t revision = 0; // of the stored block it was read from
    // Once its document is made, the text of a block too long to show at once is only the start
    // a guess of its height reads: the document holds the rest.
    kivora::BlockModel block;
    std::size_t pageIndex = 0; // place in the page's block ids
    int height = 0;
    // The width `height` was found for: measured on the made row, else guessed.
    int heightWidth = -1;
    BlockItem *item = nullptr;
};

// Block id -> place in the editor's rows. It is made again on every re-sync of the list, so on
// a page of ten thousand blocks it must cost little: one flat table of places, probed in turn,
// with the ids read where the rows keep them. Nothing is allocated per block.
class BlockEditorWidget::RowIndex {
public:
    // `ids[i]` is the id of row i, each once; they must stay where they are until the next
    // rebuild.
    void rebuild(std::vector<std::string_view> ids)
    {
        m_ids = std::move(ids);
        std::size_t capacity = 16;
        while (capacity < 2 * m_ids.size())
            capacity *= 2;
        m_places.assign(capacity, 0);
        for (std::size_t i = 0; i < m_ids.size(); ++i)
            m_places[slotFor(m_ids[i])] = std::uint32_t(i + 1);
    }

    std::optional<std::size_t> find(std::string_view id) const
    {
        const std::uint32_t place = m_places.empty() ? 0 : m_places[slotFor(id)];
        return place == 0 ? std::nullopt : std::optional<std::size_t>(place - 1);
    }

private:
    // The slot holding `id`, or the empty one where it would go.
    std::size_t slotFor(std::string_view id) const
    {
        const std::size_t mask = m_places.size() - 1;
        std::size_t slot = std::hash<std::string_view>()(id) & mask;
        while (m_places[slot] != 0 && m_ids[m_places[slot] - 1] != id)
            slot = (slot + 1) & mask;
        return slot;
    }

    std::vector<std::string_view> m_ids; // by place
    std::vector<std::uint32_t> m_places; // 0: empty, else place + 1
};
