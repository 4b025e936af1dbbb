/*
 * Ranks the snakes by mass for the leaderboard, chooses whom the camera follows outside a game,
 * and turns touches on the boost button into the user's hyperspeed. The ranking, the button and
 * the camera look the world up through the layer on each call, so a null layer or world makes them
 * do nothing more. While the world driver is joined to a room, the local ranking and the local
 * choice of camera target are both skipped.
 */
#include "snakes/HudNode.h"

#include <algorithm>
#include <vector>

#include "catalogue/GlobalLeaderboardManager.h"
#include "engine/ui/Button.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/online/SnakesWorldDriver.h"

HudNode* HudNode::createWithNodeGameLayer(eng::Node* parent, GameLayer* layer) {
    return eng::createAutoreleased<HudNode>(parent, layer);
}

HudNode::HudNode() = default;

HudNode::~HudNode() = default;

GameLayer* HudNode::snakeLayer() const { return static_cast<GameLayer*>(m_gameLayer); }

// A null layer still gets a layout; the world attached is then null too.
bool HudNode::init(eng::Node* parent, GameLayer* layer) {
    if (!layOut(parent, layer, "Double tap to hyperspeed")) return false;
    attachWorld(layer ? layer->getGameNode() : nullptr);
    return true;
}

// Both pointers must be `PlayerNode` pointers passed as `void*`, since the cast back is unchecked.
// The comparison is strict, as the sort requires: two equal masses give false both ways round.
bool HudNode::compareScores(const void* a, const void* b) {
    return static_cast<const PlayerNode*>(a)->getMass() > static_cast<const PlayerNode*>(b)->getMass();
}

void HudNode::updateLeaderboard() {
    // A room's leaderboard comes from the room.
    if (GameLayer::getWorldDriver() && GameLayer::getWorldDriver()->isJoined()) return;
    // Emptied before the world is looked up, so without a world the list ends up empty rather than
    // stale.
    m_sortedPlayers.clear();
    GameLayer* layer = snakeLayer();
    GameNode* world = layer ? layer->getGameNode() : nullptr;
    if (!world) return;
    for (EnemyPlayerNode* enemy : world->getEnemies()) m_sortedPlayers.pushBack(enemy);
    LocalPlayerNode* user = world->getLocalPlayer();
    // The user is ranked only during a game, and is added after the enemies. As the sort is
    // stable, an enemy of mass 20 stays above a user of mass 20.
    if (isPlaying() && user) m_sortedPlayers.pushBack(user);

    std::vector<PlayerNode*> order(m_sortedPlayers.begin(), m_sortedPlayers.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const PlayerNode* a, const PlayerNode* b) { return compareScores(a, b); });
    m_sortedPlayers.clear();
    for (PlayerNode* player : order) m_sortedPlayers.pushBack(player);

    std::vector<Standing> standings;
    standings.reserve(order.size());
    for (const PlayerNode* player : order) {
        const eng::Point2 head = player->getHead() ? player->getHead()->getPosition() : player->getPosition();
        // The mass loses its fraction here, but the order was made with it: 15.9 stands above 15.2
        // though both are listed as 15.
        standings.push_back({player, player->getName(), static_cast<long long>(player->getMass()),
                             player == user, head, player->getColor()});
    }
    showStandings(standings);
    // Off a game the camera follows the heaviest, or whom the spectator picked.
    if (!isPlaying()) world->updatePlayerToObserve(order.empty() ? nullptr : order[observedStanding()]);
}

void HudNode::buttonActionHandler(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    GameLayer* layer = snakeLayer();
    GameNode* world = layer ? layer->getGameNode() : nullptr;
    LocalPlayerNode* user = world ? world->getLocalPlayer() : nullptr;
    if (!user) return;
    if (type == eng::ui::TouchEventType::Began) {
        user->hyperspeed();
    } else if (type == eng::ui::TouchEventType::Ended || type == eng::ui::TouchEventType::Canceled) {
        // A cancelled touch stops the boost just like a lifted finger, so it does not outlast the
        // press. Other touch events change nothing.
        user->stopHyperSpeed();
    }
}

void HudNode::updateActionButtonColor() {
    GameLayer* layer = snakeLayer();
    GameNode* world = layer ? layer->getGameNode() : nullptr;
    LocalPlayerNode* user = world ? world->getLocalPlayer() : nullptr;
    if (!user || !m_actionButton) return;
    // The limit itself does not count: a mass of exactly 15 shows the off image, 15.1 the lit one.
    if (user->getMass() > kBoostMass) {
        m_actionButton->loadTextureNormal("boost_button.png", eng::ui::TextureResType::Plist);
        m_actionButton->setColor(m_guiColor);
    } else {
        m_actionButton->loadTextureNormal("boost_button_off.png", eng::ui::TextureResType::Plist);
    }
}

void HudNode::updateActionButtonVisibility() {
    if (m_actionButton) m_actionButton->setVisible(shouldShowActionButton());
    // Runs even without an action button.
    updateSettingsButtonPosition();
}

void HudNode::resetScore() {
    m_score = 0;
    m_lastGlobalRank = 0;
    // The stored score and rank are cleared first, and the two labels are refreshed last.
    GlobalLeaderboardManager::getInstance()->reset(GlobalLeaderboardManager::kModeSnakes);
    updateScoreLabel();
    updateGlobalRankLabel();
}

void HudNode::startSpectateMode() {
    HudNodeBase::startSpectateMode();
    GameLayer* layer = snakeLayer();
    // A room's camera follows whom the room sends.
    if (GameLayer::getWorldDriver() && GameLayer::getWorldDriver()->isJoined()) return;
    if (layer && layer->getGameNode()) layer->getGameNode()->updatePlayerToObserve();
}
