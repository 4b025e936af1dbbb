#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/core/Value.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTypes.h"
#include "framework/PlayerEnd.h"
#include "framework/Standing.h"

namespace eng {
class Label;
class RoundedRect;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class GameLayerBase;
class GameNodeBase;
class JoypadNode;
class KillFeed;
class Minimap;

/// The heads-up display both modes lay out alike: score, rank with its
/// arrow, diamonds, a ten-row leaderboard that folds, the action button with
/// its hint, the settings button, the (hidden) countdown strip, the joystick,
/// and a landscape layout that follows the host's orientation reports while
/// auto rotation is on. Also the switch between playing and spectating and
/// re-tinting on a world-skin change.
///
/// A mode's display calls `layOut` from its `init` and supplies what differs:
/// the action button's touch handler, the hint's text, which players fill the
/// leaderboard and in what order, and the action button's look.
///
/// It covers the visible area above the banner strip (the whole visible area
/// on a host without one); its local origin is the bottom-left corner of that
/// area.
class HudNodeBase : public eng::Node {
public:
    /// 2015-06-05 18:00:00 UTC: the countdown's fixed target.
    static constexpr int kNextUpdateMoment = 1433527200;
    /// The strip left free for the host's banner along the bottom, per unit
    /// of the screen's shorter side.
    static constexpr float kBannerStripRatio = 50.0f / 320.0f;
    static constexpr int kLeaderboardRows = 10;
    static constexpr float kRotateSeconds = 0.25f;
    /// The action tag of an element's move to its place.
    static constexpr int kPlacementTag = 7302;
    /// The room the kill feed's lines take each side of its centre, design units.
    static constexpr float kFeedHalfWidth = 100.0f;
    /// The user's row on the leaderboard.
    static constexpr eng::RGB8 kUserRowColor{7, 52, 255};
    /// The open leaderboard's size, design units; the place numbers take its
    /// right 25 units, the scores the 30 before them.
    static constexpr float kLeaderboardWidth = 168.0f;
    static constexpr float kLeaderboardHeight = 174.0f;
    /// The dark backing under the leaderboard and the other cards: dark
    /// enough that the GUI colour of every world stays readable on it over a
    /// white world (contrast of at least 4.5 to 1).
    static constexpr eng::RGBA8 kBackingFill{9, 14, 27, 232};
    /// The user's own row sits on a light bar, dark blue on near white.
    static constexpr eng::RGBA8 kUserBarFill{236, 241, 255, 245};
    /// The preference that keeps the minimap shown or hidden.
    static constexpr const char* kMinimapPreference = "minimap_visible";

    /// The strip along the bottom of a visible area of `visible` design units
    /// that the display leaves to the host's banner: none on a host that
    /// reserves no banner strip.
    [[nodiscard]] static float bannerStripHeight(eng::Size2 visible);

    /// Adds to the score and shows it (unless spectating).
    void addScore(long long points);
    void updateScoreLabel();
    /// Called by the world every 300 frames while a game is played.
    void updateGlobalRankLabel();
    /// While joined to a room the estimate against everyone who ever played
    /// gives way to the rank in the room (0: none yet), under the same
    /// label; none gives the estimate back.
    void showRoomRank(std::optional<int> rank);
    /// Called once per frame by the game layer.
    void updateTimerLabel();
    /// "Diamonds: N"; does nothing before the label exists.
    void setDiamondCount(int count);
    /// Counts up one from what the label shows (not from the save data).
    void increaseDiamondCount();
    void increaseDiamondCount(eng::Ref* sender);
    void handleWorldSkinChange(eng::Ref* sender);

    /// Puts the action button in the corner of the side `left` names (when it
    /// changes sides) and the settings button out of its way.
    virtual void moveActionButton(bool left);
    /// The hint pulses until it is hidden.
    virtual void showActionTutorial();
    virtual void hideActionTutorial();
    virtual void updateActionButtonVisibility() = 0;
    virtual void updateActionButtonColor() = 0;
    virtual void resetScore() = 0;
    virtual void updateLeaderboard() = 0;
    virtual void startSpectateMode();
    void stopSpectateMode();

