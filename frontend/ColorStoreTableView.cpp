/*
 * Lists the colours of the active skin and saves the one the user taps. A reload reads the skin
 * record and buildRows turns it into m_rows, which describeRow, fillCell and the touch handler
 * then index. buildCell creates a cell's children once under tags, and fillCell finds them by
 * those tags to show a row. The list reloads when either skin changes, and a tap saves the choice,
 * reloads the list and then tells the rest of the program.
 */
#include "frontend/ColorStoreTableView.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/GameData.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"

namespace {

/// A colour component as the swatch takes it; anything but a number is 0.
std::uint8_t component(const Json::Value& value) {
    if (!value.isNumeric()) return 0;
    // Clamped before the cast, since converting a double outside the byte's range is undefined:
    // 300 becomes 255, -5 becomes 0 and 127.9 is cut to 127.
    const double v = std::clamp(value.asDouble(), 0.0, 255.0);
    return static_cast<std::uint8_t>(v);
}

}  // namespace

ColorStoreTableView* ColorStoreTableView::createWithSize(eng::Size2 size, HomeGui* home) {
    return eng::createAutoreleased<ColorStoreTableView>(size, home);
}

std::vector<ColorStoreTableView::Row> ColorStoreTableView::buildRows(const Json::Value& skin) {
    std::vector<Row> rows;
    // The random row is index 0, so the list is never empty and element i of "colors" lands at row
    // i + 1.
    Row random;
    random.random = true;
    random.picture = kRandomPicture;
    random.name = kRandomName;
    rows.push_back(random);

    // isObject comes first because jsoncpp's isMember must not be called on an array or a plain
    // value. Both branches are references, so the record is not copied.
    const Json::Value& colors =
        skin.isObject() && skin.isMember("colors") ? skin["colors"] : Json::Value::nullSingleton();
    if (!colors.isArray()) return rows;
    for (const Json::Value& entry : colors) {
        // An element that is not an object still gets a row, with a blank name and the default
        // white, which keeps rows and catalogue elements in step.
        Row row;
        row.picture = kColorPicture;
        if (entry.isObject()) {
            if (entry["name"].isString()) row.name = entry["name"].asString();
            const Json::Value& rgb = entry["color"];
            if (rgb.isArray()) {
                // A list shorter than three yields null for what is absent, and component turns
                // that into 0: [255, 128] becomes (255, 128, 0).
                row.colour = {component(rgb.get(0u, Json::Value())), component(rgb.get(1u, Json::Value())),
                              component(rgb.get(2u, Json::Value()))};
            }
        }
        rows.push_back(row);
    }
    return rows;
}

bool ColorStoreTableView::init(eng::Size2 size, HomeGui* home) {
    if (!initList(size, home)) return false;
    reloadMenuData(nullptr);
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    for (const char* name : {NotificationNames::kWorldSkinChanged, NotificationNames::kSnakeSkinChanged}) {
        // The earlier registration is dropped first, so running init again does not leave two
        // reloads per notification.
        center->removeObserver(this, name);
        center->addObserver(this, name, [this](eng::Ref* sender) { reloadMenuData(sender); });
    }
    return true;
}

Json::Value ColorStoreTableView::readActiveSkin() const {
    return GameData::getInstance()->getActiveSkinData(isSnakeMode());
}

// The record is a temporary; the rows copy their strings and colours out of it and keep no
// reference.
void ColorStoreTableView::rebuildRows() { m_rows = buildRows(readActiveSkin()); }

eng::ValueMap ColorStoreTableView::describeRow(std::size_t r) const {
    // The index is not checked: `r` must be below getRowCount().
    const Row& row = m_rows[r];
    const bool mode = isSnakeMode();
    const GameData* data = GameData::getInstance();
    const bool random = data->isActiveSkinRandomColor(mode);
    eng::ValueMap out;
    out["text"] = row.name;
    out["locked"] = false;
    out["price"] = eng::Value();
    // While the random colour is on, only the random row is active. Otherwise the match is by
    // colour, not by index, so two rows of the same colour would both be active.
    out["active"] = row.random ? random : (!random && row.colour == data->getActiveSkinColor(mode));
    return out;
}

eng::ui::TableViewCell* ColorStoreTableView::buildCell(eng::Size2 cellSize) {
    eng::ui::TableViewCell* cell = eng::ui::TableViewCell::create();
    const float x = cellSize.width / 2.0f;
    const float y = cellSize.height / 2.0f;

    eng::Sprite* swatch = eng::Sprite::create();
    swatch->setTag(kTagPicture);
    swatch->setPosition(x, y);
    cell->addChild(swatch);

    eng::Sprite* ring = eng::Sprite::create(kRingImage);
    ring->setTag(kTagRing);
    ring->setPosition(x, y);
    cell->addChild(ring);

    // "title" is a placeholder that fillCell replaces with the row's name.
    eng::Label* name = eng::Label::createWithBMFont(kNameFont, "title", eng::TextHAlignment::Left);
    name->setTag(kTagName);
    name->setAnchorPoint({0.0f, 0.5f});
    name->setScale(0.5f);
    name->setPosition(x + 30.0f, y);
    cell->addChild(name);
    return cell;
}

void ColorStoreTableView::fillCell(eng::ui::TableViewCell* cell, std::size_t idx) {
    // The height is asked for this index, so the children are centred again even if the cell was
    // built for another height.
    const float y = tableCellSizeForIndex(getTableView(), idx).height / 2.0f;
    auto* swatch = static_cast<eng::Sprite*>(cell->getChildByTag(kTagPicture));
    eng::Node* ring = cell->getChildByTag(kTagRing);
    auto* name = static_cast<eng::Label*>(cell->getChildByTag(kTagName));
    const long r = rowForCell(idx);
    for (eng::Node* child : {static_cast<eng::Node*>(swatch), ring, static_cast<eng::Node*>(name)}) {
        child->setPositionY(y);
        // Set both ways, so a cell that was blank shows its children again once it stands for a
        // real row.
        child->setVisible(r >= 0);
    }
    // A negative row marks a cell with no row behind it; it must not reach m_rows.
    if (r < 0) return;

    const Row& row = m_rows[static_cast<std::size_t>(r)];
    const eng::RGB8 gui = GameData::getInstance()->getActiveGuiColor(isSnakeMode());
    swatch->setSpriteFrame(row.picture);
    swatch->setColor(row.colour);
    name->setString(row.name);
    ring->setColor(gui);
    name->setColor(textColor());
}

void ColorStoreTableView::tableCellTouched(eng::ui::TableView* /*table*/, eng::ui::TableViewCell* cell) {
    if (!cell) return;
    const long r = rowForCell(cell->getIdx());
    if (r < 0) return;
    // A copy, so the row stays valid should m_rows be rebuilt while the save is changing.
    const Row row = m_rows[static_cast<std::size_t>(r)];
    const bool mode = isSnakeMode();
    GameSaveData* save = GameSaveData::getInstance();
    if (row.random) {
        save->setActiveSkinRandomColor(true, mode);
    } else {
        save->setActiveSkinColor(row.colour, mode);
    }
    // The list does not listen for the colour notification it posts, so it reloads itself. Posting
    // comes last, when the save already holds the new choice for observers to read.
    reloadMenuData(nullptr);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kSkinColorChanged);
}
