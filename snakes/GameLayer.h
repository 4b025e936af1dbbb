#pragma once

#include "engine/core/RefPtr.h"
#include "framework/GameLayerBase.h"

namespace eng {
class Scene;
}  // namespace eng

class GameNode;

/// The root of the snake scene: builds the world, the display, the settings
/// and game-over panels, keeps a live arena running behind the home screen,
/// turns touches into a steering target (directly or through the joystick),
/// fires hyperspeed on a double tap, steps the world once per frame and runs
/// the game-over sequence.
class GameLayer : public GameLayerBase {
public:
    static constexpr int kStartingEnemies = 20;
    static constexpr int kStartingPins = 1000;

    /// A scene holding one initialised snake layer (none if it failed).
    static eng::Scene* createScene();
    static GameLayer* create();

    [[nodiscard]] bool isSnakeMode() const override { return true; }
    [[nodiscard]] int getDiamondsThisGame() const override;

    void startGame() override;
    /// The world calls it when the user's snake died.
    void gameIsOver();
    void setStaticMode(bool isStatic) override;
    /// The camera keeps the player in the middle of the new area, and what
    /// it shows is sorted out again at once.
    void visibleAreaChanged() override;
    void hideUserPlayer() override;
    /// Resets and refills the world.
    void createGame();
    /// Steers the user's snake from `touch`; true when it fired hyperspeed.
    bool calcDistance(eng::Touch* touch, bool withDoubleTap);


    void registerToDisableRestrictionNotification();
    void unregisterToDisableRestrictionNotification();
    void disableAppleRestriction(eng::Ref* sender);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void update(float dt) override;

    [[nodiscard]] eng::Value describeState() const override;

    [[nodiscard]] GameNode* getGameNode() const { return m_gameNode; }
    /// The world registers itself while it is being built, so that its
    /// snakes and pellets can reach it through the layer from the start.
    void setGameNode(GameNode* world) { m_gameNode = world; }

    bool init();

    GameLayer();
    ~GameLayer() override;

protected:
    void setUserTargetPoint(eng::Point2 target) override;

private:
    void touchFinished(eng::Touch* touch);

    GameNode* m_gameNode = nullptr;  // not retained: a child of this layer
};
