#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "snakes/online/SnakesView.h"

namespace online {

/// The pellets of a world at one snapshot, bucketed by position so that each
/// client's area reads only the buckets under it.
class PelletIndex {
public:
    static constexpr float kCellSize = 256.0f;

    PelletIndex(float worldWidth, float worldHeight);

    void clear();
    void add(const PelletView& pellet);
    /// Every pellet whose centre lies in `area`, appended to `out` by bucket.
    void collect(const eng::Rect& area, std::vector<PelletView>& out) const;

private:
    [[nodiscard]] int column(float x) const;
    [[nodiscard]] int row(float y) const;

    int m_columns = 1;
    int m_rows = 1;
    std::vector<std::vector<PelletView>> m_cells;
};

}  // namespace online
