#pragma once

#include <cstddef>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/scene/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

class HomeGui;

/// What every store list of the home screen shares: rows of one fixed height
/// filled from the top, the first row at the bottom, and a blank filler on top
/// when the rows do not fill the area, so short lists sit on the bottom bar.
/// Subclasses own the rows and fill the cells.
class StoreListBase : public eng::Node,
                      public eng::ui::TableViewDataSource,
                      public eng::ui::TableViewDelegate {
public:
    static constexpr float kRowHeight = 65.0f;

    static constexpr int kTagPrice = 1001;
    static constexpr int kTagLock = 1002;
    static constexpr int kTagPicture = 1003;
    static constexpr int kTagRing = 1004;
    static constexpr int kTagName = 1005;
    static constexpr int kTagDiamond = 1006;

    static constexpr const char* kRingImage = "button_circle.png";
    static constexpr const char* kNameFont = "Arial_Rounded_MT_Bold.fnt";

    /// `sender` is ignored.
    void reloadMenuData(eng::Ref* sender);
    /// Rebuilds the rows, reloads the list and shows its bottom end.
    void populateRowsData();

    [[nodiscard]] eng::Size2 tableCellSizeForIndex(eng::ui::TableView* table, std::size_t idx) override;
    /// A free cell refilled, or a new one built for the slot.
    [[nodiscard]] eng::ui::TableViewCell* tableCellAtIndex(eng::ui::TableView* table, std::size_t idx) override;
    [[nodiscard]] std::size_t numberOfCellsInTableView(eng::ui::TableView* table) override;

    [[nodiscard]] eng::ui::TableView* getTableView() const { return m_list.get(); }
    [[nodiscard]] HomeGui* getHomeGui() const { return m_home; }
    [[nodiscard]] eng::Size2 getStoreSize() const { return m_size; }
    [[nodiscard]] float getRowHeight() const { return m_rowHeight; }
    /// The mode the home screen shows (true: Snakes).
    [[nodiscard]] bool isSnakeMode() const;
    [[nodiscard]] virtual std::size_t getRowCount() const = 0;
    /// The height of the blank cell above rows that do not fill the area; 0 when they do.
    [[nodiscard]] float getFillerHeight() const;
    /// The row index a cell index shows, or -1 for the filler and past the end.
    [[nodiscard]] long rowForCell(std::size_t idx) const;
    /// The rows as the user sees them, top to bottom: {text, locked, price, active},
    /// and the catalogue key where a row has one.
    [[nodiscard]] eng::ValueVector describeRows() const;

    ~StoreListBase() override;

protected:
    bool initList(eng::Size2 size, HomeGui* home);
    virtual void rebuildRows() = 0;
    /// A cell with its children, built once and refilled by `fillCell` ever after.
    [[nodiscard]] virtual eng::ui::TableViewCell* buildCell(eng::Size2 cellSize) = 0;
    /// Shows the row of cell `idx` (or hides everything for the filler).
    virtual void fillCell(eng::ui::TableViewCell* cell, std::size_t idx) = 0;
    /// Row `row` for the state dump: {text, locked, price (null when none), active}.
    [[nodiscard]] virtual eng::ValueMap describeRow(std::size_t row) const = 0;

private:
    [[nodiscard]] std::size_t cellCount() const;

    eng::RefPtr<eng::ui::TableView> m_list;
    HomeGui* m_home = nullptr;  // not retained: the home screen holds the store
    eng::Size2 m_size;
    float m_rowHeight = kRowHeight;
};
