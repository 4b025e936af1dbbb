#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "frontend/StoreListBase.h"

namespace eng::ui {
class Button;
}  // namespace eng::ui

/// The diamond stores: one row per catalogue entry, locked rows with their
/// price, cells built once and refilled through their children's tags, and
/// the purchase with its animated price countdown. Subclasses say which
/// catalogue they list, where the children sit, and what choosing a row does.
class StoreTableViewBase : public StoreListBase {
public:
    static constexpr const char* kLockImage = "icon_lock.png";
    static constexpr const char* kUnlockImage = "icon_unlock.png";
    static constexpr const char* kDiamondImage = "icon_diamond.png";
    static constexpr const char* kPriceFont = "Arial-Rounded";
    static constexpr float kPriceFontSize = 14.0f;

    static constexpr float kBounceHalfSeconds = 0.5f;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kFinishDelaySeconds = 1.0f;
    /// A row the balance cannot pay for: the price shakes and the title band says so.
    static constexpr const char* kNotEnoughDiamonds = "Not enough diamonds";
    static constexpr float kShakeDistance = 4.0f;
    static constexpr float kShakeStepSeconds = 0.05f;

    struct Row {
        bool unlocked = false;
        std::string icon;
        std::string name;
        std::string key;
        std::string ownershipId;
        std::string diamondCost;
        std::string costType;
        int sorting = 0;
    };

    /// The build's application identifier, ".", then the key. The ids are kept
    /// in the save file, so the identifier must never change between builds.
    static std::string ownershipIdFor(const std::string& key);
    /// The build setting the ownership ids start with.
    static const char* applicationId();
    /// The rows of a catalogue (member name: key, value: record), sorted by
    /// "sorting"; owned ids are looked up in the game's save data.
    static std::vector<Row> buildRows(const Json::Value& catalogue);
    /// Decimal text as a number; anything else (such as "--") is 0.
    static int readInteger(const std::string& text);

    void tableCellTouched(eng::ui::TableView* table, eng::ui::TableViewCell* cell) override;

    [[nodiscard]] const std::vector<Row>& getRows() const { return m_rows; }
    [[nodiscard]] std::size_t getRowCount() const override { return m_rows.size(); }
    [[nodiscard]] bool isPurchaseRunning() const { return m_purchaseRunning; }

protected:
    [[nodiscard]] eng::ui::TableViewCell* buildCell(eng::Size2 cellSize) override;
    void fillCell(eng::ui::TableViewCell* cell, std::size_t idx) override;
    /// The gap between the price and its diamond: a twentieth of the row,
    /// but of no row wider than a portrait phone's screen (284.4 units). The
    /// price keeps its place at the row's edge, so a twentieth of a landscape
    /// row would put the diamond past the screen's edge.
    [[nodiscard]] static float diamondGap(float cellWidth);
    static constexpr float kDiamondGapWidestRow = 284.4f;

    /// Where the children of a cell sit across it; every child sits at ch/2.
    struct Placement {
        float priceX = 0.0f;
        float lockX = 0.0f;
        float pictureX = 0.0f;
        float diamondX = 0.0f;
        eng::Point2 diamondAnchor;
    };

    bool initWithSizeHome(eng::Size2 size, HomeGui* home);
    void rebuildRows() override;
    [[nodiscard]] eng::ValueMap describeRow(std::size_t row) const override;
    /// The key of the row that is in use in the current mode.
    [[nodiscard]] virtual std::string activeKey() const = 0;

    [[nodiscard]] virtual Json::Value readCatalogue() const = 0;
    [[nodiscard]] virtual Placement placementForWidth(float cellWidth) const = 0;
    /// The name label's x and anchor, once the ring and the label exist.
    virtual void placeNameLabel(eng::Node* name, eng::Node* ring) const = 0;
    /// The picture's resting scale in the current mode.
    [[nodiscard]] virtual float pictureScale() const { return 1.0f; }
    /// -1 slides the price away to the left, +1 to the right.
    [[nodiscard]] virtual float slideDirection() const = 0;
    /// The home screen's button that opens this store.
    [[nodiscard]] virtual eng::ui::Button* storeButton() const = 0;
    /// Makes the row's item active and tells the others. `afterPurchase`: the
    /// automatic choice at the end of a purchase.
    virtual void chooseRow(const Row& row, bool afterPurchase) = 0;

private:
    void purchase(eng::ui::TableViewCell* cell, const Row& row);
    void finishPurchase(eng::ui::TableViewCell* cell, const Row& row);
    void refuse(eng::ui::TableViewCell* cell);

    std::vector<Row> m_rows;
    bool m_purchaseRunning = false;
};
