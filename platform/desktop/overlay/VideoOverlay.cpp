/*
 * Draws the screen of a running video from two frame counts, `elapsed` and `length`, and keeps no
 * clock of its own. The first `draw` builds the nodes; each one then places them for the current
 * visible size and works out the bar's share and the seconds left. There is no open or closed
 * state here: whenever `draw` is called, the screen is shown.
 */
#include "platform/desktop/overlay/VideoOverlay.h"

#include <algorithm>
#include <string>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "platform/desktop/overlay/HostArt.h"

namespace desktop {

namespace {

constexpr float kCloseMargin = 8.0f;
// Frame counts are turned into seconds at this rate, so `elapsed` and `length` must be counted at
// 60 a second for the countdown to be true.
constexpr std::uint64_t kFramesPerSecond = 60;
// Offsets from the card's centre, design units; the medallion sits on the card's top edge.
constexpr float kBadgeY = HostArt::kCardSize.height / 2.0f;
constexpr float kTitleY = 10.0f;
constexpr float kProgressY = -18.0f;
constexpr float kCountdownY = -40.0f;
constexpr float kTitleSize = 18.0f;
constexpr float kCountdownSize = 12.0f;

const eng::RGBA8 kScreenColor{6, 9, 18, 240};

std::string countdown(std::uint64_t framesLeft) {
    // Rounds up, so 0 shows only when no frame is left: 61 frames give 2, 60 and 1 both give 1.
    const std::uint64_t seconds = (framesLeft + kFramesPerSecond - 1) / kFramesPerSecond;
    return "Reward in " + std::to_string(seconds) + " s";
}

}  // namespace

VideoOverlay::VideoOverlay() = default;

VideoOverlay::~VideoOverlay() = default;

eng::Rect VideoOverlay::closeRect(eng::Size2 visible) {
    // y grows upwards, so the top-right corner is measured back from both sizes: 480 by 320 puts
    // the origin at (444, 284).
    return {visible.width - kCloseSize - kCloseMargin, visible.height - kCloseSize - kCloseMargin, kCloseSize,
            kCloseSize};
}

void VideoOverlay::build() {
    if (m_root) return;
    m_root = eng::Node::create();
    m_screen = eng::LayerColor::create(kScreenColor, 1.0f, 1.0f);
    m_card = HostArt::card();
    m_badge = HostArt::badge("host_badge_video.png");
    m_title = HostArt::text("Rewarded video", kTitleSize, HostArt::kTitleColor);
    m_track = HostArt::image("host_progress_track.png");
    m_progress = eng::ClippingNode::create();
    m_fill = eng::Sprite::create("host_progress_fill.png");
    if (m_fill) {
        // The fill's bottom-left corner sits on the clip's origin, so a clip that starts at 0
        // uncovers it from the left end.
        m_fill->setAnchorPoint({0.0f, 0.0f});
        m_progress->addChild(m_fill.get());
    }
    // The text is only a first value; `draw` replaces it with the time really left.
    m_countdown = HostArt::text(countdown(0), kCountdownSize, HostArt::kBodyColor);
    m_close = HostArt::image("host_close.png");
    for (eng::Node* node : {m_screen.get(), m_card.get(), m_badge.get(), m_title.get(), m_track.get(),
                            static_cast<eng::Node*>(m_progress.get()),
                            static_cast<eng::Node*>(m_countdown.get()), m_close.get()}) {
        if (node) m_root->addChild(node);
    }
}

void VideoOverlay::draw(eng::Renderer& renderer, std::uint64_t elapsed, std::uint64_t length) {
    build();
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Point2 centre{visible.width / 2.0f, visible.height / 2.0f};
    // Must come before the arithmetic below: the counts are unsigned, so `length - elapsed` would
    // wrap to a huge number past the end, and the bar's share would exceed 1.
    elapsed = std::min(elapsed, length);
    if (m_screen) m_screen->setContentSize(visible);
    if (m_card) m_card->setPosition(centre);
    if (m_badge) m_badge->setPosition(centre.x, centre.y + kBadgeY);
    if (m_title) m_title->setPosition(centre.x, centre.y + kTitleY);
    if (m_track) m_track->setPosition(centre.x, centre.y + kProgressY);
    if (m_fill) {
        // The fill is the groove's size; the clip shows its done share, from the left.
        const eng::Size2 bar = m_fill->getContentSize();
        m_progress->setPosition(centre.x - bar.width / 2.0f, centre.y + kProgressY - bar.height / 2.0f);
        // A video of no length counts as finished, which also avoids dividing by zero. With 450 of
        // 1800 frames gone the share is 0.25, so a bar 160 wide shows 40, and the 1350 frames left
        // read as 23 s.
        const float done = length > 0 ? static_cast<float>(elapsed) / static_cast<float>(length) : 1.0f;
        m_progress->setClippingRect({0.0f, 0.0f, bar.width * done, bar.height});
    }
    if (m_countdown) {
        const std::string text = countdown(length - elapsed);
        // The string is set only when the second changes, not on every frame.
        if (m_countdown->getString() != text) m_countdown->setString(text);
        m_countdown->setPosition(centre.x, centre.y + kCountdownY);
    }
    if (m_close) {
        // Drawn from the same rectangle that `closeRect` gives to callers, so the mark and the
        // place to tap agree.
        const eng::Rect close = closeRect(visible);
        m_close->setPosition(close.origin.x + kCloseSize / 2.0f, close.origin.y + kCloseSize / 2.0f);
    }
    HostArt::drawOver(renderer, *m_root);
}

}  // namespace desktop
