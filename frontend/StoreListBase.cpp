/*
 * Maps a subclass's rows onto table cells. populateRowsData has the subclass rebuild its rows and
 * then reloads the table, which asks back for the cell count, sizes and cells. Those answers all
 * rest on getRowCount, so they agree on whether there is a filler.
 */
#include "frontend/StoreListBase.h"

#include <algorithm>

#include "engine/core/NotificationCenter.h"
#include "engine/ui/TableViewCell.h"
#include "frontend/HomeGui.h"

// Observer callbacks may capture this, so none may outlive the node.
StoreListBase::~StoreListBase() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool StoreListBase::initList(eng::Size2 size, HomeGui* home) {
    m_size = size;
    m_home = home;
    m_rowHeight = kRowHeight;
    setContentSize(size);

    m_list = eng::ui::TableView::create(this, size);
    if (!m_list) return false;
    m_list->setDelegate(this);
    m_list->setVerticalFillOrder(eng::ui::TableView::VerticalFillOrder::TopDown);
    m_list->setBounceable(true);
    m_list->setTouchEnabled(true);
    addChild(m_list.get());
    return true;
}

bool StoreListBase::isSnakeMode() const { return m_home != nullptr && m_home->isSinuorSelected(); }

void StoreListBase::reloadMenuData(eng::Ref* /*sender*/) { populateRowsData(); }

void StoreListBase::populateRowsData() {
    rebuildRows();
    if (!m_list) return;
    m_list->reloadData();
    m_list->setContentOffset({0.0f, 0.0f}, false);
}

std::size_t StoreListBase::cellCount() const {
    // In an area 370 high, 3 rows take 195 and get a fourth cell as filler; 6 rows take 390 and
    // get none.
    const std::size_t rows = getRowCount();
    return rows + (static_cast<float>(rows) * m_rowHeight < m_size.height ? 1 : 0);
}

std::size_t StoreListBase::numberOfCellsInTableView(eng::ui::TableView* /*table*/) { return cellCount(); }

long StoreListBase::rowForCell(std::size_t idx) const {
    const std::size_t count = cellCount();
    if (idx >= count) return -1;
    // Cells count from the top, rows from the bottom. With 3 rows and a filler, cell 0 gives 3,
    // which is no row, so -1; cell 3 gives row 0.
    const std::size_t row = count - 1 - idx;
    return row < getRowCount() ? static_cast<long>(row) : -1;
}

float StoreListBase::getFillerHeight() const {
    return std::max(0.0f, m_size.height - static_cast<float>(getRowCount()) * m_rowHeight);
}

eng::Size2 StoreListBase::tableCellSizeForIndex(eng::ui::TableView* /*table*/, std::size_t idx) {
    return {m_size.width, rowForCell(idx) < 0 ? getFillerHeight() : m_rowHeight};
}

eng::ValueVector StoreListBase::describeRows() const {
    eng::ValueVector rows;
    // Decrementing inside the test lets the unsigned index reach row 0 and stop, also when there
    // are no rows.
    for (std::size_t r = getRowCount(); r-- > 0;) rows.emplace_back(describeRow(r));
    return rows;
}

eng::ui::TableViewCell* StoreListBase::tableCellAtIndex(eng::ui::TableView* table, std::size_t idx) {
    eng::ui::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = buildCell(tableCellSizeForIndex(table, idx));
    fillCell(cell, idx);
    return cell;
}
