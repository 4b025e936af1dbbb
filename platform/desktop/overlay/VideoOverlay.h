#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace eng {
class ClippingNode;
class Label;
class Node;
class Renderer;
class Sprite;
}  // namespace eng

namespace desktop {

/// What the host shows while a rewarded video "plays": the game hidden behind
/// a dark screen, a card with the video's medallion, its progress and the
/// seconds left until the reward, and a close mark in the top-right corner.
/// It only draws; the video's clock and its touches are its owner's. Main
/// thread only.
class VideoOverlay {
public:
    /// Side of the square close mark, design units.
    static constexpr float kCloseSize = 28.0f;

    VideoOverlay();
    ~VideoOverlay();
    VideoOverlay(const VideoOverlay&) = delete;
    VideoOverlay& operator=(const VideoOverlay&) = delete;

    /// Where the close mark sits for the visible size `visible`.
    [[nodiscard]] static eng::Rect closeRect(eng::Size2 visible);

    /// Draws the video `elapsed` frames into its `length` over the frame just drawn.
    void draw(eng::Renderer& renderer, std::uint64_t elapsed, std::uint64_t length);

private:
    void build();

    eng::RefPtr<eng::Node> m_root;
    eng::RefPtr<eng::Node> m_screen;
    eng::RefPtr<eng::Node> m_card;
    eng::RefPtr<eng::Node> m_badge;
    eng::RefPtr<eng::Node> m_title;
    eng::RefPtr<eng::Node> m_track;
    eng::RefPtr<eng::ClippingNode> m_progress;
    eng::RefPtr<eng::Sprite> m_fill;
    eng::RefPtr<eng::Label> m_countdown;
    eng::RefPtr<eng::Node> m_close;
};

}  // namespace desktop
