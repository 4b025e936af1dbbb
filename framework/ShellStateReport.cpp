#include "framework/ShellStateReport.h"

#include "engine/scene/Label.h"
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
