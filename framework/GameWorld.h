#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Director.h"
#include "framework/GameNodeBase.h"

/// The half of a mode's world that depends only on its kinds of players: the
/// computer players (`Enemy`), the user's player (`User`) and the one the
/// camera follows, all of them `Player`s. The mode's world derives from it
/// with its own three kinds; the types may be incomplete where the world's
/// header is read, and complete where the world is built.
template <class Player, class Enemy, class User>
class GameWorld : public GameNodeBase {
public:
    /// Created with the world and kept for its whole life.
    [[nodiscard]] User* getLocalPlayer() const { return m_localPlayer.get(); }
    /// Null until first chosen, and again when it leaves.
    [[nodiscard]] Player* getObservedPlayer() const { return m_observedPlayer; }
    [[nodiscard]] const eng::RefVector<Enemy>& getEnemies() const { return m_enemies; }

    /// Places the world so that the observed player is drawn at the centre of
    /// the visible area; nothing while the camera is static or follows nobody.
    void updatePosition() override {
        if (m_staticCamera || !m_observedPlayer) return;
        const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Point2 p = m_observedPlayer->getPosition();
        const float s = getScale();
        setPosition(visible.width / 2.0f - p.x * s, visible.height / 2.0f - p.y * s);
    }

    /// Every computer player leaves, the observed one too.
    void removeEnemies() override {
        for (Enemy* enemy : m_enemies.snapshot()) {
            if (enemy == m_observedPlayer) m_observedPlayer = nullptr;
            enemy->remove();  // NOLINT(clang-analyzer-core.CallAndMessage): never null, whatever it equals
        }
        m_enemies.clear();
    }

protected:
    void resetUserPlayer() override { m_localPlayer->reset(); }

    /// A computer player is out: the camera lets it go and the world's list
    /// releases it.
    void enemyLeaves(Enemy* enemy) {
        if (m_observedPlayer == enemy) m_observedPlayer = nullptr;
        const eng::RefPtr<Enemy> keep(enemy);
        enemy->remove();
        m_enemies.eraseObject(enemy);
    }

    /// The computer players in list order, then the user's while a game runs.
    [[nodiscard]] std::vector<Player*> takingPart() const {
        return takingPartOf<Player>(m_enemies, m_localPlayer.get());
    }

    [[nodiscard]] int countEnemies() const override { return static_cast<int>(m_enemies.size()); }
    [[nodiscard]] const eng::Node* userPlayer() const override { return m_localPlayer.get(); }
    void addUserDiamondThisGame() override { m_localPlayer->increaseDiamondsThisGame(); }
    void addPlayerNames(std::unordered_set<std::string>& names) const override {
        for (const Enemy* enemy : m_enemies) names.insert(enemy->getName());
        if (m_localPlayer) names.insert(m_localPlayer->getName());
    }

    eng::RefPtr<User> m_localPlayer;
    Player* m_observedPlayer = nullptr;  // not retained; cleared when it goes
    /// While set the camera neither moves nor zooms: on the home screen, and
    /// whenever the user neither plays nor spectates.
    bool m_staticCamera = true;
    eng::RefVector<Enemy> m_enemies;
};
