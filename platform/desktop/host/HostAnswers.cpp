/*
 * Plays the phone host's part in a conversation with the game. receive() turns an envelope into a
 * queued answer, a video or the quit dialog; advanceFrame() moves the one clock that times answers
 * and videos, and sends what is due. touch(), backKey() and returnKey() offer input to the
 * overlays first and report whether it was taken. Callbacks run inside these calls and may come
 * back into receive(), so state is settled before they are sent.
 */
#include "platform/desktop/host/HostAnswers.h"

#include <json/json.h>

#include <algorithm>
#include <utility>

#include "engine/core/JsonText.h"
#include "engine/scene/Director.h"

namespace desktop {

HostAnswers::HostAnswers(Deliver deliver, Quit quit, Hold hold)
    : m_deliver(std::move(deliver)), m_quit(std::move(quit)), m_hold(std::move(hold)) {}

HostAnswers::~HostAnswers() = default;

// m_videoReadyFrame starts at kVideoLoadFrames, so the first video is ready from frame 90.
bool HostAnswers::isVideoReady() const { return !m_videoShowing && m_frame >= m_videoReadyFrame; }

eng::Rect HostAnswers::quitButtonRect(eng::Size2 visible) {
    return QuitDialog::buttonRect(QuitDialog::Button::Quit, visible);
}

eng::Rect HostAnswers::cancelButtonRect(eng::Size2 visible) {
    return QuitDialog::buttonRect(QuitDialog::Button::Cancel, visible);
}

void HostAnswers::receive(const std::string& envelope) {
    const std::optional<Json::Value> parsed = eng::JsonText::parse(envelope);
    if (!parsed || !parsed->isObject()) return;
    const Json::Value& message = *parsed;
    const std::string name = message.get("calling_method_name", "").asString();
    const Json::Value params = message.get("calling_method_params", Json::Value(Json::objectValue));

    if (name == "canShowAds") {
        const std::string callback = params.isObject()
                                         ? params.get("callback", "canShowAdsCallback").asString()
                                         : "canShowAdsCallback";
        // The answer reflects readiness when it is sent, as a phone host's
        // asynchronous check would.
        m_pending.push_back({m_frame + kAnswerDelayFrames, callback});
    } else if (name == "showIncentVideo") {
        // Not ready also covers a video already playing, so a second request cannot restart its
        // clock.
        if (isVideoReady()) startVideo();
    } else if (name == "backButtonReceiver") {
        openQuitDialog();
    }
}

void HostAnswers::advanceFrame() {
    ++m_frame;
    // A video started at frame 100 ends at frame 280, and the next is ready at 370.
    if (m_videoShowing && m_frame - m_videoStartFrame >= kVideoFrames) endVideo(true);

    // Answers due now, in the order they were asked; delivering one may queue more.
    std::vector<Pending> due;
    // Answers still waiting move to the front and due ones to the back, both in their old order. A
    // question asked at frame 10 carries frame 16 and is due once m_frame reaches 16.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [this](const Pending& p) { return p.frame > m_frame; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(m_pending.end()));
    // The due answers leave the queue before any is delivered: a callback that asks again appends
    // to m_pending, which must not happen while it is being walked.
    m_pending.erase(split, m_pending.end());
    for (const Pending& answer : due) {
        if (m_deliver)
            m_deliver(answer.callback, isVideoReady() ? R"({"canShowAds":true})" : R"({"canShowAds":false})");
    }
}

void HostAnswers::startVideo() {
    m_videoShowing = true;
    m_videoStartFrame = m_frame;
}

void HostAnswers::endVideo(bool rewarded) {
    // Set before the callbacks, so a game that asks for another video from inside one finds none
    // ready.
    m_videoShowing = false;
    m_videoReadyFrame = m_frame + kVideoLoadFrames;
    // Touches that began on the video end with it.
    m_closeTouches.clear();
    if (rewarded && m_deliver) m_deliver("unityAdsRewardCallback", "{\"reward\":1}");
    if (m_deliver) m_deliver("unityAdsDidHideCallback", "{}");
}

void HostAnswers::openQuitDialog() {
    // Returning here keeps the hold balanced: one hold(true) per opening, however often the game
    // hands the key over.
    if (m_quitDialog.isOpen()) return;
    m_quitDialog.open();
    if (m_hold) m_hold(true);
}

void HostAnswers::closeQuitDialog(bool quit) {
    if (!m_quitDialog.isOpen()) return;
    if (quit) {
        // The game stays held: it is taken down from where it stands, as when
        // the window closes, and must not step (nor be told it is back) first.
        if (m_quit) m_quit();
        return;
    }
    m_quitDialog.close();
    if (m_hold) m_hold(false);
}

bool HostAnswers::touch(eng::TouchPhase phase, int id, eng::Point2 designPoint) {
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    if (phase == eng::TouchPhase::Began) {
        // Ids are reused, so a new touch first drops whatever an earlier one with the same id left
        // behind.
        m_claimedTouches.erase(id);
        m_closeTouches.erase(id);
        bool claimed = false;
        if (m_quitDialog.isOpen()) {
            // Modal: every touch is the dialog's, on its buttons or not.
            claimed = true;
            m_quitDialog.touch(phase, id, designPoint, visible);
        } else if (m_videoShowing) {
            claimed = true;
            if (videoCloseRect(visible).containsPoint(designPoint)) m_closeTouches.insert(id);
        }
        if (claimed) m_claimedTouches.insert(id);
        return claimed;
    }

    // The rest of a touch goes where its beginning went, even if the overlay
    // that took it has gone meanwhile.
    if (!m_claimedTouches.contains(id)) return false;
    // A touch that began on the video also ends up here if the dialog has opened since.
    if (m_quitDialog.isOpen()) {
        const QuitDialog::Button chosen = m_quitDialog.touch(phase, id, designPoint, visible);
        if (phase != eng::TouchPhase::Moved) m_claimedTouches.erase(id);
        if (chosen != QuitDialog::Button::None) closeQuitDialog(chosen == QuitDialog::Button::Quit);
        return true;
    }
    if (phase == eng::TouchPhase::Moved) return true;
    m_claimedTouches.erase(id);
    // Closing needs both the press and the release on the mark. Sliding off before letting go
    // leaves the video running, and so does a touch that finishes in any phase but Ended.
    const bool onClose = m_closeTouches.erase(id) > 0;
    if (phase == eng::TouchPhase::Ended && onClose && m_videoShowing &&
        videoCloseRect(visible).containsPoint(designPoint)) {
        endVideo(false);
    }
    return true;
}

bool HostAnswers::backKey() {
    // One press closes one overlay: with the dialog open over a video, the video plays on.
    if (m_quitDialog.isOpen()) {
        closeQuitDialog(false);
        return true;
    }
    if (m_videoShowing) {
        endVideo(false);
        return true;
    }
    return false;
}

bool HostAnswers::returnKey() {
    if (!m_quitDialog.isOpen()) return false;
    closeQuitDialog(true);
    return true;
}

void HostAnswers::draw(eng::Renderer& renderer) {
    if (m_videoShowing) {
        m_videoOverlay.draw(renderer, std::min(m_frame - m_videoStartFrame, kVideoFrames), kVideoFrames);
    }
    // Drawn last to lie over the video, matching the input methods, which ask the dialog first.
    m_quitDialog.draw(renderer);
}

}  // namespace desktop