    /// Ties the display to its world: the minimap takes the world's size and
    /// the kill feed hears of every player the world ends. The modes call it
    /// right after `layOut`.
    void attachWorld(GameNodeBase* world);
    /// Places the minimap, the kill feed, the spectating card and hint and the
    /// own-rank row for the display's size and orientation; again after a
    /// change of either.
    void placeGenreElements();

    /// Shows `standings` (heaviest first): the ten rows with names and
    /// scores, the user's own place below them when it is further down, the
    /// minimap's marks and, while spectating, whom the camera follows.
    void showStandings(const std::vector<Standing>& standings);
    /// The same for standings that are only the top of a longer list (a
    /// room's leaderboard): the user's own standing, when among them, is at
    /// place `ownRank` (1-based) whatever its index.
    void showStandings(const std::vector<Standing>& standings, int ownRank);
    /// Which of the last standings the camera follows off a game: the
    /// heaviest, or while spectating the player picked with `spectateNext`
    /// as long as it is among the ten heaviest.
    [[nodiscard]] std::size_t observedStanding() const;
    /// While spectating: follow the next (`step` 1) or previous (-1) of the
    /// ten heaviest, round and round; the camera moves at once.
    void spectateNext(int step);
    /// Whom spectating follows, while it does.
    [[nodiscard]] std::optional<LeaderboardRow> getSpectatingTarget() const;
    [[nodiscard]] const std::vector<LeaderboardRow>& getLeaderboardRowsShown() const { return m_rowsShown; }

    /// M: the minimap on or off, remembered in the preferences.
    void toggleMinimap();
    [[nodiscard]] Minimap* getMinimap() const { return m_minimap.get(); }
    [[nodiscard]] KillFeed* getKillFeed() const { return m_killFeed.get(); }
    [[nodiscard]] eng::Node* getOwnRankRow() const { return m_ownRow.get(); }
    /// The light bar behind the user's row among the ten.
    [[nodiscard]] const eng::RoundedRect* getUserBar() const { return m_userBar.get(); }
    [[nodiscard]] eng::RoundedRect* getSpectateCard() const { return m_spectateCard.get(); }
    /// The line on how to change whom spectating follows, on its pill.
    [[nodiscard]] eng::Label* getSpectateHint() const { return m_spectateHint.get(); }
    [[nodiscard]] eng::RoundedRect* getSpectateHintPill() const { return m_spectateHintPill.get(); }
    [[nodiscard]] const eng::RefVector<eng::Label>& getRowScoreLabels() const { return m_rowScoreLabels; }
    /// A line in the kill feed when the user ends someone or someone ends the user.
    void playerEnded(const PlayerEnd& end);
    void clearKillFeed();

    /// Bottom left; bottom right instead while the action button sits on the
    /// left in a game with the button on. Landscape places shift by the
    /// display's overhang.
    [[nodiscard]] eng::Point2 getSettingsButtonPosition() const;
    void updateSettingsButtonPosition();

    void buttonLeaderboardHandler(eng::Ref* sender, eng::ui::TouchEventType type);
    /// What the mode does while its action button is held.
    virtual void buttonActionHandler(eng::Ref* sender, eng::ui::TouchEventType type) = 0;
    void buttonAudioHandler(eng::Ref* sender, eng::ui::TouchEventType type);

    /// Observer of "orientationChanged"; `parameters` is the host's map.
    void orientationChanged(const eng::ValueMap& parameters);
    /// Turns the display (and the settings panel) and moves every element to
    /// its place for the orientation.
    virtual void updateUIRotation(bool rotated);
    /// Lays the display out again for the engine's visible area as it is now
    /// (the window changed size during a game): its own size above the banner
    /// strip, then every element at once through `placeElements`.
    void fitToVisibleArea();

