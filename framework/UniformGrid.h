#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"

/// Where an item sits in a `UniformGrid`; the item owns it so that moving and
/// erasing cost O(1). (-1, -1) while the item is in no grid.
struct GridSlot {
    int cell = -1;
    int index = -1;
    [[nodiscard]] bool inGrid() const { return cell >= 0; }
};

/// What an entry carries besides its item and position when nothing else is
/// asked for.
struct GridNoExtra {};

/// A uniform grid of square cells over the world, holding non-owning pointers
/// with a copy of each item's position and, optionally, of data that never
/// changes while the item is in the grid (`Extra`), so that queries can test
/// entries without touching the items. A world's near-object queries read
/// only the cells around a player, so a refresh costs what is near rather
/// than what is in the world. Items outside the world fall into the
/// border cells.
///
/// `T` provides `GridSlot& gridSlot()`. Whoever inserts an item erases it
/// before the item goes away.
template <class T, class Extra = GridNoExtra>
class UniformGrid {
public:
    struct Entry {
        float x;
        float y;
        T* item;
        [[no_unique_address]] Extra extra;
    };

    void configure(float width, float height, float cellSize) {
        clear();
        m_inverseCellSize = 1.0f / cellSize;
        m_columns = std::max(1, static_cast<int>(std::ceil(width / cellSize)));
        m_rows = std::max(1, static_cast<int>(std::ceil(height / cellSize)));
        m_cells.assign(static_cast<std::size_t>(m_columns * m_rows), {});
    }

    /// Room for `count` entries in every cell, so that items gathering in a
    /// cell do not allocate until more than that share it.
    void reserveEachCell(std::size_t count) {
        for (auto& cell : m_cells) cell.reserve(count);
    }

    void insert(T* item, eng::Point2 p, Extra extra = Extra{}) {
        GridSlot& slot = item->gridSlot();
        if (slot.inGrid()) erase(item);
        place(cellFor(p), Entry{p.x, p.y, item, extra});
    }

    /// Keeps the item's copy of its position current; a no-op for items that
    /// are not in the grid.
    void move(T* item, eng::Point2 p) {
        GridSlot& slot = item->gridSlot();
        if (!slot.inGrid()) return;
        const int cell = cellFor(p);
        Entry& e = m_cells[static_cast<std::size_t>(slot.cell)][static_cast<std::size_t>(slot.index)];
        e.x = p.x;
        e.y = p.y;
        if (cell == slot.cell) return;
        const Entry moved = e;
        erase(item);
        place(cell, moved);
    }

    void erase(T* item) {
        GridSlot& slot = item->gridSlot();
        if (!slot.inGrid()) return;
        auto& cell = m_cells[static_cast<std::size_t>(slot.cell)];
        const auto index = static_cast<std::size_t>(slot.index);
        if (index + 1 != cell.size()) {
            cell[index] = cell.back();
            cell[index].item->gridSlot().index = slot.index;
        }
        cell.pop_back();
        slot = GridSlot{};
        --m_size;
    }

    /// Calls `f(const Entry&)` for every item whose cell overlaps the box, in
    /// no particular order; callers test the exact distance.
    template <class F>
    void forEachInBox(float minX, float minY, float maxX, float maxY, F&& f) const {
        if (m_cells.empty()) return;
        const int c0 = column(minX);
        const int c1 = column(maxX);
        const int r0 = row(minY);
        const int r1 = row(maxY);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                for (const Entry& e : m_cells[static_cast<std::size_t>(r * m_columns + c)]) f(e);
            }
        }
    }

    /// Whether `pred(const Entry&)` holds for some item whose cell overlaps
    /// the box; stops at the first.
    template <class P>
    [[nodiscard]] bool anyInBox(float minX, float minY, float maxX, float maxY, P&& pred) const {
        if (m_cells.empty()) return false;
        const int c0 = column(minX);
        const int c1 = column(maxX);
        const int r0 = row(minY);
        const int r1 = row(maxY);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                for (const Entry& e : m_cells[static_cast<std::size_t>(r * m_columns + c)]) {
                    if (pred(e)) return true;
                }
            }
        }
        return false;
    }

    /// Forgets every item (their slots are reset).
    void clear() {
        for (auto& cell : m_cells) {
            for (Entry& e : cell) e.item->gridSlot() = GridSlot{};
            cell.clear();
        }
        m_size = 0;
    }

    [[nodiscard]] std::size_t size() const { return m_size; }

private:
    void place(int cell, const Entry& entry) {
        auto& list = m_cells[static_cast<std::size_t>(cell)];
        entry.item->gridSlot() = GridSlot{cell, static_cast<int>(list.size())};
        list.push_back(entry);
        ++m_size;
    }
    // Every move asks for a cell. Past the sign test the value is not
    // negative, where truncating is flooring, and it reaches a whole count
    // exactly when its floor does: the cell is floor's without calling it.
    [[nodiscard]] int column(float x) const {
        // NaN and far-off coordinates both end up in a border cell.
        const float c = x * m_inverseCellSize;
        if (!(c >= 0.0f)) return 0;
        return c >= static_cast<float>(m_columns) ? m_columns - 1 : static_cast<int>(c);
    }
    [[nodiscard]] int row(float y) const {
        const float r = y * m_inverseCellSize;
        if (!(r >= 0.0f)) return 0;
        return r >= static_cast<float>(m_rows) ? m_rows - 1 : static_cast<int>(r);
    }
    [[nodiscard]] int cellFor(eng::Point2 p) const { return row(p.y) * m_columns + column(p.x); }

    float m_inverseCellSize = 1.0f;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::vector<Entry>> m_cells;
    std::size_t m_size = 0;
};
