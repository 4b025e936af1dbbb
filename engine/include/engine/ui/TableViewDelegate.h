#pragma once

namespace eng::ui {

class TableView;
class TableViewCell;

/// What a `TableView` tells about the user's touches.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    /// A touch began and ended on `cell` without scrolling the list.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    /// A touch is down on `cell` / left it (by scrolling or lifting).
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    /// The content offset changed.
    virtual void scrollViewDidScroll(TableView* /*table*/) {}
};

}  // namespace eng::ui