    [[nodiscard]] long long getScore() const { return m_score; }
    [[nodiscard]] bool isSpectating() const { return m_spectating; }
    [[nodiscard]] bool isRotated() const { return m_rotated; }
    [[nodiscard]] int getRotationAngle() const { return m_rotationAngle; }
    [[nodiscard]] int getLastGlobalRank() const { return m_lastGlobalRank; }
    [[nodiscard]] bool isActionButtonOnLeft() const { return m_actionButtonLeft; }
    [[nodiscard]] GameLayerBase* getGameLayer() const { return m_gameLayer; }
    [[nodiscard]] JoypadNode* getJoypad() const { return m_joypad.get(); }
    [[nodiscard]] eng::Label* getTimerLabel() const { return m_timerLabel.get(); }
    [[nodiscard]] eng::Label* getScoreLabel() const { return m_scoreLabel.get(); }
    [[nodiscard]] eng::Label* getGlobalRankLabel() const { return m_globalRankLabel.get(); }
    [[nodiscard]] eng::Sprite* getRankArrow() const { return m_rankArrow.get(); }
    [[nodiscard]] eng::Label* getDiamondsLabel() const { return m_diamondsLabel.get(); }
    [[nodiscard]] eng::Label* getActionTutorialLabel() const { return m_actionTutorialLabel.get(); }
    [[nodiscard]] eng::ui::Button* getActionButton() const { return m_actionButton.get(); }
    [[nodiscard]] eng::ui::Button* getSettingsButton() const { return m_settingsButton.get(); }
    [[nodiscard]] eng::Node* getLeaderboardContainer() const { return m_leaderboardContainer.get(); }
    [[nodiscard]] eng::Node* getLeaderboardExpanded() const { return m_leaderboardExpanded.get(); }
    [[nodiscard]] eng::Sprite* getLeaderboardBackground() const { return m_leaderboardBackground.get(); }
    [[nodiscard]] eng::RGB8 getGuiColor() const { return m_guiColor; }
    [[nodiscard]] const eng::RefVector<eng::Label>& getRowLabels() const { return m_rowLabels; }
    [[nodiscard]] float getDisplayHeight() const { return m_displayHeight; }
    [[nodiscard]] float getVisibleWidth() const { return m_visibleWidth; }

    HudNodeBase();
    ~HudNodeBase() override;

protected:
    /// Creates and places every element, wires the buttons and the observers
    /// ("orientationChanged", "didChangeWorldSkin", "increaseDiamonds"), puts
    /// the joystick on `layer` and adds the display to `parent` hidden.
    bool layOut(eng::Node* parent, GameLayerBase* layer, const std::string& tutorialText);

    /// Puts every element where it belongs for the display's size
    /// (`getVisibleWidth`, `getDisplayHeight`) and orientation (`isRotated`),
    /// moving there over `seconds`, or at once for 0. Both a turn and a new
    /// visible area come through here: a display that adds elements of its
    /// own overrides it, calls this one first and places its own the same way
    /// (`placeElement`).
    virtual void placeElements(float seconds);
    /// Moves `node` (null: nothing) to `target` over `seconds` (0: at once),
    /// in place of an earlier placement still under way.
    static void placeElement(eng::Node* node, eng::Point2 target, float seconds);

    /// Where the score label goes for the orientation.
    [[nodiscard]] virtual eng::Point2 scoreLabelRotationTarget(bool rotated) const;

    /// Row `index` names a player, in the user's colour for the user's own;
    /// a name too long for the panel is drawn smaller.
    void setLeaderboardRow(int index, const std::string& name, bool isUser);
    /// The same with the player's score in the score column.
    void setLeaderboardRow(int index, const std::string& name, long long score, bool isUser);
    void clearLeaderboardRow(int index);
    /// The word of the kill feed for ending a player: "ended", or what the
    /// mode calls it.
    [[nodiscard]] virtual std::string endVerb() const { return "ended"; }

