#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace desktop {

/// A rounded rectangle of its content size for the host's own overlays: a
/// fill with a thin rim, its edges anti-aliased over one frame pixel
/// whatever the scale it is drawn at. Placed by its bottom-left corner.
class RoundedPanel final : public eng::Node {
public:
    /// `radius` and `rimWidth` in the node's units.
    static RoundedPanel* create(eng::RGBA8 fill, eng::RGBA8 rim, float radius, float rimWidth);

    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform) override;

    bool init(eng::RGBA8 fill, eng::RGBA8 rim, float radius, float rimWidth);

private:
    eng::RGBA8 m_fill;
    eng::RGBA8 m_rim;
    float m_radius = 0.0f;
    float m_rimWidth = 0.0f;
};

}  // namespace desktop
