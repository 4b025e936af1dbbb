#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Label;
class LayerColor;
class Node;
class Renderer;
class Sprite;
}  // namespace eng

namespace desktop {

/// What the host's own overlays (the quit dialog, the pause card, the
/// rewarded video) are made of, so that they share one look: the
/// "host_*.png" art, rounded type, and a veil that dims the game's frame
/// behind them. Every node is autoreleased. The art leaves room around its
/// main shape (card, pill, disc) for a shadow; each sprite is anchored so
/// that the shape, not the art, is centred on its position. Main thread only.
class HostArt {
public:
    /// Design units.
    static constexpr eng::Size2 kCardSize{232.0f, 132.0f};
    static constexpr eng::Size2 kButtonSize{96.0f, 34.0f};
    static constexpr float kBadgeDiameter = 52.0f;

    static const eng::RGB8 kTitleColor;
    static const eng::RGB8 kBodyColor;

    /// The dialog card.
    static eng::Sprite* card();
    /// A dialog button ("host_button_quit.png", "host_button_cancel.png")
    /// with its caption.
    static eng::Sprite* button(const std::string& image, const std::string& caption, eng::RGB8 captionColor);
    /// A medallion ("host_badge_pause.png", "host_badge_video.png").
    static eng::Sprite* badge(const std::string& image);
    /// Any other host image, centred.
    static eng::Sprite* image(const std::string& image);
    /// Rounded type, `size` design units high, centred.
    static eng::Label* text(const std::string& content, float size, eng::RGB8 color);
    /// Black at `opacity`, to be sized over the visible area.
    static eng::LayerColor* veil(std::uint8_t opacity);

    /// Draws `root` (laid out in design units) over the frame just drawn, at
    /// full opacity whatever cross-fade the game is in.
    static void drawOver(eng::Renderer& renderer, eng::Node& root);
    /// The same for a `root` laid out in a space of its own, `toFrame` taking
    /// it to frame pixels.
    static void drawOver(eng::Renderer& renderer, eng::Node& root, const eng::AffineTransform& toFrame);

    [[nodiscard]] static eng::Rect centredRect(eng::Point2 centre, eng::Size2 size);
};

}  // namespace desktop
