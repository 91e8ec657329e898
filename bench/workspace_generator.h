#pragma once

#include "models/timestamp.h"
#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivora::bench {

enum class WorkspaceSize { small, medium, large };

struct WorkspaceShape {
    std::size_t pages = 0;
    std::size_t blocks = 0;
};

// small 100 pages / 1,000 blocks, medium 2,000 / 40,000, large 10,000 / 200,000.
WorkspaceShape shapeOf(WorkspaceSize size);
std::string_view sizeName(WorkspaceSize size);
std::optional<WorkspaceSize> sizeFromName(std::string_view name);

// A whole workspace document in the app's own compact format, the same text for the same
// seed on every run and machine: a page tree of every page type with favourites, archived
// pages and icons, boards with cards and their content pages, blocks of every type with mixed
// Korean, English and emoji text, canvas documents in 1 % of the blocks, unknown keys in 2 %,
// and calendar schedules. Throws std::invalid_argument when the shape cannot hold the boards
// and canvases it plans.
std::string generateWorkspace(WorkspaceShape shape, std::uint64_t seed = 1);
std::string generateWorkspace(WorkspaceSize size, std::uint64_t seed = 1);

// Every timestamp of a generated workspace lies after this instant, so loading one never
// depends on the wall clock.
Timestamp generatorBaseTime();

// A clock that stands still, for reading generated workspaces.
class FixedClock final : public Clock {
public:
    Timestamp now() const override { return m_now; }
    std::int64_t epochMicros() const override { return m_now.micros; }

private:
    Timestamp m_now = generatorBaseTime();
};

} // namespace kivora::bench