    [[nodiscard]] bool isPlaying() const;
    /// Whether the action button belongs on screen: in a game, with the
    /// "action_button_enabled" preference on.
    [[nodiscard]] bool shouldShowActionButton() const;
    [[nodiscard]] eng::Point2 actionButtonPosition(bool left, bool rotated) const;

    /// The text the score label shows now.
    [[nodiscard]] std::string scoreText() const;

    GameLayerBase* m_gameLayer = nullptr;  // not retained: the layer owns this display
    eng::RefPtr<eng::Label> m_timerLabel;
    eng::RefPtr<eng::Label> m_scoreLabel;
    int m_rotationAngle = 0;
    eng::RefPtr<eng::Label> m_globalRankLabel;
    eng::RefPtr<eng::Sprite> m_rankArrow;
    eng::RefPtr<eng::Node> m_leaderboardContainer;
    eng::RefPtr<eng::Node> m_leaderboardExpanded;
    eng::RefPtr<eng::Sprite> m_leaderboardOpenArrow;
    eng::RefPtr<eng::Sprite> m_leaderboardBackground;
    eng::RefPtr<eng::Sprite> m_leaderboardCollapsed;
    eng::RefPtr<eng::Label> m_leaderboardTitle;
    eng::RefPtr<eng::Label> m_diamondsLabel;
    eng::RefPtr<JoypadNode> m_joypad;
    bool m_rotated = false;
    eng::RefPtr<eng::ui::Button> m_actionButton;
    bool m_actionButtonLeft = false;
    eng::RefPtr<eng::ui::Button> m_settingsButton;
    eng::RefPtr<eng::Label> m_actionTutorialLabel;
    int m_nextUpdateMoment = kNextUpdateMoment;
    float m_visibleWidth = 0.0f;
    float m_displayHeight = 0.0f;
    bool m_spectating = false;
    int m_lastGlobalRank = 0;
    std::optional<int> m_roomRank;
    long long m_score = 0;
    eng::RGB8 m_guiColor{0, 0, 0};
    float m_guiOpacity = 255.0f;
    eng::RefVector<eng::Label> m_rowLabels;
    eng::RefPtr<eng::Sprite> m_timerStrip;
    eng::RefPtr<eng::Node> m_leaderboardButton;

    eng::RefVector<eng::Label> m_rowScoreLabels;

private:
    void createGenreElements();
    void showOwnRank(const Standing* user, int rank);
    void updateSpectateCard();
    /// The bottom-left corner of the visible display area and its top-right,
    /// in the display's units, for the orientation.
    [[nodiscard]] eng::Rect screenBox() const;
    /// Shrinks the global rank below its usual scale when the line and its
    /// arrow would reach under the open leaderboard: a narrow screen leaves
    /// room for a short rank only.
    void fitGlobalRankLabel();

    eng::RefPtr<eng::RoundedRect> m_leaderboardBacking;
    eng::RefPtr<eng::RoundedRect> m_userBar;
    int m_userBarRow = -1;  // the row the bar lies behind, -1 for none
    eng::RefPtr<eng::Node> m_ownRow;
    eng::RefPtr<eng::Label> m_ownRankLabel;
    eng::RefPtr<eng::Label> m_ownNameLabel;
    eng::RefPtr<eng::Label> m_ownScoreLabel;
    eng::RefPtr<Minimap> m_minimap;
    eng::RefPtr<KillFeed> m_killFeed;
    eng::RefPtr<eng::RoundedRect> m_spectateCard;
    eng::RefPtr<eng::Label> m_spectateCaption;
    eng::RefPtr<eng::Label> m_spectateName;
    eng::RefPtr<eng::Label> m_spectateScore;
    eng::RefPtr<eng::Label> m_spectateHint;
    eng::RefPtr<eng::RoundedRect> m_spectateHintPill;
    std::vector<Standing> m_standings;
    std::vector<LeaderboardRow> m_rowsShown;
    /// Compared for identity only, like `Standing::player`.
    const void* m_spectateTarget = nullptr;
};
