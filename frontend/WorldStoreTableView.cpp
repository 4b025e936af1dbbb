/*
 * Lists the background skins in the shared store table, supplying the catalogue, the layout across
 * a row and the effect of a choice. The chosen key is kept in the save data per mode, where
 * activeKey() reads it back.
 */
#include "frontend/WorldStoreTableView.h"

#include "catalogue/GameData.h"
#include "engine/core/NotificationCenter.h"
#include "frontend/HomeGui.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"

WorldStoreTableView* WorldStoreTableView::createWithSize(eng::Size2 size, HomeGui* home) {
    return eng::createAutoreleased<WorldStoreTableView>(size, home);
}

bool WorldStoreTableView::init(eng::Size2 size, HomeGui* home) { return initWithSizeHome(size, home); }

Json::Value WorldStoreTableView::readCatalogue() const {
    return GameData::getInstance()->getBackgroundSkinsData();
}

StoreTableViewBase::Placement WorldStoreTableView::placementForWidth(float cellWidth) const {
    Placement at;
    // For a row 280 wide the price is at 245, the lock at 205, the picture at 40 and the diamond
    // at 259.
    at.priceX = cellWidth - 35.0f;
    at.lockX = at.priceX - 40.0f;
    at.pictureX = cellWidth / 2.0f - 100.0f;
    at.diamondX = at.priceX + diamondGap(cellWidth);
    at.diamondAnchor = {0.0f, 0.5f};
    return at;
}

void WorldStoreTableView::placeNameLabel(eng::Node* name, eng::Node* ring) const {
    name->setAnchorPoint({0.0f, 0.5f});
    name->setPositionX(ring->getPositionX() + ring->getContentSize().width / 2.0f + 5.0f);
}

eng::ui::Button* WorldStoreTableView::storeButton() const {
    return getHomeGui() ? getHomeGui()->getWorldsButton() : nullptr;
}

void WorldStoreTableView::chooseRow(const Row& row, bool /*afterPurchase*/) {
    // Must come before the reload and the notification: activeKey() reads the save, so anyone
    // asking it during those would otherwise get the previous world.
    GameSaveData::getInstance()->setActiveBackgroundSkin(row.key, isSnakeMode());
    reloadMenuData(nullptr);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
}

std::string WorldStoreTableView::activeKey() const {
    return GameSaveData::getInstance()->getActiveBackgroundSkin(isSnakeMode());
}
