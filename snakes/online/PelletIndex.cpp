/*
 * Sorts pellets into a grid of square cells, stored row after row in one vector, so that an area
 * query visits only the cells it touches. Adding and collecting find cells through the same
 * clamping column() and row(), which is why pellets outside the world are still found. Pellets
 * pile up until clear() is called.
 */
#include "snakes/online/PelletIndex.h"

#include <algorithm>
#include <cmath>

namespace online {

// Rounding up gives a partly covered edge its own cell: a width of 1000 makes 4 columns. At least
// one cell each way keeps the clamped index valid.
PelletIndex::PelletIndex(float worldWidth, float worldHeight)
    : m_columns(std::max(1, static_cast<int>(std::ceil(worldWidth / kCellSize)))),
      m_rows(std::max(1, static_cast<int>(std::ceil(worldHeight / kCellSize)))),
      m_cells(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)) {}

int PelletIndex::column(float x) const {
    // Written as a negation so that NaN also lands in column 0 instead of reaching the integer
    // cast.
    if (!(x > 0.0f)) return 0;
    return std::min(static_cast<int>(x / kCellSize), m_columns - 1);
}

int PelletIndex::row(float y) const {
    if (!(y > 0.0f)) return 0;
    return std::min(static_cast<int>(y / kCellSize), m_rows - 1);
}

void PelletIndex::clear() {
    // Clears the cells one by one, which keeps the grid's size and the memory of each cell for the
    // next fill.
    for (std::vector<PelletView>& cell : m_cells) cell.clear();
}

void PelletIndex::add(const PelletView& pellet) {
    // With 4 columns, a pellet at (600, 300) is in column 2 of row 1, so its index is 6.
    const auto at = static_cast<std::size_t>(row(pellet.position.y)) * static_cast<std::size_t>(m_columns) +
                    static_cast<std::size_t>(column(pellet.position.x));
    m_cells[at].push_back(pellet);
}

void PelletIndex::collect(const eng::Rect& area, std::vector<PelletView>& out) const {
    // Pellets past the world's edge sit in the edge buckets.
    const int firstColumn = column(area.minX());
    const int lastColumn = column(area.maxX());
    const int firstRow = row(area.minY());
    const int lastRow = row(area.maxY());
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const auto at = static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) +
                            static_cast<std::size_t>(c);
            for (const PelletView& pellet : m_cells[at]) {
                // Cells on the border reach beyond the area, so each pellet is tested itself.
                if (area.containsPoint(pellet.position)) out.push_back(pellet);
            }
        }
    }
}

}  // namespace online
