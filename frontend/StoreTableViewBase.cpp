/*
 * Turns a catalogue of goods into table rows and sells them for diamonds. buildRows makes the row
 * list, buildCell the children of a cell, and fillCell puts a row into them, finding each child by
 * its tag. A touch chooses an unlocked row at once; a locked one with a diamond price goes to
 * purchase, which either refuses with a shake or takes the diamonds and plays an animation ending
 * in finishPurchase, which resets the cell and chooses the row. Until then m_purchaseRunning and
 * the list's touch flag hold off further touches. Subclasses supply the catalogue and the places
 * across a row.
 */
#include "frontend/StoreTableViewBase.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "catalogue/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableViewCell.h"
#include "frontend/HomeGui.h"
#include "frontend/PriceCountdown.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"

#ifndef ARENA_APP_ID
#error "ARENA_APP_ID must be defined by the build"
#endif

namespace {

/// Catalogue scalars as the rows show them; anything that is not a scalar is "".
std::string asText(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isBool()) return value.asBool() ? "true" : "false";
    // A whole number held as a double counts as integral too, so 3.0 reads as "3" and still
    // matches a cost type. Values above the signed range take the unsigned path to keep their
    // digits.
    if (value.isIntegral()) {
        return value.isUInt64() && !value.isInt64() ? std::to_string(value.asUInt64())
                                                    : std::to_string(value.asInt64());
    }
    if (value.isDouble()) return Json::Value(value.asDouble()).asString();
    return {};
}

// Gives a shared null for a missing member or a record that is no object, so callers need no check
// of their own. The static keeps the returned reference valid.
const Json::Value& memberOf(const Json::Value& record, const char* name) {
    static const Json::Value null;
    return record.isObject() && record.isMember(name) ? record[name] : null;
}

bool isFreeCostType(const std::string& costType) { return costType == "1" || costType == "2"; }

constexpr const char* kDiamondCostType = "3";
constexpr const char* kMissingCost = "--";

}  // namespace

const char* StoreTableViewBase::applicationId() { return ARENA_APP_ID; }

std::string StoreTableViewBase::ownershipIdFor(const std::string& key) {
    return std::string(applicationId()) + "." + key;
}

