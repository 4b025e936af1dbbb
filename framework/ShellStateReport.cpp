#include "framework/ShellStateReport.h"

#include "engine/scene/Label.h"
#include "framework/DiamondNode.h"
#include "framework/DiamondSystem.h"
#include "framework/GameLayerBase.h"
#include "framework/HudNodeBase.h"
#include "frontend/HomeGui.h"
#include "frontend/SettingsNode.h"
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
    game["saved_diamonds"] = GameSaveData::getInstance()->getDiamonds();

    eng::ValueVector rows;
    if (hud) {
        for (const eng::Label* row : hud->getRowLabels()) rows.emplace_back(row->getString());
    }
    game["leaderboard"] = std::move(rows);
    return game;
}

void ShellStateReport::describeWorld(eng::ValueMap& game, const eng::Node& world, const DiamondSystem* diamonds) {
    eng::ValueVector positions;
    if (diamonds) {
        for (const DiamondNode* diamond : diamonds->getDiamonds()) positions.push_back(point(diamond->getPosition()));
    }
    game["diamonds"] = std::move(positions);

    eng::ValueMap camera;
    camera["scale"] = world.getScale();
    camera["x"] = world.getPositionX();
    camera["y"] = world.getPositionY();
    game["camera"] = std::move(camera);
}

eng::Value ShellStateReport::point(eng::Point2 p) {
    return eng::Value(eng::ValueVector{eng::Value(p.x), eng::Value(p.y)});
}
