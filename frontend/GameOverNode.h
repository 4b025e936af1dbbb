#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTypes.h"
#include "framework/GameResult.h"

namespace eng {
class Label;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class HomeGui;

/// The panel after the user's death: tells what ended the game, its score
/// beside the mode's best and the time alive, counts up the diamonds of the
/// game, offers a rewarded video that pays them once more, and leads on:
/// "Play again" (at once, same nickname and mode, the focused button when it
/// opens) or back to the home screen. Return and Space press the focused
/// button, Tab and the arrows move the focus, R plays again. It polls the host
/// for a video for as long as it lives.
///
/// Its widgets are named for the state dump, scripts and tests: "gameOverPanel"
/// holds "diamondCountLabel", "causeLabel", "scoreLabel", "bestLabel",
/// "timeLabel", "homeButton" (with "homeButtonOutline"), "playAgainButton" and
/// "videoButton" (with "videoButtonOutline"); each button has its "focus" ring.
class GameOverNode : public eng::Node {
public:
    /// The panel's buttons in the order Tab visits them (reading order).
    enum class Focus { Video, Home, PlayAgain };
    /// Keys that press a button are not taken this soon after the panel
    /// opens: Space boosts, and a press meant for the game that just ended
    /// must not start the next one.
    static constexpr std::uint64_t kKeyDelayFrames = 30;
    /// Seconds the dark layer takes to lift when a new game starts from here.
    static constexpr float kPlayAgainFadeSeconds = 0.3f;
    /// Room kept free around the panel when it has to shrink to fit.
    static constexpr float kScreenMargin = 8.0f;
    static constexpr std::uint8_t kDisabledOpacity = 120;
    /// Seconds between questions to the host while no video is known to be
    /// ready, and while one is.
    static constexpr float kPollSeconds = 1.0f;
    static constexpr float kPollReadySeconds = 5.0f;
    /// What the outlines add to the GUI colour on each channel.
    static constexpr int kOutlineLighten = 10;
    static constexpr const char* kPollKey = "checkForAds";

    /// Null on failure. `home` is not retained.
    static GameOverNode* createWithHomeGui(HomeGui* home);

    /// A new game: asks the host about videos, re-tints and disables the video button.
    void reset();
    /// One step of the count-up; the next step follows by itself.
    void updateCounter();
    void refreshWithColor(eng::RGB8 color);

    /// The game that ended: its score, the best, the time and what ended it;
    /// the focus goes to "Play again" and the panel fits the screen.
    void showResult(const GameResult& result);
    /// A key while the panel is up; false when the panel does not take it
    /// (hidden, or a key it has no use for).
    bool handleKey(eng::KeyCode key);
    /// A new game at once, from the panel: same nickname, same mode.
    void playAgain();

    void homeButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void playAgainButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void incentButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void onIncentVideoReady(eng::Ref* sender);
    void onIncentVideoNotReady(eng::Ref* sender);
    void rewardCallback(eng::Ref* sender);
    void checkForAds(float dt);

    /// The diamonds the user's player collected in the game that ended.
    [[nodiscard]] int getEarnedDiamonds() const;

    [[nodiscard]] Focus getFocus() const { return m_focus; }
    /// The button that has the focus.
    [[nodiscard]] eng::ui::Button* getFocusedButton() const;
    [[nodiscard]] bool isVideoRequested() const { return m_videoRequested; }
    [[nodiscard]] bool isVideoReady() const { return m_videoReady; }
    [[nodiscard]] int getShownCount() const { return m_shownCount; }
    [[nodiscard]] int getMultiplier() const { return m_multiplier; }
    /// Seconds between two polls of the host as scheduled now.
    [[nodiscard]] float getPollInterval() const { return m_pollInterval; }

    bool init(HomeGui* home);

    GameOverNode();
    ~GameOverNode() override;

private:
    void disableVideoButton();
    void schedulePolling(float interval);
    void setFocus(Focus focus);
    void moveFocus(eng::KeyCode key);
    void pressFocused();
    /// Scales the panel down (never up) so that it fits the visible screen.
    void fitToScreen();
    [[nodiscard]] bool canFocus(Focus focus) const;

    eng::RefPtr<eng::Sprite> m_panel;
    eng::RefPtr<eng::Sprite> m_diamondIcon;
    eng::RefPtr<eng::Label> m_titleLabel;
    eng::RefPtr<eng::Label> m_offerLabel;
    eng::RefPtr<eng::Label> m_countLabel;
    eng::RefPtr<eng::ui::Button> m_homeButton;
    eng::RefPtr<eng::ui::Button> m_videoButton;
    eng::RefPtr<eng::Sprite> m_homeOutline;
    eng::RefPtr<eng::Sprite> m_videoOutline;
    eng::RefPtr<eng::Label> m_causeLabel;
    eng::RefPtr<eng::Label> m_scoreLabel;
    eng::RefPtr<eng::Label> m_bestLabel;
    eng::RefPtr<eng::Label> m_timeLabel;
    eng::RefPtr<eng::ui::Button> m_playAgainButton;
    eng::RefPtr<eng::Sprite> m_playAgainOutline;
    HomeGui* m_home = nullptr;  // not retained: the game layer owns both
    bool m_videoRequested = false;
    bool m_videoReady = false;
    int m_shownCount = 0;
    int m_multiplier = 1;
    float m_pollInterval = kPollSeconds;
    Focus m_focus = Focus::PlayAgain;
    /// The director's frame count when the panel last opened.
    std::uint64_t m_shownFrame = 0;
};
