#pragma once

#include <optional>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Layer.h"
#include "framework/GameResult.h"

namespace eng {
class Event;
class EventListenerKeyboard;
class EventListenerPlayerControl;
class EventListenerTouchOneByOne;
class LayerColor;
class Touch;
}  // namespace eng

class GameOverNode;
class HomeGui;
class HudNodeBase;
class SettingsNode;

/// The root layer of a mode's scene and the half both game layers share: the
/// game state every object consults, the dead touch strip at the bottom, the
/// back and return keys, showing and hiding the display, the home screen and
/// the settings panel, play and spectate, interstitial pacing, whether sound
/// is on, a finger's whole gesture (steering directly or by the joystick, the
/// double tap) and the player controls that come without a touch (a
/// direction, a target point, the action button; a desktop pointer's touch
/// counts as the action button in a game). A mode supplies its user's player
/// and its action through a few hooks.
///
/// States: 1 home (home screen, spectating, game over), 2 playing, 4 leaving
/// (the mode switch is about to replace the scene).
class GameLayerBase : public eng::Layer {
public:
    static constexpr int kStateHome = 1;
    static constexpr int kStatePlaying = 2;
    static constexpr int kStateLeaving = 4;
    /// Height of the dead strip along the bottom edge, design units.
    static constexpr float kNoTouchHeight = 51.175f;

    [[nodiscard]] int getState() const { return m_state; }
    /// Stores a new state and calls `didChangeState`; the same state again
    /// does nothing.
    void setState(int state);

    /// Null until the derived layer created its display.
    [[nodiscard]] HudNodeBase* getHudNode() const { return m_hudNode.get(); }
    [[nodiscard]] HomeGui* getHomeGui() const { return m_home.get(); }
    [[nodiscard]] SettingsNode* getSettingsNode() const { return m_settings.get(); }
    [[nodiscard]] eng::Node* getNoClickAreaNode() const { return m_noClickAreaNode.get(); }

    /// The preference "audio_enabled": every sound effect asks first.
    [[nodiscard]] bool isAudioOn() const;
    /// The volume an effect the game asks for at `volume` plays at: scaled by
    /// the preference "sound_volume" (0 to 1, 1 by default).
    [[nodiscard]] static float effectVolume(float volume);

    /// The counter as it stands, and the post-incrementing take.
    [[nodiscard]] int getNextObjectId() const { return m_nextObjectId; }
    int takeNextObjectId() { return m_nextObjectId++; }

    [[nodiscard]] bool isJoypadEnabled() const { return m_joypadEnabled; }
    void setJoypadEnabled(bool enabled) { m_joypadEnabled = enabled; }
    [[nodiscard]] double getLastTouchTime() const { return m_lastTouchTime; }
    void setLastTouchTime(double seconds) { m_lastTouchTime = seconds; }

    /// The shared screens pick their half of the catalogue (skins, worlds,
    /// GUI colour) by the mode they run in.
    [[nodiscard]] virtual bool isSnakeMode() const = 0;
    /// The diamonds the user's player collected in the current game, which
    /// the game-over panel pays out; 0 without a player.
    [[nodiscard]] virtual int getDiamondsThisGame() const = 0;

    /// Tells the world whether it runs without a game of the user's.
    virtual void setStaticMode(bool isStatic) = 0;
    virtual void play();
    virtual void spectate();
    virtual void startGame() = 0;
    /// The world's word that the user's player is out: the analytics event,
    /// the camera frozen, the interstitial when it is due, the user's player
    /// hidden, back on the home state with the joystick let go, the display
    /// and settings away, the panel fading in over the dimmed scene.
    void gameIsOver();

    void showSettings(bool animated);
    void hideSettings(bool animated);
    void showHudNode();
    void hideHudNode();
    /// The home screen takes touches on its nickname again after spectating.
    void homeDidStopSpectating();
    /// Back to the home screen from spectating (the back key's way out).
    void stopSpectating();

    void loadInterstitialIfNeeded();
    void displayInterstitialIfNeeded();
    /// The "zk_interstitialFrequency" preference as the whole number of games
    /// between interstitials, never below 1.
    [[nodiscard]] static int interstitialFrequency();

    /// The plain home screen: no game, game-over panel, spectating, settings,
    /// store, typing or mode switch under way. Only then can the scene be
    /// built afresh without taking from the user what is on screen.
    [[nodiscard]] bool isRestingOnHomeScreen() const;

