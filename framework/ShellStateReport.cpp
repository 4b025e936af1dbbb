/*
 * Builds the tree of values that shows what a mode's screens hold at the moment of the call.
 * `describe` starts the map, fills in the screens and the open store, then hands the same map to
 * `describeHud` for the display's part. `describeWorld` is not called from there: whoever wants
 * the world's part adds it to a map separately. Missing nodes give false, zero, null or empty
 * values in place of absent keys, with "game_over" as the exception.
 */
#include "framework/ShellStateReport.h"

#include "engine/scene/Label.h"
#include "engine/ui/ControlSwitch.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "framework/GameLayerBase.h"
#include "framework/HudBoxes.h"
#include "framework/HudNodeBase.h"
#include "framework/KillFeed.h"
#include "framework/Minimap.h"
#include "frontend/HomeGui.h"
#include "frontend/SettingsNode.h"
#include "frontend/StoreListBase.h"
#include "persistence/GameSaveData.h"

eng::ValueMap ShellStateReport::describe(const GameLayerBase& layer, const eng::Node* gameOverPanel) {
    eng::ValueMap game;
    game["state"] = layer.getState();

    const HudNodeBase* hud = layer.getHudNode();
    game["score"] = static_cast<double>(hud ? hud->getScore() : 0);
    game["spectating"] = hud != nullptr && hud->isSpectating();
    game["hud_shown"] = hud != nullptr && hud->isVisible();
    game["home_shown"] = layer.getHomeGui() != nullptr && layer.getHomeGui()->isShown();
    game["settings_shown"] = layer.getSettingsNode() != nullptr && layer.getSettingsNode()->isShown();
    game["game_over_shown"] = gameOverPanel != nullptr && gameOverPanel->isVisible();
    // The last result is read only while the panel is visible, so the presence of the key alone
    // tells that a game's end is on screen.
    if (gameOverPanel != nullptr && gameOverPanel->isVisible()) {
        const GameResult& result = layer.getLastResult();
        eng::ValueMap over;
        over["score"] = static_cast<double>(result.getScore());
        over["best"] = static_cast<double>(result.getBest());
        over["seconds"] = static_cast<double>(result.getSeconds());
        over["ended_by"] = result.getEndedBy().describe();
        game["game_over"] = std::move(over);
    }
    game["saved_diamonds"] = GameSaveData::getInstance()->getDiamonds();

    const HomeGui* home = layer.getHomeGui();
    eng::ValueMap homeState;
    const std::string openStore = home ? home->getOpenStoreName() : std::string();
    // With no store open the name is empty and is written as null. A missing home screen ends the
    // same way, as the name then starts out empty.
    homeState["store_open"] = openStore.empty() ? eng::Value() : eng::Value(openStore);
    homeState["busy"] = home != nullptr && home->isBusy();
    homeState["keyboard_open"] = home != nullptr && home->isKeyboardOpen();
    homeState["mode_switch_on"] =
        home != nullptr && home->getModeSwitch() != nullptr && home->getModeSwitch()->isOn();
    game["home"] = std::move(homeState);
    const StoreListBase* store = home ? home->getOpenStore() : nullptr;
    if (store) {
        eng::ValueMap storeState;
        storeState["rows"] = store->describeRows();
        // Added beside the rows: where the list stands, and the blank space above short lists.
        storeState["offset_y"] = store->getTableView()->getContentOffset().y;
        storeState["filler_height"] = store->getFillerHeight();
        // The card in screen design units, the title band's text (a message
        // while one shows), and how far the list can scroll up from its bottom end.
        const eng::Rect card = store->getCardRect();
        // The card's corner is relative to the store node, so it is converted before it is
        // written.
        const eng::Point2 corner = store->convertToWorldSpace(card.origin);
        storeState["card"] = eng::ValueMap{
            {"x", corner.x}, {"y", corner.y}, {"width", card.size.width}, {"height", card.size.height}};
        storeState["title"] =
            store->getMessage().empty() ? std::string(store->getTitle()) : store->getMessage();
        storeState["min_offset_y"] = store->getTableView()->minContainerOffset().y;
        game["store"] = std::move(storeState);
    } else {
        game["store"] = eng::Value();
    }

    // These are the labels' finished texts; `describeHud` adds the rows' separate fields under
    // "leaderboard_rows".
    eng::ValueVector rows;
    if (hud) {
        for (const eng::Label* row : hud->getRowLabels()) rows.emplace_back(row->getString());
    }
    game["leaderboard"] = std::move(rows);
    // No null check is needed here, as `describeHud` accepts a null display and still writes its
    // keys.
    describeHud(game, hud);
    return game;
}

