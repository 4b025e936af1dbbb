/*
 * Supplies the skin-specific parts of a store table whose general work lies in its base class: the
 * catalogue to list, where a cell's parts sit, and what choosing a row does. A choice is written
 * to the save data, the table is reloaded and a notification announces the new skin. The table
 * also reloads when the world skin changes.
 */
#include "frontend/SkinsStoreTableView.h"

#include "catalogue/GameData.h"
#include "engine/core/NotificationCenter.h"
#include "frontend/HomeGui.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"

SkinsStoreTableView* SkinsStoreTableView::createWithSize(eng::Size2 size, HomeGui* home) {
    return eng::createAutoreleased<SkinsStoreTableView>(size, home);
}

bool SkinsStoreTableView::init(eng::Size2 size, HomeGui* home) {
    if (!initWithSizeHome(size, home)) return false;
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    center->removeObserver(this, NotificationNames::kWorldSkinChanged);
    center->addObserver(this, NotificationNames::kWorldSkinChanged,
                        [this](eng::Ref* sender) { reloadMenuData(sender); });
    return true;
}

Json::Value SkinsStoreTableView::readCatalogue() const {
    return GameData::getInstance()->getSkinsData(isSnakeMode());
}

// For a cell 400 wide the price sits at 30, the lock at 65 and the picture at 300. The diamond is
// anchored by its right edge, so it ends one gap before the price.
StoreTableViewBase::Placement SkinsStoreTableView::placementForWidth(float cellWidth) const {
    Placement at;
    at.priceX = 30.0f;
    at.lockX = at.priceX + 35.0f;
    at.pictureX = cellWidth / 2.0f + 100.0f;
    at.diamondX = at.priceX - diamondGap(cellWidth);
    at.diamondAnchor = {1.0f, 0.5f};
    return at;
}

void SkinsStoreTableView::placeNameLabel(eng::Node* name, eng::Node* ring) const {
    name->setAnchorPoint({1.0f, 0.5f});
    // The name's right edge lands half its own width plus 8 left of the ring's position: with the
    // ring at 300 and a name 60 wide, at 262.
    name->setPositionX(ring->getPositionX() - name->getContentSize().width / 2.0f - 8.0f);
}

float SkinsStoreTableView::pictureScale() const { return isSnakeMode() ? 1.0f : kCellsPictureScale; }

eng::ui::Button* SkinsStoreTableView::storeButton() const {
    return getHomeGui() ? getHomeGui()->getSkinsButton() : nullptr;
}

void SkinsStoreTableView::chooseRow(const Row& row, bool afterPurchase) {
    const bool mode = isSnakeMode();
    GameSaveData* save = GameSaveData::getInstance();
    save->setActiveSkin(row.key, mode);
    bool random = true;
    if (afterPurchase) {
        // Reads the skin made active above, so that call must come first. A skin just bought gets
        // random colours only if it lists some; an ordinary choice turns them on regardless.
        const Json::Value skin = GameData::getInstance()->getActiveSkinData(mode);
        const Json::Value& colors =
            skin.isObject() && skin.isMember("colors") ? skin["colors"] : Json::Value();
        random = colors.isArray() && !colors.empty();
    }
    save->setActiveSkinRandomColor(random, mode);
    reloadMenuData(nullptr);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kSnakeSkinChanged);
}

std::string SkinsStoreTableView::activeKey() const {
    return GameSaveData::getInstance()->getActiveSkin(isSnakeMode());
}
