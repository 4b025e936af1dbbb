#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Vertex.h"

namespace eng {

class Renderer;
class Texture;

/// The four corners of a quad, in any space (local positions or texture
/// coordinates).
struct QuadCorners {
    Point2 bl, br, tl, tr;

    /// An axis-aligned rectangle's corners; `top` > `bottom` in y-up space.
    static constexpr QuadCorners fromEdges(float left, float bottom, float right, float top) {
        return {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    }
};

/// Collects indexed quads (four vertices, two triangles each) in frame pixels
/// so that a whole batch goes to the renderer in one call.
class QuadBuffer {
public:
    void clear();
    /// Transforms the local corners to frame pixels; adds nothing (and returns
    /// false) when the result lies wholly outside `visible`.
    bool addQuad(const QuadCorners& local, const QuadCorners& texCoords, RGBA8 color,
                 const AffineTransform& toPixels, const Rect& visible);

    [[nodiscard]] bool empty() const { return m_indices.empty(); }
    [[nodiscard]] std::size_t quadCount() const { return m_indices.size() / 6; }
    [[nodiscard]] const std::vector<Vertex>& vertices() const { return m_vertices; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return m_indices; }

    /// One geometry call with everything collected (none when empty).
    void draw(Renderer& renderer, Texture* texture) const;

private:
    std::vector<Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

}  // namespace eng