// Reads the whole text as one number or gives 0: "120" is 120, while "12x", " 12", "+5" and "" are
// 0. Out of range clamps instead, so "99999999999" becomes the largest int.
int StoreTableViewBase::readInteger(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Comes first so that an overlong number followed by other characters is 0 too. Past this line
    // an out of range text is digits with at most a minus sign, so front() has a character to
    // read.
    if (ptr != end) return 0;
    // A price too large for an int must not read as 0, which would make it free.
    if (ec == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return ec == std::errc() ? value : 0;
}

std::vector<StoreTableViewBase::Row> StoreTableViewBase::buildRows(const Json::Value& catalogue) {
    std::vector<Row> rows;
    if (!catalogue.isObject()) return rows;
    std::vector<std::string> keys = catalogue.getMemberNames();
    std::sort(keys.begin(), keys.end());
    const GameSaveData* save = GameSaveData::getInstance();
    for (const std::string& key : keys) {
        const Json::Value& record = catalogue[key];
        Row row;
        row.key = key;
        row.ownershipId = ownershipIdFor(key);
        row.unlocked = save->isOwnedProduct(row.ownershipId);
        row.costType = asText(memberOf(record, "cost_type"));
        if (row.costType == kDiamondCostType) {
            const Json::Value& cost = memberOf(record, "cost_diamonds");
            row.diamondCost = cost.isNull() ? std::string(kMissingCost) : asText(cost);
        }
        // Types "1" and "2" are open whatever the save says.
        if (isFreeCostType(row.costType)) row.unlocked = true;
        row.icon = asText(memberOf(record, "icon"));
        row.name = asText(memberOf(record, "name"));
        const Json::Value& sorting = memberOf(record, "sorting");
        // Missing, null, text or out of range values sort as 0; a fraction is cut, 2.7 to 2.
        row.sorting = sorting.isConvertibleTo(Json::intValue) && !sorting.isString() ? sorting.asInt() : 0;
        rows.push_back(std::move(row));
    }
    // Stable on rows already in key order, so equal sorting values keep that order and the list
    // comes out the same each time: a with 2, b with 1 and c with 1 give b, c, a.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.sorting < b.sorting; });
    return rows;
}

bool StoreTableViewBase::initWithSizeHome(eng::Size2 size, HomeGui* home) {
    if (!initList(size, home)) return false;
    reloadMenuData(nullptr);
    return true;
}

void StoreTableViewBase::rebuildRows() { m_rows = buildRows(readCatalogue()); }

eng::ValueMap StoreTableViewBase::describeRow(std::size_t r) const {
    const Row& row = m_rows[r];
    eng::ValueMap out;
    out["text"] = row.name;
    out["key"] = row.key;
    out["locked"] = !row.unlocked;
    out["price"] =
        !row.unlocked && row.costType == kDiamondCostType ? eng::Value(row.diamondCost) : eng::Value();
    out["active"] = row.key == activeKey();
    return out;
}

float StoreTableViewBase::diamondGap(float cellWidth) {
    return 0.05f * std::min(cellWidth, kDiamondGapWidestRow);
}

// Makes the children once, with what stays the same for any row. The x places come from the cell's
// width and are not set again by fillCell, so a cell fits only the width it was built for.
eng::ui::TableViewCell* StoreTableViewBase::buildCell(eng::Size2 cellSize) {
    eng::ui::TableViewCell* cell = eng::ui::TableViewCell::create();
    const float cw = cellSize.width;
    const float y = cellSize.height / 2.0f;
    const Placement at = placementForWidth(cw);

    eng::Label* price = eng::Label::createWithSystemFont("", kPriceFont, kPriceFontSize);
    price->setTag(kTagPrice);
    price->setAnchorPoint({0.5f, 0.5f});
    price->setTextColor({40, 40, 40, 255});
    price->setPosition(at.priceX, y);
    cell->addChild(price);

    eng::Sprite* lock = eng::Sprite::create(kLockImage);
    lock->setTag(kTagLock);
    lock->setPosition(at.lockX, y);
    cell->addChild(lock);

    eng::Sprite* picture = eng::Sprite::create();
    picture->setTag(kTagPicture);
    picture->setPosition(at.pictureX, y);
    cell->addChild(picture);

    eng::Sprite* ring = eng::Sprite::create(kRingImage);
    ring->setTag(kTagRing);
    ring->setPosition(at.pictureX, y);
    cell->addChild(ring);

    eng::Label* name = eng::Label::createWithBMFont(kNameFont, "title", eng::TextHAlignment::Right);
    name->setTag(kTagName);
    name->setScale(0.5f);
    name->setPositionY(y);
    // Called once the ring has its place, as the subclass is handed the ring to place the name by.
    placeNameLabel(name, ring);
    cell->addChild(name);

    eng::Sprite* diamond = eng::Sprite::create(kDiamondImage);
    diamond->setTag(kTagDiamond);
    diamond->setScale(0.3f);
    diamond->setAnchorPoint(at.diamondAnchor);
    diamond->setPosition(at.diamondX, y);
    cell->addChild(diamond);
    return cell;
}

// Sets what differs between rows, because a reused cell still holds the last row's state. The
// height changes as well: a cell that was a filler 105 high had its children at 52.5 and needs
// them at 32.5 for a row of 65.
void StoreTableViewBase::fillCell(eng::ui::TableViewCell* cell, std::size_t idx) {
    const float y = tableCellSizeForIndex(getTableView(), idx).height / 2.0f;
    auto* price = static_cast<eng::Label*>(cell->getChildByTag(kTagPrice));
    auto* lock = cell->getChildByTag(kTagLock);
    auto* picture = static_cast<eng::Sprite*>(cell->getChildByTag(kTagPicture));
    auto* ring = cell->getChildByTag(kTagRing);
    auto* name = static_cast<eng::Label*>(cell->getChildByTag(kTagName));
    auto* diamond = cell->getChildByTag(kTagDiamond);
    for (eng::Node* child : {static_cast<eng::Node*>(price), lock, static_cast<eng::Node*>(picture), ring,
                             static_cast<eng::Node*>(name), diamond}) {
        child->setPositionY(y);
    }

    const long r = rowForCell(idx);
    if (r < 0) {
        // A reused cell must not keep the price of the row it showed before.
        price->setString("");
        for (eng::Node* child : {static_cast<eng::Node*>(price), lock, static_cast<eng::Node*>(picture), ring,
                                 static_cast<eng::Node*>(name), diamond}) {
            child->setVisible(false);
        }
        return;
    }

    const Row& row = m_rows[static_cast<std::size_t>(r)];
    const eng::RGB8 gui = GameData::getInstance()->getActiveGuiColor(isSnakeMode());
    picture->setVisible(true);
    ring->setVisible(true);
    name->setVisible(true);
    diamond->setVisible(false);
    // A row without a picture of its own shows none, not the one its reused cell held.
    eng::SpriteFrame* icon = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(row.icon);
    if (icon) {
        picture->setSpriteFrame(icon);
    } else {
        // Named but missing: the lookup by name reports it once.
        if (!row.icon.empty()) picture->setSpriteFrame(row.icon);
        picture->setTexture(static_cast<eng::Texture*>(nullptr));
    }
    picture->setScale(pictureScale());
    name->setString(row.name);
    ring->setColor(gui);
    name->setColor(textColor());

    if (row.unlocked) {
        lock->setVisible(false);
        price->setVisible(false);
        price->setString("");
        return;
    }
    lock->setVisible(true);
    price->setVisible(true);
    if (row.costType == kDiamondCostType) {
        price->setString(row.diamondCost);
        diamond->setVisible(true);
    } else {
        // Locked but not priced in diamonds: the lock shows alone, and tableCellTouched does
        // nothing for such a row.
        price->setString("");
    }
}

void StoreTableViewBase::tableCellTouched(eng::ui::TableView* /*table*/, eng::ui::TableViewCell* cell) {
    if (!cell || m_purchaseRunning) return;
    const long r = rowForCell(cell->getIdx());
    if (r < 0) return;
    // A copy, because a reload replaces m_rows, and one made while choosing would leave a
    // reference dangling.
    const Row row = m_rows[static_cast<std::size_t>(r)];
    if (row.unlocked) {
        chooseRow(row, false);
    } else if (row.costType == kDiamondCostType) {
        purchase(cell, row);
    }
}

// Pays first and animates after, so the purchase is already recorded if the animation is cut
// short. The list's touches stay off until finishPurchase, which also keeps the card from closing
// the store.
void StoreTableViewBase::purchase(eng::ui::TableViewCell* cell, const Row& row) {
    GameSaveData* save = GameSaveData::getInstance();
    const int cost = readInteger(row.diamondCost);
    const int balance = save->getDiamonds();
    // A negative price would hand out diamonds.
    if (cost < 0) return;
    // With 80 diamonds a price of 80 leaves 0 and passes; with 50 it gives -30 and is refused.
    if (balance - cost < 0) {
        refuse(cell);
        return;
    }

    save->purchaseProduct(row.ownershipId, cost);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kDiamondsCountChanged);

    m_purchaseRunning = true;
    getTableView()->setTouchEnabled(false);
    if (eng::ui::Button* button = storeButton()) button->setEnabled(false);

    // Keeps the cell alive through the animation, even if the table lets go of it.
    eng::RefPtr<eng::ui::TableViewCell> held(cell);
    auto* price = static_cast<eng::Label*>(cell->getChildByTag(kTagPrice));
    auto* lock = static_cast<eng::Sprite*>(cell->getChildByTag(kTagLock));
    eng::Node* picture = cell->getChildByTag(kTagPicture);
    eng::Node* ring = cell->getChildByTag(kTagRing);
    eng::Node* diamond = cell->getChildByTag(kTagDiamond);

    // One action however large the price: the countdown keeps no state per step.
    eng::FiniteTimeAction* countdown = PriceCountdown::create(price, readInteger(price->getString()));
    eng::RefPtr<eng::Sprite> heldLock(lock);
    eng::FiniteTimeAction* firstStep = eng::Spawn::create(
        {countdown, eng::CallFunc::create([heldLock] { heldLock->setTexture(kUnlockImage); })});

    const float rest = pictureScale();
    const float peak = rest * 1.2f;
    // Half the screen's width, signed by the side to leave by: a direction of -1 on a screen 320
    // wide gives -160, to the left.
    const float slide = slideDirection() * eng::Director::getInstance()->getVisibleSize().width / 2.0f;
    eng::RefPtr<eng::Node> heldPicture(picture);
    eng::RefPtr<eng::Node> heldRing(ring);
    eng::RefPtr<eng::Node> heldPrice(price);
    eng::RefPtr<eng::Node> heldDiamond(diamond);
    // Starts the bounce and the slide on the nodes themselves and returns at once, so the sequence
    // does not wait for them; the delay after it covers their time. The captures hold each node
    // until its turn comes.
    eng::FiniteTimeAction* secondStep = eng::CallFunc::create([=] {
        heldRing->runAction(eng::Sequence::create({eng::ScaleTo::create(kBounceHalfSeconds, 1.2f),
                                                   eng::ScaleTo::create(kBounceHalfSeconds, 1.0f)}));
        heldPicture->runAction(eng::Sequence::create({eng::ScaleTo::create(kBounceHalfSeconds, peak),
                                                      eng::ScaleTo::create(kBounceHalfSeconds, rest)}));
        for (const eng::RefPtr<eng::Node>& node :
             {heldPrice, eng::RefPtr<eng::Node>(heldLock.get()), heldDiamond}) {
            node->runAction(eng::MoveBy::create(kSlideSeconds, {slide, 0.0f}));
        }
    });
    // The callback runs after this method has returned, when the caller's row is gone, so it needs
    // a copy of its own.
    const Row bought = row;
    eng::FiniteTimeAction* finish =
        eng::CallFunc::create([this, held, bought] { finishPurchase(held.get(), bought); });
    getTableView()->runAction(
        eng::Sequence::create({firstStep, secondStep, eng::DelayTime::create(kFinishDelaySeconds), finish}));
}

