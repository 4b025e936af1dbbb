#pragma once

#include "frontend/StoreTableViewBase.h"

/// The skins of the home screen's mode, picture on the right and price on the
/// left. Choosing posts "didChangeSnakeSkin" in both modes; the rows follow
/// "didChangeWorldSkin" for their tint.
class SkinsStoreTableView : public StoreTableViewBase {
public:
    using Row = StoreTableViewBase::Row;

    static constexpr float kCellsPictureScale = 0.55f;

    /// Null on failure. `home` is not retained.
    static SkinsStoreTableView* createWithSize(eng::Size2 size, HomeGui* home);

    bool init(eng::Size2 size, HomeGui* home);

    [[nodiscard]] const char* getTitle() const override { return "Skins"; }

protected:
    [[nodiscard]] Json::Value readCatalogue() const override;
    [[nodiscard]] Placement placementForWidth(float cellWidth) const override;
    void placeNameLabel(eng::Node* name, eng::Node* ring) const override;
    [[nodiscard]] float pictureScale() const override;
    [[nodiscard]] float slideDirection() const override { return -1.0f; }
    [[nodiscard]] eng::ui::Button* storeButton() const override;
    void chooseRow(const Row& row, bool afterPurchase) override;
    [[nodiscard]] std::string activeKey() const override;
};