    /// The design size the scene's screens were built at (the visible size
    /// when this layer was made).
    [[nodiscard]] eng::Size2 getBuiltDesignSize() const { return m_builtDesignSize; }
    /// A game of the user's is under way, a spectated one, or the game-over
    /// panel over the end of one: what is shown is the world with the display
    /// or a card in its middle, which take any visible area.
    [[nodiscard]] bool isShowingPlay() const;
    /// The engine's visible area changed while play is shown: the display,
    /// the game-over panel and its dark layer, the settings panel and the
    /// dead strip are laid out for it at once; the world stays as it is. A
    /// mode's layer extends it with its camera.
    virtual void visibleAreaChanged();

    /// The dead strip: the full visible width along the bottom edge, as tall
    /// as the host's banner strip, or of no height on a host that reserves
    /// none (the whole screen then takes touches).
    [[nodiscard]] eng::Rect getNoTouchRect() const;
    /// A touch at `location` (design units) began in the dead strip.
    [[nodiscard]] bool isInNoTouchStrip(eng::Point2 location) const;
    /// The translucent strip over the dead area (an empty node without one);
    /// the derived layer adds it.
    [[nodiscard]] eng::Node* createAndGetNoClickAreaNode();
    /// Gives `node` the strip's shade and grid for the visible area now.
    void fillNoClickArea(eng::Node* node) const;

    /// The dark layer behind the game-over panel: made on the first game over,
    /// then faded to `opacity` (of 255) over `duration` seconds each time.
    void applyGameOverLayer(float opacity, float duration);
    void hideGameOverLayer(float duration);
    /// Observer of "GAME_OVER_BACK_TO_HOME": lifts the dark layer, but only
    /// for the layer of the running scene.
    void restoreGameOpacity(eng::Ref* sender);
    /// Null until the first game over.
    [[nodiscard]] eng::LayerColor* getGameOverLayer() const { return m_gameOverLayer.get(); }
    [[nodiscard]] GameOverNode* getGameOverNode() const { return m_gameOverNode.get(); }

    /// The hook of both modes' collision passes: what ended the user's
    /// player, noted just before the pass ends the game.
    void noteUserDeath(DeathCause cause) { m_userDeathCause = std::move(cause); }
    /// What ended the user's player in the game that ended last; none from
    /// the start of a game until its end.
    [[nodiscard]] const DeathCause& getUserDeathCause() const { return m_userDeathCause; }
    /// The game that ended last, as the game-over panel shows it.
    [[nodiscard]] const GameResult& getLastResult() const { return m_lastResult; }

    /// What the runner's state dump shows of this mode; the layer that
    /// entered the running scene last reports.
    [[nodiscard]] virtual eng::Value describeState() const { return eng::Value(eng::ValueMap{}); }
    void onEnter() override;
    /// The frame step: unless the scene is leaving, the world and then the
    /// display's timer label.
    void update(float dt) override;
    void onExit() override;

    /// A finger's gesture, the same in both modes: a touch that begins in a
    /// game of the user's takes the idle joystick and steers (by the
    /// joystick's knob, or by its offset from the screen centre without the
    /// joystick); two that begin within `kDoubleTapSeconds` fire the mode's
    /// action while the action button is off. Moving steers on; lifting lets
    /// the joystick go. Outside a game a touch is taken but steers nothing.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event);

    /// Steers the user's player from `touch`; with `withDoubleTap` (the touch
    /// just began) a second tap soon after the last fires the mode's action.
    /// True when it fired.
    bool calcDistance(eng::Touch* touch, bool withDoubleTap);

    /// The player controls, as the dispatcher delivers them; each acts only
    /// during a game of the user's. A direction (each component -1..1, y up)
    /// steers as the joystick does, (0, 0) leaves the heading; a target point
    /// (design units) steers towards it from the screen centre, where the
    /// camera keeps the user's player. A target point that comes outside a
    /// game is where the pointer rests: the next game aims at it from its
    /// first frame, unless a direction steered since.
    void steerByDirection(eng::Point2 direction);
    void steerTowardsPoint(eng::Point2 designPoint);
    /// Who holds the action button down. The action fires as the display's
    /// action button does: pressed when the first holder presses, released
    /// when the last one lets go.
    enum ActionHolder : unsigned { kActionByButton = 1u, kActionByPointer = 2u };
    void pressAction(ActionHolder holder);
    void releaseAction(ActionHolder holder);
    [[nodiscard]] bool isActionHeld() const { return m_actionHolders != 0; }

    /// Creation of the shared half (listeners, atlas, home screen); the
    /// derived layer's `init` calls it first.
    bool init();

    GameLayerBase();
    ~GameLayerBase() override;

protected:
    /// After every change of state; `previous` is the state left.
    virtual void didChangeState(int previous);

    // What a mode gives the shared half: its world's step, its user's player,
    // its action and how it is told.

