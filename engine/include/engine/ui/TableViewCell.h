#pragma once

#include <cstddef>

#include "engine/scene/Node.h"

namespace eng::ui {

/// One row of a `TableView`. Cells are made by the data source and reused:
/// a cell that scrolls out of view goes back to the table's free list, from
/// which `TableView::dequeueCell` hands it out again for another index.
class TableViewCell : public Node {
public:
    static constexpr std::size_t kInvalidIndex = static_cast<std::size_t>(-1);

    static TableViewCell* create();

    /// The index the cell shows, or `kInvalidIndex` while it is free.
    [[nodiscard]] std::size_t getIdx() const { return m_idx; }
    void setIdx(std::size_t idx) { m_idx = idx; }
    void reset() { m_idx = kInvalidIndex; }

    bool init() { return true; }

    TableViewCell() = default;
    ~TableViewCell() override = default;

private:
    std::size_t m_idx = kInvalidIndex;
};

}  // namespace eng::ui
