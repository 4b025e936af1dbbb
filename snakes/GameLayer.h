#pragma once

#include "engine/core/RefPtr.h"
#include "framework/GameLayerBase.h"

namespace eng {
class Scene;
}  // namespace eng

class GameNode;
class SnakesWorldDriver;

/// The root of the snake scene: builds the world, the display, the settings
/// and game-over panels, keeps a live arena running behind the home screen,
/// starts a game of the user's snake and holds back the computer snakes while
/// the remote restriction is on. The shared layer steps the world, ends the
/// game and runs the touch gesture; this one gives them its snake
/// (hyperspeed on a double tap, the boost ended as fingers lift).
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
    void setStaticMode(bool isStatic) override;
    /// The camera keeps the player in the middle of the new area, and what
    /// it shows is sorted out again at once.
    void visibleAreaChanged() override;
    /// Resets and refills the world.
    void createGame();

    void registerToDisableRestrictionNotification();
    void unregisterToDisableRestrictionNotification();
    void disableAppleRestriction(eng::Ref* sender);

    [[nodiscard]] eng::Value describeState() const override;

    [[nodiscard]] GameNode* getGameNode() const { return m_gameNode; }
    /// The world registers itself while it is being built, so that its
    /// snakes and pellets can reach it through the layer from the start.
    void setGameNode(GameNode* world) { m_gameNode = world; }

    /// While set and joined to a room, every snake layer's world runs none
    /// of its own rules: the driver steps it and starts the user's games.
    /// Not owned.
    static void setWorldDriver(SnakesWorldDriver* driver);
    [[nodiscard]] static SnakesWorldDriver* getWorldDriver();

    bool init();

    GameLayer();
    ~GameLayer() override;

protected:
    [[nodiscard]] const char* analyticsCategory() const override { return "GAME SINUOR"; }
    void stepWorld(float dt) override;
    void hideUserPlayer() override;
    [[nodiscard]] bool hasUserPlayer() const override;
    void setUserTargetPoint(eng::Point2 target) override;
    /// A double tap fires hyperspeed.
    void fireUserAction() override;
    [[nodiscard]] const char* actionTutorialKey() const override { return "hyperspeedTutorialShown"; }
    void retireActionTutorial() override;
    /// Lifting the joystick's finger ends a boost the double tap started
    /// (with the action button off); lifting the other finger ends the boost
    /// whenever the joystick is on.
    void userTouchLifted(bool wasJoypadTouch) override;

private:
    /// The shell's half of a game's start, the driver placing the snake.
    void startDrivenGame();

    GameNode* m_gameNode = nullptr;  // not retained: a child of this layer
};
