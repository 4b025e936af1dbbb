/*
 * Shows a "Paused" card whose hint depends on why the game stands still. Each `draw` asks
 * `hintFor` first, and an empty hint means no card at all. The nodes are built on the first draw
 * that needs them and kept; after that only their positions, the veil's size and the hint's text
 * are brought up to date.
 */
#include "platform/desktop/overlay/PauseOverlay.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "platform/desktop/overlay/HostArt.h"
#include "platform/desktop/window/PauseReasons.h"

namespace desktop {

namespace {

constexpr std::uint8_t kVeilOpacity = 120;
// Offsets from the card's centre, design units; the medallion sits on the card's top edge.
constexpr float kBadgeY = HostArt::kCardSize.height / 2.0f;
constexpr float kTitleY = -2.0f;
constexpr float kHintY = -34.0f;
constexpr float kTitleSize = 24.0f;
constexpr float kHintSize = 12.0f;

}  // namespace

PauseOverlay::PauseOverlay() = default;

PauseOverlay::~PauseOverlay() = default;

std::string PauseOverlay::hintFor(const PauseReasons& reasons) {
    using Reason = PauseReasons::Reason;
    // The order is the priority. A dialog hides the card whatever else holds. The player's pause
    // comes before the lost focus: with both, a click would not resume the game, so the hint must
    // name P.
    if (reasons.has(Reason::Dialog)) return {};
    if (reasons.has(Reason::User)) return "Press P to resume";
    if (reasons.has(Reason::Focus)) return "Click the window to resume";
    return {};
}

void PauseOverlay::build() {
    // The root doubles as the "already built" mark, so a part that could not be made stays null
    // and is not tried again.
    if (m_root) return;
    m_root = eng::Node::create();
    m_veil = HostArt::veil(kVeilOpacity);
    m_card = HostArt::card();
    m_badge = HostArt::badge("host_badge_pause.png");
    m_title = HostArt::text("Paused", kTitleSize, HostArt::kTitleColor);
    // A placeholder: `draw` puts the real hint in before the label is first shown.
    m_hint = HostArt::text(" ", kHintSize, HostArt::kBodyColor);
    // The veil is added first so that it lies behind the card. The cast gives the braced list a
    // single element type, which the loop needs to compile.
    for (eng::Node* node :
         {m_veil.get(), m_card.get(), m_badge.get(), m_title.get(), static_cast<eng::Node*>(m_hint.get())}) {
        if (node) m_root->addChild(node);
    }
}

void PauseOverlay::draw(eng::Renderer& renderer, const PauseReasons& reasons) {
    const std::string hint = hintFor(reasons);
    if (hint.empty()) return;
    build();
    // Read anew each time, so the card stays centred when the visible size changes.
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Point2 centre{visible.width / 2.0f, visible.height / 2.0f};
    if (m_veil) m_veil->setContentSize(visible);
    if (m_card) m_card->setPosition(centre);
    if (m_badge) m_badge->setPosition(centre.x, centre.y + kBadgeY);
    if (m_title) m_title->setPosition(centre.x, centre.y + kTitleY);
    if (m_hint) {
        if (m_hint->getString() != hint) m_hint->setString(hint);
        m_hint->setPosition(centre.x, centre.y + kHintY);
    }
    HostArt::drawOver(renderer, *m_root);
}

}  // namespace desktop
