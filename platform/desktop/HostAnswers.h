#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/TouchPhase.h"

namespace eng {
class LayerColor;
class Label;
class Node;
class Renderer;
}  // namespace eng

namespace desktop {

/// The desktop stand-in for the phone host's advertising and system services:
/// it answers the game's messages the way the game waits for them.
///
/// - "canShowAds": answered a few frames later through the callback the
///   request names; a rewarded video is ready once it has "loaded" (shortly
///   after start and again after each video), and not while one plays.
/// - "showIncentVideo": a full-screen video overlay with a progress bar. Left
///   to run to its end it grants the reward ("unityAdsRewardCallback"); its
///   close mark or the back key end it early without one. Either way
///   "unityAdsDidHideCallback" follows.
/// - "loadInterstitial" / "displayInterstitial": a loaded interstitial shows as
///   a band along the top edge for a few seconds; tapping its close mark ends
///   it sooner. The game's own controls at game over sit lower, and the band
///   goes when the home screen returns (the game then hides its banner).
/// - "displayBanner" / "hideBanner": a banner in the strip along the bottom
///   edge that the game keeps free of controls.
/// - "backButtonReceiver": the game handed the back key over; the host quits.
///
/// Everything is counted in frames, so headless runs replay exactly. Overlays
/// are drawn by the host over the game's frame and take the touches that
/// land on them. Main thread only.
class HostAnswers {
public:
    using Deliver = std::function<void(const std::string& name, const std::string& parametersJson)>;
    using Quit = std::function<void()>;

    static constexpr std::uint64_t kAnswerDelayFrames = 6;
    static constexpr std::uint64_t kVideoLoadFrames = 90;
    static constexpr std::uint64_t kVideoFrames = 180;
    static constexpr std::uint64_t kInterstitialLoadFrames = 60;
    static constexpr std::uint64_t kInterstitialFrames = 180;
    /// Height of the interstitial band, design units.
    static constexpr float kInterstitialHeight = 64.0f;
    /// Side of the square close marks, design units.
    static constexpr float kCloseSize = 28.0f;

    /// `deliver` sends a callback into the game (through the logging bridge);
    /// `quit` ends the application.
    HostAnswers(Deliver deliver, Quit quit);
    ~HostAnswers();
    HostAnswers(const HostAnswers&) = delete;
    HostAnswers& operator=(const HostAnswers&) = delete;

    /// An envelope the game sent. Unknown messages and unreadable text are
    /// ignored: the log already holds them.
    void receive(const std::string& envelope);
    /// Called at the start of every frame, before the game steps: delivers
    /// the answers that are due and runs the overlays' clocks.
    void advanceFrame();
    /// A touch in design units. True when an overlay took it; the game then
    /// never sees it (nor the rest of that touch).
    bool touch(eng::TouchPhase phase, int id, eng::Point2 designPoint);
    /// True when the back key closed an overlay instead of reaching the game.
    bool backKey();
    /// Draws the overlays over the frame just drawn.
    void draw(eng::Renderer& renderer);

    [[nodiscard]] std::uint64_t frame() const { return m_frame; }
    [[nodiscard]] bool isVideoReady() const;
    [[nodiscard]] bool isVideoShowing() const { return m_videoShowing; }
    [[nodiscard]] bool isInterstitialShowing() const { return m_interstitialShowing; }
    [[nodiscard]] bool isInterstitialLoaded() const;
    [[nodiscard]] bool isBannerShown() const { return m_bannerShown; }

    /// Where the overlays sit, in design units, for the visible size `visible`.
    [[nodiscard]] static eng::Rect bannerRect(eng::Size2 visible);
    [[nodiscard]] static eng::Rect interstitialRect(eng::Size2 visible);
    [[nodiscard]] static eng::Rect interstitialCloseRect(eng::Size2 visible);
    [[nodiscard]] static eng::Rect videoCloseRect(eng::Size2 visible);

private:
    /// A "canShowAds" question waiting for its answer.
    struct Pending {
        std::uint64_t frame;
        std::string callback;
    };

    void startVideo();
    void endVideo(bool rewarded);
    void startInterstitial();
    void endInterstitial();
    void buildOverlays();
    void layoutOverlays(eng::Size2 visible);

    Deliver m_deliver;
    Quit m_quit;
    std::uint64_t m_frame = 0;
    std::vector<Pending> m_pending;

    std::uint64_t m_videoReadyFrame = kVideoLoadFrames;
    bool m_videoShowing = false;
    std::uint64_t m_videoStartFrame = 0;

    bool m_interstitialRequested = false;
    std::uint64_t m_interstitialReadyFrame = 0;
    bool m_interstitialShowing = false;
    std::uint64_t m_interstitialEndFrame = 0;

    bool m_bannerShown = false;

    // Touches an overlay took, by id; and those that began on a close mark.
    std::set<int> m_claimedTouches;
    std::set<int> m_closeTouches;

    eng::RefPtr<eng::Node> m_bannerNode;
    eng::RefPtr<eng::Node> m_interstitialNode;
    eng::RefPtr<eng::Node> m_videoNode;
    eng::RefPtr<eng::LayerColor> m_videoProgress;
    eng::RefPtr<eng::Label> m_videoCountdown;
};

}  // namespace desktop
