/*
 * Supplies the shared display with what is particular to this mode: the split button, the
 * standings by total mass and the turning of cell names. The players are reached through the
 * layer's world, looked up anew at each call, and that work is skipped while layer or world is
 * null. updateLeaderboard rebuilds m_sortedPlayers, passes the standings to the base class and,
 * outside a game, points the world's camera at one of them. Between updates that list can lag
 * behind the masses.
 */
#include "cells/HudNodeCells.h"

#include <algorithm>
#include <vector>

#include "catalogue/GlobalLeaderboardManager.h"
#include "cells/BallNodeCells.h"
#include "cells/CellsMath.h"
#include "cells/EnemyPlayerNodeCells.h"
#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "engine/actions/RotateTo.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"

HudNodeCells* HudNodeCells::createWithNodeGameLayer(eng::Node* parent, GameLayerCells* layer) {
    return eng::createAutoreleased<HudNodeCells>(parent, layer);
}

bool HudNodeCells::init(eng::Node* parent, GameLayerCells* layer) {
    if (!layOut(parent, layer, "Double tap to split")) return false;
    attachWorld(layer ? layer->getGameNode() : nullptr);
    return true;
}

GameLayerCells* HudNodeCells::cellsLayer() const { return static_cast<GameLayerCells*>(m_gameLayer); }

// Both pointers must have been made from PlayerNodeCells*, as the casts cannot check it. Equal
// masses give false, which the sort needs from its comparison.
bool HudNodeCells::compareScores(const void* a, const void* b) {
    return static_cast<const PlayerNodeCells*>(a)->getTotalMass() >
           static_cast<const PlayerNodeCells*>(b)->getTotalMass();
}

void HudNodeCells::buttonSplitHandler(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    GameLayerCells* layer = cellsLayer();
    GameNodeCells* world = layer ? layer->getGameNode() : nullptr;
    if (LocalPlayerNodeCells* user = world ? world->getLocalPlayer() : nullptr) user->split();
}

void HudNodeCells::updateActionButtonColor() {
    GameLayerCells* layer = cellsLayer();
    GameNodeCells* world = layer ? layer->getGameNode() : nullptr;
    const LocalPlayerNodeCells* user = world ? world->getLocalPlayer() : nullptr;
    if (!user || !m_actionButton) return;
    const auto& cells = user->getCells();
    // One cell of at least kMinSplitMass is enough for the lit picture; a user without cells gets
    // the unlit one.
    const bool canSplit = std::any_of(cells.begin(), cells.end(), [](const BallNodeCells* cell) {
        return cell->getMass() >= CellsMath::kMinSplitMass;
    });
    m_actionButton->loadTextureNormal(canSplit ? "cells_split_button.png" : "cells_split_button_off.png",
                                      eng::ui::TextureResType::Plist);
}

void HudNodeCells::updateActionButtonVisibility() {
    if (m_actionButton) {
        const bool show = shouldShowActionButton();
        // The colour is set only on the change from hidden to shown, so repeated calls leave the
        // colour of a visible button alone.
        if (show && !m_actionButton->isVisible()) m_actionButton->setColor(m_guiColor);
        m_actionButton->setVisible(show);
    }
    updateSettingsButtonPosition();
}

void HudNodeCells::resetScore() {
    m_score = 0;
    m_lastGlobalRank = 0;
    GlobalLeaderboardManager::getInstance()->reset(GlobalLeaderboardManager::kModeCells);
    updateScoreLabel();
    updateGlobalRankLabel();
}

void HudNodeCells::updateLeaderboard() {
    m_sortedPlayers.clear();
    GameLayerCells* layer = cellsLayer();
    GameNodeCells* world = layer ? layer->getGameNode() : nullptr;
    if (!world) return;
    for (EnemyPlayerNodeCells* enemy : world->getEnemies()) m_sortedPlayers.pushBack(enemy);
    LocalPlayerNodeCells* user = world->getLocalPlayer();
    if (isPlaying() && user) m_sortedPlayers.pushBack(user);

    std::vector<PlayerNodeCells*> order(m_sortedPlayers.begin(), m_sortedPlayers.end());
    // Stable, so equal masses keep the order of gathering, in which the user comes last. Computer
    // players of 50 and 80 with a user of 80 give: the computer player of 80, the user, then 50.
    std::stable_sort(order.begin(), order.end(),
                     [](const PlayerNodeCells* a, const PlayerNodeCells* b) { return compareScores(a, b); });
    m_sortedPlayers.clear();
    for (PlayerNodeCells* player : order) m_sortedPlayers.pushBack(player);

    std::vector<Standing> standings;
    standings.reserve(order.size());
    for (const PlayerNodeCells* player : order) {
        standings.push_back({player, player->getName(), static_cast<long long>(player->getTotalMass()),
                             player == user, centreOfMass(*player), player->getSkinColor()});
    }
    // The same order serves the standings and the camera: observedStanding() indexes it unchecked
    // below and must stay under its size.
    showStandings(standings);
    // On the home screen the camera follows the heaviest; spectating, whom the spectator picked.
    if (!isPlaying()) world->updatePlayerToObserve(order.empty() ? nullptr : order[observedStanding()]);
}

// Each cell's position counts in proportion to its mass: 10 at x = 0 and 30 at x = 100 give 3000 /
// 40 = 75. Without any mass the division is avoided by taking the first cell's position, or the
// player's own if it has no cells.
eng::Point2 HudNodeCells::centreOfMass(const PlayerNodeCells& player) {
    double mass = 0.0;
    double x = 0.0;
    double y = 0.0;
    for (const BallNodeCells* cell : player.getCells()) {
        const eng::Point2 p = cell->getPosition();
        mass += cell->getMass();
        x += cell->getMass() * static_cast<double>(p.x);
        y += cell->getMass() * static_cast<double>(p.y);
    }
    if (mass <= 0.0)
        return player.getCells().empty() ? player.getPosition() : player.getCells().at(0)->getPosition();
    return {static_cast<float>(x / mass), static_cast<float>(y / mass)};
}

eng::Point2 HudNodeCells::scoreLabelRotationTarget(bool rotated) const {
    const float W = m_visibleWidth;
    const float H = m_displayHeight;
    // The turned layout is a box H wide and W high about the same centre, so it overhangs each
    // side by h and its top left corner is (-h, W + h). With W = 400 and H = 600, h is 100 and the
    // turned target is (-96, 498), against (4, 599) upright.
    const float h = (H - W) / 2.0f;
    return rotated ? eng::Point2{4.0f - h, W + h - 2.0f} : eng::Point2{4.0f, H - 1.0f};
}

void HudNodeCells::updateUIRotation(bool rotated) {
    m_rotated = rotated;
    GameLayerCells* layer = cellsLayer();
    if (GameNodeCells* world = layer ? layer->getGameNode() : nullptr) {
        // Read before the base class handles the turn. Only the names of cells present now are
        // turned here.
        const auto angle = static_cast<float>(m_rotationAngle);
        const auto turnNames = [angle](const PlayerNodeCells* player) {
            for (BallNodeCells* cell : player->getCells()) {
                if (eng::Label* label = cell->getNameLabel())
                    label->runAction(eng::RotateTo::create(kRotateSeconds, angle));
            }
        };
        for (const EnemyPlayerNodeCells* enemy : world->getEnemies()) turnNames(enemy);
        if (world->getLocalPlayer()) turnNames(world->getLocalPlayer());
    }
    HudNodeBase::updateUIRotation(rotated);
}