void ShellStateReport::describeHud(eng::ValueMap& game, const HudNodeBase* hud) {
    eng::ValueVector rows;
    if (hud) {
        for (const LeaderboardRow& row : hud->getLeaderboardRowsShown()) {
            eng::ValueMap entry;
            entry["rank"] = row.rank;
            entry["name"] = row.name;
            // A double holds whole numbers exactly up to 2^53, so a score such as 1234567 comes
            // through unchanged.
            entry["score"] = static_cast<double>(row.score);
            entry["self"] = row.self;
            rows.emplace_back(std::move(entry));
        }
    }
    game["leaderboard_rows"] = std::move(rows);

    const Minimap* minimap = hud ? hud->getMinimap() : nullptr;
    if (minimap) {
        eng::ValueMap box;
        const eng::Point2 corner = minimap->convertToWorldSpace({0.0f, 0.0f});
        // Both flags count: a minimap left visible inside a hidden display is reported as not
        // visible. `hud` cannot be null here, since the minimap was reached through it.
        box["visible"] = minimap->isVisible() && hud->isVisible();
        box["x"] = corner.x;
        box["y"] = corner.y;
        box["w"] = minimap->getContentSize().width;
        box["h"] = minimap->getContentSize().height;
        game["minimap"] = std::move(box);
    } else {
        game["minimap"] = eng::Value();
    }

    // Empty without a display and also when the display names no target; both end in the null
    // below.
    const std::optional<LeaderboardRow> target = hud ? hud->getSpectatingTarget() : std::nullopt;
    if (target) {
        eng::ValueMap followed;
        followed["name"] = target->name;
        followed["score"] = static_cast<double>(target->score);
        game["spectating_target"] = std::move(followed);
    } else {
        game["spectating_target"] = eng::Value();
    }

    eng::ValueVector feed;
    if (const KillFeed* killFeed = hud ? hud->getKillFeed() : nullptr) {
        for (const std::string& line : killFeed->getLines()) feed.emplace_back(line);
    }
    game["feed"] = std::move(feed);
    game["hud_boxes"] = hud ? HudBoxes::describe(*hud) : eng::ValueMap();
}

void ShellStateReport::describeWorld(eng::ValueMap& game, const eng::Node& world,
                                     const DiamondSystem* diamonds) {
    eng::ValueVector positions;
    if (diamonds) {
        // Positions keep the order in which the system lists its diamonds. Without a system the
        // list is empty rather than absent.
        for (const DiamondNode* diamond : diamonds->getDiamonds())
            positions.push_back(point(diamond->getPosition()));
    }
    game["diamonds"] = std::move(positions);

    eng::ValueMap camera;
    // These are the node's own scale and position, not a point inside the world.
    camera["scale"] = world.getScale();
    camera["x"] = world.getPositionX();
    camera["y"] = world.getPositionY();
    game["camera"] = std::move(camera);
}

eng::Value ShellStateReport::point(eng::Point2 p) {
    return eng::Value(eng::ValueVector{eng::Value(p.x), eng::Value(p.y)});
}

eng::Value ShellStateReport::color(eng::RGB8 c) {
    // The casts choose the integer form of a value, so (255, 128, 0) is written as [255, 128, 0].
    return eng::Value(eng::ValueVector{eng::Value(static_cast<int>(c.r)), eng::Value(static_cast<int>(c.g)),
                                       eng::Value(static_cast<int>(c.b))});
}

std::string ShellStateReport::skinName(const Json::Value& skin) {
    // The object test comes first because looking up a key in a value of another type, such as a
    // string or an array, is an error in JsonCpp. A missing "name" reads as null, which is no
    // string, and so gives "" too.
    return skin.isObject() && skin["name"].isString() ? skin["name"].asString() : std::string();
}
