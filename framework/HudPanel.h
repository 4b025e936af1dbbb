#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

/// A rounded rectangle of its content size drawn as shapes, for the display's
/// backings, frames and marks: a fill with a rim, both edges anti-aliased over
/// one frame pixel at whatever scale it is drawn. A radius of half the shorter
/// side makes a disc or a pill. Placed by its bottom-left corner (anchor 0, 0).
/// The node's opacity scales both colours, so a fade acts on the whole shape.
class HudPanel final : public eng::Node {
public:
    /// `radius` and `rimWidth` in the node's units; a rim of width 0 is none.
    static HudPanel* create(eng::RGBA8 fill, eng::RGBA8 rim, float radius, float rimWidth);

    void setFill(eng::RGBA8 fill) { m_fill = fill; }
    void setRim(eng::RGBA8 rim) { m_rim = rim; }
    [[nodiscard]] eng::RGBA8 getFill() const { return m_fill; }
    [[nodiscard]] eng::RGBA8 getRim() const { return m_rim; }

    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform) override;

    bool init(eng::RGBA8 fill, eng::RGBA8 rim, float radius, float rimWidth);

private:
    eng::RGBA8 m_fill;
    eng::RGBA8 m_rim;
    float m_radius = 0.0f;
    float m_rimWidth = 0.0f;
};
