#pragma once

#include "frontend/StoreTableViewBase.h"

/// The worlds (arena backgrounds), one catalogue for both modes with the
/// active world kept per mode; picture on the left, price on the right.
/// Choosing posts "didChangeWorldSkin".
class WorldStoreTableView : public StoreTableViewBase {
public:
    using Row = StoreTableViewBase::Row;

    /// Null on failure. `home` is not retained.
    static WorldStoreTableView* createWithSize(eng::Size2 size, HomeGui* home);

    bool init(eng::Size2 size, HomeGui* home);

    [[nodiscard]] const char* getTitle() const override { return "Worlds"; }

protected:
    [[nodiscard]] Json::Value readCatalogue() const override;
    [[nodiscard]] Placement placementForWidth(float cellWidth) const override;
    void placeNameLabel(eng::Node* name, eng::Node* ring) const override;
    [[nodiscard]] float slideDirection() const override { return 1.0f; }
    [[nodiscard]] eng::ui::Button* storeButton() const override;
    void chooseRow(const Row& row, bool afterPurchase) override;
    [[nodiscard]] std::string activeKey() const override;
};