    /// Steps the mode's world by one frame.
    virtual void stepWorld(float /*dt*/) {}
    /// The category of the mode's analytics events.
    [[nodiscard]] virtual const char* analyticsCategory() const { return ""; }
    /// Whether there is a user's player to steer (none without a world).
    [[nodiscard]] virtual bool hasUserPlayer() const { return false; }
    /// Gives the user's player `target` to steer by (relative to the player).
    virtual void setUserTargetPoint(eng::Point2 /*target*/) {}
    /// Hides the user's player when a game ends.
    virtual void hideUserPlayer() {}
    /// The mode's action on a double tap: hyperspeed or a split.
    virtual void fireUserAction() {}
    /// The preference that says the action's tutorial was seen, and the
    /// world's word that it is no longer due; both change on the first
    /// double tap that fires.
    [[nodiscard]] virtual const char* actionTutorialKey() const { return ""; }
    virtual void retireActionTutorial() {}
    /// A finger was lifted (or cancelled); `wasJoypadTouch` says it held the
    /// joystick, which is let go already.
    virtual void userTouchLifted(bool /*wasJoypadTouch*/) {}

    /// The preference "action_button_enabled": with the button off, a double
    /// tap fires the action.
    [[nodiscard]] static bool isActionButtonEnabled();
    /// The settings panel, added above the home screen and hidden.
    void createSettingsNode();
    /// The game-over panel, hidden in the middle of the layer above all else,
    /// and the observer that lifts the dark layer when it sends the user home.
    void createGameOverNode();
    /// The beginning of a game's start, before the mode places its user: the
    /// score reset, spectating stopped, the camera let go, the start told to
    /// the analytics and the interstitial loaded when it is due.
    void beginNewGame();
    /// The end of a game's start: the action button shown, lit and placed for
    /// its real image, the display up and the game-over panel reset.
    void showDisplayForNewGame();

    int m_nextObjectId = 1;
    eng::RefPtr<HudNodeBase> m_hudNode;
    eng::RefPtr<eng::Node> m_noClickAreaNode;
    eng::RefPtr<SettingsNode> m_settings;
    bool m_joypadEnabled = true;
    eng::RefPtr<HomeGui> m_home;
    int m_state = kStateHome;
    double m_lastTouchTime = 0.0;
    eng::RefPtr<eng::LayerColor> m_gameOverLayer;
    eng::RefPtr<GameOverNode> m_gameOverNode;
    eng::Size2 m_builtDesignSize;

private:
    /// Two touches that begin closer together than this are a double tap.
    static constexpr double kDoubleTapSeconds = 0.2;
    /// The joystick's direction is scaled to a target this far out.
    static constexpr float kJoypadTargetDistance = 200.0f;

    /// The game as the controls see it: a game of the user's, not spectated.
    [[nodiscard]] bool isSteerable() const;
    /// A desktop pointer's touch: on the home screen it is any touch; in a
    /// game it is the action button, never the joystick's.
    bool pointerTouchBegan(eng::Touch* touch);
    /// What every touch that begins goes through, finger or pointer: one in
    /// the dead strip is refused; on the home state it closes the settings
    /// and, while spectating, follows the next player. True when taken.
    bool filterTouchBegan(eng::Touch* touch);
    /// A new touch takes the idle joystick; a thumb well to one side of the
    /// screen puts the action button under the other hand.
    void activateJoypadWithTouch(eng::Touch* touch);
    /// Where `touch` steers the user's player: the joystick's direction for
    /// the joystick's own touch, or the touch's offset from the screen centre
    /// (where the camera keeps the player) without a joystick. None when the
    /// touch does not steer.
    [[nodiscard]] std::optional<eng::Point2> steeringTargetForTouch(eng::Touch* touch);
    /// The end of a finger's touch, lifted or cancelled alike.
    void touchFinished(eng::Touch* touch);
    /// Where the joystick's `direction` steers the user's player; none for a
    /// centred knob.
    [[nodiscard]] static std::optional<eng::Point2> steeringTargetForDirection(eng::Point2 direction);
    /// Where a touch or pointer at `location` steers without the joystick:
    /// its offset from the screen centre.
    [[nodiscard]] static eng::Point2 steeringTargetForPoint(eng::Point2 location);
    /// Steers towards `designPoint` as the pointer does; right on the player
    /// says nowhere to go.
    void aimAt(eng::Point2 designPoint);

    eng::RefPtr<eng::EventListenerTouchOneByOne> m_touchListener;
    eng::RefPtr<eng::EventListenerKeyboard> m_keyListener;
    eng::RefPtr<eng::EventListenerPlayerControl> m_controlListener;
    unsigned m_actionHolders = 0;
    DeathCause m_userDeathCause;
    GameResult m_lastResult;
    /// The director's frame count when the current game started.
    std::uint64_t m_gameStartFrame = 0;
    /// The last target point, while it is what steers (no direction since).
    std::optional<eng::Point2> m_pointerAim;
};
