/*
 * Plays the part of a phone's ad services on a frame counter. Messages from the game change flags
 * and store due frames; the per-frame step then ends overlays whose time is up and delivers queued
 * answers through the callback given at construction. Touches and the back key can end an overlay
 * early, and they share the ending code with the clock. Drawing reads the same state and the same
 * rectangles that touches are tested against, so what is seen and what can be tapped agree.
 */
#include "platform/desktop/HostAnswers.h"

#include <json/json.h>

#include <algorithm>
#include <utility>

#include "engine/core/JsonText.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

namespace desktop {

namespace {

constexpr const char* kFont = "Arial_Rounded_MT_Bold.fnt";
// Banner height as a share of the visible width: 50 units at a width of 320, 100 at 640.
constexpr float kBannerRatio = 50.0f / 320.0f;
constexpr float kCloseMargin = 8.0f;
constexpr float kProgressHeight = 8.0f;
constexpr float kProgressWidthRatio = 0.7f;
constexpr std::uint64_t kFramesPerSecond = 60;

const eng::RGBA8 kBannerColor{36, 40, 52, 235};
const eng::RGBA8 kInterstitialColor{246, 246, 250, 245};
const eng::RGBA8 kVideoColor{0, 0, 0, 235};
const eng::RGBA8 kCloseColor{70, 70, 78, 255};
const eng::RGBA8 kTrackColor{90, 90, 96, 255};
const eng::RGBA8 kProgressColor{255, 200, 7, 255};

// The 1 by 1 size is a placeholder; layoutOverlays gives each box its real size before it is
// drawn.
eng::LayerColor* box(eng::RGBA8 color) {
    eng::LayerColor* layer = eng::LayerColor::create(color, 1.0f, 1.0f);
    return layer;
}

eng::Label* text(const std::string& content, float scale, eng::RGB8 color) {
    eng::Label* label = eng::Label::createWithBMFont(kFont, content, eng::TextHAlignment::Center);
    // Anchored at its middle, so layout can centre a label by giving it the centre point of its
    // parent.
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(scale);
    label->setColor(color);
    return label;
}

void place(eng::Node* node, const eng::Rect& rect) {
    node->setPosition(rect.origin);
    node->setContentSize(rect.size);
}

// Rounds up, so the text shows 0 only when no frames are left: 180 and 121 frames give 3 s, 120
// gives 2 s, and 1 gives 1 s.
std::string rewardCountdown(std::uint64_t framesLeft) {
    const std::uint64_t seconds = (framesLeft + kFramesPerSecond - 1) / kFramesPerSecond;
    return "Reward in " + std::to_string(seconds) + " s";
}

}  // namespace

HostAnswers::HostAnswers(Deliver deliver, Quit quit)
    : m_deliver(std::move(deliver)), m_quit(std::move(quit)) {}

// Defined here because the header only forward-declares the node classes that the RefPtr members
// hold.
HostAnswers::~HostAnswers() = default;

// The ready frame starts at 90 and moves on when a video ends: one that ends at frame 300 makes
// the next ready at frame 390.
bool HostAnswers::isVideoReady() const { return !m_videoShowing && m_frame >= m_videoReadyFrame; }

bool HostAnswers::isInterstitialLoaded() const {
    return m_interstitialRequested && m_frame >= m_interstitialReadyFrame;
}

eng::Rect HostAnswers::bannerRect(eng::Size2 visible) {
    return {0.0f, 0.0f, visible.width, visible.width * kBannerRatio};
}

eng::Rect HostAnswers::interstitialRect(eng::Size2 visible) {
    return {0.0f, visible.height - kInterstitialHeight, visible.width, kInterstitialHeight};
}

// Right-aligned with a margin and centred in the band's height. For a visible size of 320 by 480
// the band starts at y 416, so the mark's corner is at x 320 - 28 - 8 = 284 and y 416 + (64 - 28)
// / 2 = 434.
eng::Rect HostAnswers::interstitialCloseRect(eng::Size2 visible) {
    const eng::Rect band = interstitialRect(visible);
    return {band.origin.x + band.size.width - kCloseSize - kCloseMargin,
            band.origin.y + (band.size.height - kCloseSize) / 2.0f, kCloseSize, kCloseSize};
}

eng::Rect HostAnswers::videoCloseRect(eng::Size2 visible) {
    return {visible.width - kCloseSize - kCloseMargin, visible.height - kCloseSize - kCloseMargin, kCloseSize,
            kCloseSize};
}

void HostAnswers::receive(const std::string& envelope) {
    const std::optional<Json::Value> parsed = eng::JsonText::parse(envelope);
    if (!parsed || !parsed->isObject()) return;
    const Json::Value& message = *parsed;
    const std::string name = message.get("calling_method_name", "").asString();
    const Json::Value params = message.get("calling_method_params", Json::Value(Json::objectValue));

    if (name == "canShowAds") {
        // Looking up a member in a JSON value that is neither an object nor null is an error in
        // jsoncpp, so other parameter types go straight to the default name.
        const std::string callback = params.isObject()
                                         ? params.get("callback", "canShowAdsCallback").asString()
                                         : "canShowAdsCallback";
        // The answer reflects readiness when it is sent, as a phone host's
        // asynchronous check would.
        m_pending.push_back({m_frame + kAnswerDelayFrames, callback});
    } else if (name == "showIncentVideo") {
        // A request made before a video is ready is dropped, and neither video callback is sent
        // for it.
        if (isVideoReady()) startVideo();
    } else if (name == "loadInterstitial") {
        // Repeating the request does not restart the wait: asked at frame 100 and again at 130,
        // the interstitial is still ready at frame 160.
        if (!m_interstitialRequested) {
            m_interstitialRequested = true;
            m_interstitialReadyFrame = m_frame + kInterstitialLoadFrames;
        }
    } else if (name == "displayInterstitial") {
        // The next interstitial can finish loading while one is showing, so being loaded is not
        // enough to start it.
        if (isInterstitialLoaded() && !m_interstitialShowing) startInterstitial();
    } else if (name == "displayBanner") {
        m_bannerShown = true;
    } else if (name == "hideBanner") {
        m_bannerShown = false;
        if (m_interstitialShowing) endInterstitial();
    } else if (name == "backButtonReceiver") {
        if (m_quit) m_quit();
    }
}

void HostAnswers::advanceFrame() {
    ++m_frame;
    // Overlays end before answers go out, so an answer due in this frame sees the state after the
    // ending. A video started at frame 100 ends at frame 280.
    if (m_videoShowing && m_frame - m_videoStartFrame >= kVideoFrames) endVideo(true);
    if (m_interstitialShowing && m_frame >= m_interstitialEndFrame) endInterstitial();

    // Answers due now, in the order they were asked; delivering one may queue more.
    std::vector<Pending> due;
    // Moves the due answers to the back while both groups keep their order: at frame 20, entries
    // due at 20, 21 and 20 become 21, then the two for 20. They leave m_pending before any
    // delivery, because a callback that reaches receive() may grow that vector and invalidate
    // iterators into it.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [this](const Pending& p) { return p.frame > m_frame; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(m_pending.end()));
    m_pending.erase(split, m_pending.end());
    for (const Pending& answer : due) {
        // Readiness is worked out anew for each answer. If one callback starts the video, the
        // answers after it in the same frame say false.
        if (m_deliver)
            m_deliver(answer.callback, isVideoReady() ? R"({"canShowAds":true})" : R"({"canShowAds":false})");
    }
}

void HostAnswers::startVideo() {
    m_videoShowing = true;
    m_videoStartFrame = m_frame;
}

// The state is updated before the callbacks run, so a callback that sends a new message finds the
// video already over and its reload wait already started.
void HostAnswers::endVideo(bool rewarded) {
    m_videoShowing = false;
    m_videoReadyFrame = m_frame + kVideoLoadFrames;
    // Touches that began on the video end with it.
    m_closeTouches.clear();
    if (rewarded && m_deliver) m_deliver("unityAdsRewardCallback", "{\"reward\":1}");
    if (m_deliver) m_deliver("unityAdsDidHideCallback", "{}");
}

void HostAnswers::startInterstitial() {
    m_interstitialShowing = true;
    m_interstitialEndFrame = m_frame + kInterstitialFrames;
    // Shown once; the game asks for the next one before it wants it.
    m_interstitialRequested = false;
}

void HostAnswers::endInterstitial() {
    m_interstitialShowing = false;
    // Only the close marks are forgotten. The ids stay in m_claimedTouches, so a finger still down
    // remains hidden from the game until it lifts.
    m_closeTouches.clear();
}

// An overlay claims a touch when it begins, and that decision holds until the touch ends, wherever
// the finger moves and whichever overlays come or go meanwhile.
bool HostAnswers::touch(eng::TouchPhase phase, int id, eng::Point2 designPoint) {
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    if (phase == eng::TouchPhase::Began) {
        // Ids are reused, so anything remembered from an earlier touch with this id is dropped
        // before the new one is judged.
        m_claimedTouches.erase(id);
        m_closeTouches.erase(id);
        bool claimed = false;
        // Tested from the front overlay to the back, the reverse of the drawing order. The video
        // covers the whole screen and claims any point; with only the interstitial up, a point
        // outside its band can still land on the banner.
        if (m_videoShowing) {
            claimed = true;
            if (videoCloseRect(visible).containsPoint(designPoint)) m_closeTouches.insert(id);
        } else if (m_interstitialShowing && interstitialRect(visible).containsPoint(designPoint)) {
            claimed = true;
            if (interstitialCloseRect(visible).containsPoint(designPoint)) m_closeTouches.insert(id);
        } else if (m_bannerShown && bannerRect(visible).containsPoint(designPoint)) {
            claimed = true;
        }
        if (claimed) m_claimedTouches.insert(id);
        return claimed;
    }

    // A touch that began on the game stays with the game, even if an overlay has since appeared
    // under it.
    if (!m_claimedTouches.contains(id)) return false;
    if (phase == eng::TouchPhase::Moved) return true;
    m_claimedTouches.erase(id);
    // The erase both reads and clears the mark, as its count is 1 only if the touch began on a
    // close mark. A cancelled touch is cleaned up the same way but closes nothing.
    const bool onClose = m_closeTouches.erase(id) > 0;
    if (phase != eng::TouchPhase::Ended || !onClose) return true;
    // The finger must also lift on the mark, so sliding off it before release leaves the overlay
    // open.
    if (m_videoShowing && videoCloseRect(visible).containsPoint(designPoint)) {
        endVideo(false);
    } else if (m_interstitialShowing && interstitialCloseRect(visible).containsPoint(designPoint)) {
        endInterstitial();
    }
    return true;
}

// One press closes one overlay, the video first as it lies on top. A banner does not use up the
// key, which then goes on to the game.
bool HostAnswers::backKey() {
    if (m_videoShowing) {
        endVideo(false);
        return true;
    }
    if (m_interstitialShowing) {
        endInterstitial();
        return true;
    }
    return false;
}

void HostAnswers::buildOverlays() {
    // The banner node stands for all three trees: they are built together at the first draw that
    // needs one, then reused.
    if (m_bannerNode) return;
    m_bannerNode = box(kBannerColor);
    m_bannerNode->addChild(text("Advertisement", 0.6f, eng::RGB8::white()));

    m_interstitialNode = box(kInterstitialColor);
    m_interstitialNode->addChild(text("Advertisement", 0.7f, {40, 40, 48}));
    eng::LayerColor* interstitialClose = box(kCloseColor);
    interstitialClose->addChild(text("X", 0.7f, eng::RGB8::white()));
    m_interstitialNode->addChild(interstitialClose);

    // The order of the children matters, because layoutOverlays finds them by index: 0 title, 1
    // track, 2 progress, 3 countdown, 4 close mark. A child inserted in between shifts the later
    // indices.
    m_videoNode = box(kVideoColor);
    m_videoNode->addChild(text("Rewarded video", 0.9f, eng::RGB8::white()));
    m_videoNode->addChild(box(kTrackColor));
    m_videoProgress = box(kProgressColor);
    m_videoNode->addChild(m_videoProgress.get());
    m_videoCountdown = text(rewardCountdown(kVideoFrames), 0.6f, eng::RGB8::white());
    m_videoNode->addChild(m_videoCountdown.get());
    eng::LayerColor* videoClose = box(kCloseColor);
    videoClose->addChild(text("X", 0.7f, eng::RGB8::white()));
    m_videoNode->addChild(videoClose);
}

void HostAnswers::layoutOverlays(eng::Size2 visible) {
    const eng::Rect banner = bannerRect(visible);
    place(m_bannerNode.get(), banner);
    m_bannerNode->getChildren().at(0)->setPosition(banner.size.width / 2.0f, banner.size.height / 2.0f);

    // Children are positioned in their parent's space: the band's origin is
    // its bottom-left corner.
    const eng::Rect band = interstitialRect(visible);
    place(m_interstitialNode.get(), band);
    m_interstitialNode->getChildren().at(0)->setPosition(band.size.width / 2.0f, band.size.height / 2.0f);
    eng::Rect close = interstitialCloseRect(visible);
    eng::Node* interstitialClose = m_interstitialNode->getChildren().at(1);
    // The close mark's rectangle is in design units, so the band's origin is subtracted: (284,
    // 434) in a band at (0, 416) becomes (284, 18).
    place(interstitialClose, {close.origin - band.origin, close.size});
    interstitialClose->getChildren().at(0)->setPosition(kCloseSize / 2.0f, kCloseSize / 2.0f);

    place(m_videoNode.get(), {0.0f, 0.0f, visible.width, visible.height});
    const float cx = visible.width / 2.0f;
    const float cy = visible.height / 2.0f;
    const float track = visible.width * kProgressWidthRatio;
    m_videoNode->getChildren().at(0)->setPosition(cx, cy + 40.0f);
    place(m_videoNode->getChildren().at(1),
          {cx - track / 2.0f, cy - kProgressHeight / 2.0f, track, kProgressHeight});
    // The cap keeps the bar within its track and keeps the unsigned subtraction for the countdown
    // from wrapping. After 90 of 180 frames the bar is half full and the text says 2 s.
    const std::uint64_t elapsed = m_videoShowing ? std::min(m_frame - m_videoStartFrame, kVideoFrames) : 0;
    const float done = static_cast<float>(elapsed) / static_cast<float>(kVideoFrames);
    place(m_videoProgress.get(),
          {cx - track / 2.0f, cy - kProgressHeight / 2.0f, track * done, kProgressHeight});
    m_videoCountdown->setPosition(cx, cy - 30.0f);
    const std::string countdown = rewardCountdown(kVideoFrames - elapsed);
    // Layout runs on each draw, but the text changes only about once a second, so the label is
    // left alone in between.
    if (m_videoCountdown->getString() != countdown) m_videoCountdown->setString(countdown);
    close = videoCloseRect(visible);
    eng::Node* videoClose = m_videoNode->getChildren().at(4);
    // The video node's origin is (0, 0), so this rectangle needs no conversion to its parent's
    // space.
    place(videoClose, close);
    videoClose->getChildren().at(0)->setPosition(kCloseSize / 2.0f, kCloseSize / 2.0f);
}

void HostAnswers::draw(eng::Renderer& renderer) {
    if (!m_bannerShown && !m_interstitialShowing && !m_videoShowing) return;
    buildOverlays();
    const eng::Director* director = eng::Director::getInstance();
    layoutOverlays(director->getVisibleSize());
    const eng::AffineTransform toFrame = director->getDesignToFrameTransform();
    // Overlays are drawn at full opacity whatever value the renderer was left with, and that value
    // is put back afterwards.
    const float opacity = renderer.getGlobalOpacity();
    renderer.setGlobalOpacity(1.0f);
    if (m_bannerShown) m_bannerNode->visit(renderer, toFrame);
    if (m_interstitialShowing) m_interstitialNode->visit(renderer, toFrame);
    if (m_videoShowing) m_videoNode->visit(renderer, toFrame);
    renderer.setGlobalOpacity(opacity);
}

}  // namespace desktop
