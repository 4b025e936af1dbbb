/*
 * Turns the running cells game into one nested value for the state dump. The shared shell report
 * supplies the base map, and the mode's own entries are added to it: first the split button, then
 * what the world holds. The helpers above the entry point each build one player's part, and the
 * user and the computer players share the same cell description. Everything is read through const
 * references and pointers, and each finished map or list is moved into its parent, so it must be
 * complete by then.
 */
#include "cells/CellsStateReport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cells/BallNodeCells.h"
#include "cells/BumperNodeCells.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "cells/PinNodeCells.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "framework/DiamondSystem.h"
#include "framework/HudNodeBase.h"
#include "framework/ShellStateReport.h"
#include "frontend/GameOverNode.h"

namespace {

/// The colour the user's cells are drawn in: a random or chosen colour is
/// only ever set as the fill, never as the skin colour the computer players keep.
eng::RGB8 fillColorOf(const PlayerNodeCells& player) {
    const float* fill = player.getFillColor();
    // Clamping comes before the scaling, so a channel outside 0 to 1 cannot wrap around in the
    // byte. Rounding is to the nearest value: 0.5 becomes 127.5 and then 128.
    const auto byte = [](float c) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(fill[0]), byte(fill[1]), byte(fill[2])};
}

eng::Value describeCells(const PlayerNodeCells& player) {
    eng::ValueVector cells;
    cells.reserve(player.getCells().size());
    for (const BallNodeCells* cell : player.getCells()) {
        eng::ValueMap entry;
        entry["x"] = cell->getPositionX();
        entry["y"] = cell->getPositionY();
        entry["mass"] = cell->getMass();
        entry["radius"] = cell->getRadius();
        entry["merge_countdown"] = cell->getMergeCountdown();
        entry["body_enabled"] = cell->isPhysicsBodyEnabled();
        cells.emplace_back(std::move(entry));
    }
    return eng::Value(std::move(cells));
}

// Builds the fuller entry that only the user gets; the cells come from the same helper as a
// computer player's, so a reader can treat both lists alike.
eng::Value describePlayer(const LocalPlayerNodeCells& user) {
    eng::ValueMap player;
    player["name"] = user.getName();
    // The centroid of the cells, where the camera keeps the user.
    player["x"] = user.getPositionX();
    player["y"] = user.getPositionY();
    player["total_mass"] = user.getTotalMass();
    player["visible"] = user.isVisible();
    player["diamonds_this_game"] = user.getDiamondsThisGame();
    player["start_protection"] = user.getStartProtection();
    player["target"] = ShellStateReport::point(user.getTargetPoint());
    player["skin"] = ShellStateReport::skinName(user.getSkin());
    player["color"] = ShellStateReport::color(fillColorOf(user));
    player["cells"] = describeCells(user);
    return eng::Value(std::move(player));
}

eng::Value describeEnemy(const EnemyPlayerNodeCells& enemy) {
    eng::ValueMap entry;
    entry["name"] = enemy.getName();
    entry["total_mass"] = enemy.getTotalMass();
    entry["cells"] = describeCells(enemy);
    return eng::Value(std::move(entry));
}

}  // namespace

eng::Value CellsStateReport::describe(const GameLayerCells& layer) {
    eng::ValueMap game = ShellStateReport::describe(layer, layer.getGameOverNode());
    game["mode"] = "cells";

    eng::ValueMap button;
    const HudNodeBase* hud = layer.getHudNode();
    // The HUD and its button may each be absent. The entry is written all the same, with false and
    // 0, so that its keys do not depend on them.
    const eng::ui::Button* split = hud ? hud->getActionButton() : nullptr;
    button["visible"] = split != nullptr && split->isVisible();
    button["left"] = hud != nullptr && hud->isActionButtonOnLeft();
    // Lit: some cell of the user's is heavy enough to split.
    const eng::SpriteFrame* lit =
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("cells_split_button.png");
    // Judged by the frame the button shows at this moment, not worked out from the cells' masses;
    // the null tests come first because the last call goes through the renderer.
    button["lit"] = split != nullptr && lit != nullptr && split->getRendererNormal() != nullptr &&
                    split->getRendererNormal()->isFrameDisplayed(lit);
    button["x"] = split ? split->getPositionX() : 0.0f;
    button["y"] = split ? split->getPositionY() : 0.0f;
    game["split_button"] = std::move(button);

    const GameNodeCells* world = layer.getGameNode();
    // Without a world the report ends here, with the shell's entries, the mode and the split
    // button but none of the keys below.
    if (!world) return eng::Value(std::move(game));

    // With no local player the "player" key is left out rather than set to an empty map.
    if (const LocalPlayerNodeCells* user = world->getLocalPlayer()) game["player"] = describePlayer(*user);

    eng::ValueVector enemies;
    enemies.reserve(world->getEnemies().size());
    for (const EnemyPlayerNodeCells* enemy : world->getEnemies()) enemies.push_back(describeEnemy(*enemy));
    game["enemies"] = std::move(enemies);

    // This key holds the count alone; the points go under a key of their own, taken from the same
    // list.
    game["pellets"] = static_cast<int>(world->getPins().size());
    // Where they are, so that a script can steer the user to them.
    eng::ValueVector pellets;
    pellets.reserve(world->getPins().size());
    for (const PinNodeCells* pin : world->getPins())
        pellets.push_back(ShellStateReport::point(pin->getPosition()));
    game["pellet_positions"] = std::move(pellets);

    eng::ValueVector bumpers;
    for (const BumperNodeCells* bumper : world->getBumpers()) {
        eng::ValueMap entry;
        entry["x"] = bumper->getPositionX();
        entry["y"] = bumper->getPositionY();
        entry["hits"] = bumper->getHitCount();
        bumpers.emplace_back(std::move(entry));
    }
    game["bumpers"] = std::move(bumpers);

    // Works on the map itself, so it has to run before the map is moved into the result.
    ShellStateReport::describeWorld(game, *world, world->getDiamondSystem());
    return eng::Value(std::move(game));
}