void StoreTableViewBase::refuse(eng::ui::TableViewCell* cell) {
    showMessage(kNotEnoughDiamonds);
    const std::size_t idx = cell->getIdx();
    const float width = idx == eng::ui::TableViewCell::kInvalidIndex
                            ? getStoreSize().width
                            : tableCellSizeForIndex(getTableView(), idx).width;
    const Placement at = placementForWidth(width);
    const struct {
        int tag;
        float x;
    } shaken[] = {{kTagPrice, at.priceX}, {kTagDiamond, at.diamondX}};
    for (const auto& part : shaken) {
        eng::Node* node = cell->getChildByTag(part.tag);
        if (!node) continue;
        // From its resting place each time, so taps in a row do not walk it away.
        node->stopAllActions();
        node->setPositionX(part.x);
        std::vector<eng::FiniteTimeAction*> steps;
        // Steps that add up to zero: with a distance d the node stands at d, -d, d, -d and 0 from
        // its resting place.
        for (float dx : {kShakeDistance, -2.0f * kShakeDistance, 2.0f * kShakeDistance,
                         -2.0f * kShakeDistance, kShakeDistance}) {
            steps.push_back(eng::MoveBy::create(kShakeStepSeconds, {dx, 0.0f}));
        }
        eng::RefPtr<eng::Node> held(node);
        const float rest = part.x;
        steps.push_back(eng::CallFunc::create([held, rest] { held->setPositionX(rest); }));
        node->runAction(eng::Sequence::create(steps));
    }
}

