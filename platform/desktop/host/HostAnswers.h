#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/TouchPhase.h"
#include "platform/desktop/overlay/QuitDialog.h"
#include "platform/desktop/overlay/VideoOverlay.h"

namespace eng {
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
/// - "displayBanner", "hideBanner", "loadInterstitial", "displayInterstitial":
///   accepted (the host log has them) and nothing more: a desktop window shows
///   no advertising, and the game waits for no answer to them.
/// - "backButtonReceiver": the game handed the back key over; the host asks
///   "Quit the game?". While the question is up the game is held (`hold`
///   with true) and the dialog takes every touch and key: Return or Quit
///   quits, the back key or Cancel closes it and lets the game go on (`hold`
///   with false). Another hand-over meanwhile changes nothing.
///
/// Everything is counted in frames, so headless runs replay exactly. Overlays
/// are drawn by the host over the game's frame and take the touches that
/// land on them. Main thread only.
class HostAnswers {
public:
    using Deliver = std::function<void(const std::string& name, const std::string& parametersJson)>;
    using Quit = std::function<void()>;
    using Hold = std::function<void(bool held)>;

    static constexpr std::uint64_t kAnswerDelayFrames = 6;
    static constexpr std::uint64_t kVideoLoadFrames = 90;
    static constexpr std::uint64_t kVideoFrames = 180;

    /// `deliver` sends a callback into the game (through the logging bridge);
    /// `quit` ends the application; `hold` pauses the game while a dialog is
    /// up, and lets it go on after.
    HostAnswers(Deliver deliver, Quit quit, Hold hold = {});
    ~HostAnswers();
    HostAnswers(const HostAnswers&) = delete;
    HostAnswers& operator=(const HostAnswers&) = delete;

    /// An envelope the game sent. Unknown messages and unreadable text are
    /// ignored: the log already holds them.
    void receive(const std::string& envelope);
    /// Called at the start of every frame the game steps: delivers the answers
    /// that are due and runs the overlays' clocks.
    void advanceFrame();
    /// A touch in design units. True when an overlay took it; the game then
    /// never sees it (nor the rest of that touch).
    bool touch(eng::TouchPhase phase, int id, eng::Point2 designPoint);
    /// True when the back key closed an overlay instead of reaching the game.
    bool backKey();
    /// True when the Return key answered an overlay instead of reaching the game.
    bool returnKey();
    /// Draws the overlays over the frame just drawn.
    void draw(eng::Renderer& renderer);

    [[nodiscard]] std::uint64_t frame() const { return m_frame; }
    [[nodiscard]] bool isVideoReady() const;
    [[nodiscard]] bool isVideoShowing() const { return m_videoShowing; }
    [[nodiscard]] bool isQuitDialogOpen() const { return m_quitDialog.isOpen(); }
    /// True while an overlay takes every key (the quit dialog): the game gets none.
    [[nodiscard]] bool takesKeys() const { return isQuitDialogOpen(); }

    /// Where the overlays' controls sit, in design units, for the visible size `visible`.
    [[nodiscard]] static eng::Rect videoCloseRect(eng::Size2 visible) {
        return VideoOverlay::closeRect(visible);
    }
    [[nodiscard]] static eng::Rect quitButtonRect(eng::Size2 visible);
    [[nodiscard]] static eng::Rect cancelButtonRect(eng::Size2 visible);

private:
    /// A "canShowAds" question waiting for its answer.
    struct Pending {
        std::uint64_t frame;
        std::string callback;
    };

    void startVideo();
    void endVideo(bool rewarded);
    void openQuitDialog();
    void closeQuitDialog(bool quit);

    Deliver m_deliver;
    Quit m_quit;
    Hold m_hold;
    std::uint64_t m_frame = 0;
    std::vector<Pending> m_pending;

    std::uint64_t m_videoReadyFrame = kVideoLoadFrames;
    bool m_videoShowing = false;
    std::uint64_t m_videoStartFrame = 0;

    // Touches an overlay took, by id; and those that began on a close mark.
    std::set<int> m_claimedTouches;
    std::set<int> m_closeTouches;

    QuitDialog m_quitDialog;
    VideoOverlay m_videoOverlay;
};

}  // namespace desktop
