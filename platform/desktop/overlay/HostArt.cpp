/*
 * Builds the sprites, labels and veil that the host's overlays share, and draws a finished tree of
 * them over the frame. The sprite makers go through `anchored`, which moves the anchor to the
 * centre of the visible shape, so callers place shapes without knowing how much room the shadow
 * takes. A maker gives null when its node could not be created, and callers test for that before
 * use.
 */
#include "platform/desktop/overlay/HostArt.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace desktop {

namespace {

constexpr const char* kFont = "Arial-Rounded";
constexpr float kCaptionSize = 14.0f;

// Where the main shape's centre lies in its art, as anchor fractions (from
// the bottom left); the art puts the shadow below and around it.
constexpr eng::Point2 kCardAnchor{0.5f, 80.0f / 156.0f};
// Art 40 high around a pill of 34: a centre at 21.5 leaves 4.5 below the pill for the shadow and
// 1.5 above it.
constexpr eng::Point2 kButtonAnchor{0.5f, 21.5f / 40.0f};
constexpr eng::Point2 kBadgeAnchor{0.5f, 33.0f / 64.0f};

eng::Sprite* anchored(const std::string& image, eng::Point2 anchor) {
    eng::Sprite* sprite = eng::Sprite::create(image);
    if (sprite) sprite->setAnchorPoint(anchor);
    return sprite;
}

}  // namespace

const eng::RGB8 HostArt::kTitleColor{255, 255, 255};
const eng::RGB8 HostArt::kBodyColor{176, 204, 232};

eng::Sprite* HostArt::card() { return anchored("host_card.png", kCardAnchor); }

eng::Sprite* HostArt::button(const std::string& image, const std::string& caption, eng::RGB8 captionColor) {
    eng::Sprite* sprite = anchored(image, kButtonAnchor);
    if (!sprite) return nullptr;
    eng::Label* label = text(caption, kCaptionSize, captionColor);
    // A button whose label could not be made is still returned, without its caption.
    if (label) {
        // Children sit in the art's space: its origin is the art's bottom-left corner.
        const eng::Size2 art = sprite->getContentSize();
        // The same fractions as the anchor, so the caption lands on the pill's centre: y = 21.5 in
        // art 40 high, not 20.
        label->setPosition(art.width * kButtonAnchor.x, art.height * kButtonAnchor.y);
        sprite->addChild(label);
    }
    return sprite;
}

eng::Sprite* HostArt::badge(const std::string& image) { return anchored(image, kBadgeAnchor); }

eng::Sprite* HostArt::image(const std::string& image) { return anchored(image, {0.5f, 0.5f}); }

eng::Label* HostArt::text(const std::string& content, float size, eng::RGB8 color) {
    eng::Label* label = eng::Label::createWithSystemFont(content, kFont, size);
    if (!label) return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    label->setColor(color);
    return label;
}

eng::LayerColor* HostArt::veil(std::uint8_t opacity) {
    return eng::LayerColor::create(eng::RGBA8{0, 0, 0, opacity}, 1.0f, 1.0f);
}

void HostArt::drawOver(eng::Renderer& renderer, eng::Node& root) {
    drawOver(renderer, root, eng::Director::getInstance()->getDesignToFrameTransform());
}

void HostArt::drawOver(eng::Renderer& renderer, eng::Node& root, const eng::AffineTransform& toFrame) {
    // Global opacity is the renderer's state, shared with the game: in a fade at 0.4 the overlay
    // is drawn at 1 and 0.4 is put back, or the fade would be lost to what is drawn next.
    const float opacity = renderer.getGlobalOpacity();
    renderer.setGlobalOpacity(1.0f);
    root.visit(renderer, toFrame);
    renderer.setGlobalOpacity(opacity);
}

eng::Rect HostArt::centredRect(eng::Point2 centre, eng::Size2 size) {
    return {centre.x - size.width / 2.0f, centre.y - size.height / 2.0f, size.width, size.height};
}

}  // namespace desktop