// Runs as the last step of purchase. The loop needs the tags from kTagPrice to kTagDiamond to stay
// consecutive, as it walks them by number.
void StoreTableViewBase::finishPurchase(eng::ui::TableViewCell* cell, const Row& row) {
    // The bounce and the slide end on the same frame as this step; stopped
    // first, their last frame cannot undo the resting places set below.
    for (int tag = kTagPrice; tag <= kTagDiamond; ++tag) {
        if (eng::Node* node = cell->getChildByTag(tag)) node->stopAllActions();
    }
    cell->getChildByTag(kTagRing)->setScale(1.0f);
    cell->getChildByTag(kTagPicture)->setScale(pictureScale());
    m_purchaseRunning = false;
    getTableView()->setTouchEnabled(true);
    if (eng::ui::Button* button = storeButton()) button->setEnabled(true);
    // Read before choosing, since a reload there could move the cell to another slot or to none.
    const std::size_t idx = cell->getIdx();
    chooseRow(row, true);

    const eng::Size2 size = idx == eng::ui::TableViewCell::kInvalidIndex
                                ? eng::Size2{getStoreSize().width, getRowHeight()}
                                : tableCellSizeForIndex(getTableView(), idx);
    const float y = size.height / 2.0f;
    const Placement at = placementForWidth(size.width);
    // fillCell sets only heights, so the slid parts have to be brought back here, or the next
    // locked row in this cell would show them out of place.
    cell->getChildByTag(kTagPrice)->setPosition(at.priceX, y);
    auto* lock = static_cast<eng::Sprite*>(cell->getChildByTag(kTagLock));
    lock->setPosition(at.lockX, y);
    // fillCell only shows or hides the lock; without this a locked row reusing the cell would show
    // it open.
    lock->setTexture(kLockImage);
    cell->getChildByTag(kTagDiamond)->setPosition(at.diamondX, y);
}
