#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "frontend/StoreListBase.h"

/// The colours of the active skin of the home screen's mode, with "RANDOM"
/// at the bottom and the skin's colours above it in catalogue order. Nothing
/// is sold here: every row can be picked, and picking posts "didChangeSkinColor".
class ColorStoreTableView : public StoreListBase {
public:
    static constexpr const char* kRandomPicture = "shop_color_random.png";
    static constexpr const char* kColorPicture = "shop_color.png";
    static constexpr const char* kRandomName = "RANDOM";

    struct Row {
        bool unlocked = true;
        bool random = false;
        std::string picture;
        std::string name;
        eng::RGB8 colour = eng::RGB8::white();
    };

    /// Null on failure. `home` is not retained.
    static ColorStoreTableView* createWithSize(eng::Size2 size, HomeGui* home);
    /// "RANDOM", then one row per element of the skin record's "colors" list.
    static std::vector<Row> buildRows(const Json::Value& skin);

    void tableCellTouched(eng::ui::TableView* table, eng::ui::TableViewCell* cell) override;

    [[nodiscard]] const std::vector<Row>& getRows() const { return m_rows; }
    [[nodiscard]] std::size_t getRowCount() const override { return m_rows.size(); }

    bool init(eng::Size2 size, HomeGui* home);

    [[nodiscard]] const char* getTitle() const override { return "Colors"; }

protected:
    [[nodiscard]] eng::ui::TableViewCell* buildCell(eng::Size2 cellSize) override;
    void fillCell(eng::ui::TableViewCell* cell, std::size_t idx) override;
    void rebuildRows() override;
    [[nodiscard]] eng::ValueMap describeRow(std::size_t row) const override;
    /// The record of the skin whose colours are listed.
    [[nodiscard]] virtual Json::Value readActiveSkin() const;

private:
    std::vector<Row> m_rows;
};
