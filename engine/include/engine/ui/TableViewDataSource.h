#pragma once

#include <cstddef>

#include "engine/core/Geometry.h"

namespace eng::ui {

class TableView;
class TableViewCell;

/// What a `TableView` asks of whoever fills it. Indices run from 0 to
/// `numberOfCellsInTableView() - 1`.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    [[nodiscard]] virtual std::size_t numberOfCellsInTableView(TableView* table) = 0;
    /// The size of the slot of cell `idx`; the table uses only the height and
    /// gives the cell its own width.
    [[nodiscard]] virtual Size2 tableCellSizeForIndex(TableView* table, std::size_t idx) = 0;
    /// The cell to show at `idx`: one from `TableView::dequeueCell`, refilled,
    /// or a new one. Must not return null.
    [[nodiscard]] virtual TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) = 0;
};

}  // namespace eng::ui
