#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class Label;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class HomeGui;

/// The panel after the user's death: counts up the diamonds of the game that
/// ended, offers a rewarded video that pays them once more, and leads back to
/// the home screen. It polls the host for a video for as long as it lives.
class GameOverNode : public eng::Node {
public:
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

    void homeButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void incentButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void onIncentVideoReady(eng::Ref* sender);
    void onIncentVideoNotReady(eng::Ref* sender);
    void rewardCallback(eng::Ref* sender);
    void checkForAds(float dt);

    /// The diamonds the user's player collected in the game that ended.
    [[nodiscard]] int getEarnedDiamonds() const;

    [[nodiscard]] eng::Sprite* getPanel() const { return m_panel.get(); }
    [[nodiscard]] eng::Label* getCountLabel() const { return m_countLabel.get(); }
    [[nodiscard]] eng::ui::Button* getHomeButton() const { return m_homeButton.get(); }
    [[nodiscard]] eng::ui::Button* getVideoButton() const { return m_videoButton.get(); }
    [[nodiscard]] eng::Sprite* getHomeOutline() const { return m_homeOutline.get(); }
    [[nodiscard]] eng::Sprite* getVideoOutline() const { return m_videoOutline.get(); }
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

    eng::RefPtr<eng::Sprite> m_panel;
    eng::RefPtr<eng::Sprite> m_diamondIcon;
    eng::RefPtr<eng::Label> m_titleLabel;
    eng::RefPtr<eng::Label> m_offerLabel;
    eng::RefPtr<eng::Label> m_countLabel;
    eng::RefPtr<eng::ui::Button> m_homeButton;
    eng::RefPtr<eng::ui::Button> m_videoButton;
    eng::RefPtr<eng::Sprite> m_homeOutline;
    eng::RefPtr<eng::Sprite> m_videoOutline;
    HomeGui* m_home = nullptr;  // not retained: the game layer owns both
    bool m_videoRequested = false;
    bool m_videoReady = false;
    int m_shownCount = 0;
    int m_multiplier = 1;
    float m_pollInterval = kPollSeconds;
};
