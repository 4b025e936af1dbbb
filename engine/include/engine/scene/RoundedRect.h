#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {

/// A rounded rectangle of its content size for overlays, cards, backings and
/// marks: a fill with a rim, both edges anti-aliased over one frame pixel
/// whatever the scale it is drawn at. A rim of width 0 is none; a radius of
/// half the shorter side makes a disc or a pill. Placed by its bottom-left
/// corner (anchor 0, 0). The node's opacity scales both colours, so a fade
/// acts on the whole shape.
class RoundedRect final : public Node {
public:
    /// `radius` and `rimWidth` in the node's units.
    static RoundedRect* create(RGBA8 fill, RGBA8 rim, float radius, float rimWidth);

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    void setFill(RGBA8 fill) { m_fill = fill; }
    void setRim(RGBA8 rim) { m_rim = rim; }
    [[nodiscard]] RGBA8 getFill() const { return m_fill; }
    [[nodiscard]] RGBA8 getRim() const { return m_rim; }

    bool init(RGBA8 fill, RGBA8 rim, float radius, float rimWidth);

private:
    RGBA8 m_fill;
    RGBA8 m_rim;
    float m_radius = 0.0f;
    float m_rimWidth = 0.0f;
};

}  // namespace eng
