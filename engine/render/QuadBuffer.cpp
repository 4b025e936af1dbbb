/*
 * Batches quads for a single renderer call. Each added quad is transformed, tested against the
 * visible rectangle and appended to the shared vertex and index arrays, which keep growing until
 * they are cleared; drawing leaves them in place.
 */
#include "engine/render/QuadBuffer.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

void QuadBuffer::clear() {
    m_vertices.clear();
    m_indices.clear();
}

bool QuadBuffer::addQuad(const QuadCorners& local, const QuadCorners& texCoords, RGBA8 color,
                         const AffineTransform& toPixels, const Rect& visible) {
    const Point2 bl = toPixels.apply(local.bl);
    const Point2 br = toPixels.apply(local.br);
    const Point2 tl = toPixels.apply(local.tl);
    const Point2 tr = toPixels.apply(local.tr);
    // The test uses the bounding box, so a rotated quad may be kept although it misses the visible
    // area. One that only touches the edge is dropped.
    const float minX = std::min({bl.x, br.x, tl.x, tr.x});
    const float maxX = std::max({bl.x, br.x, tl.x, tr.x});
    const float minY = std::min({bl.y, br.y, tl.y, tr.y});
    const float maxY = std::max({bl.y, br.y, tl.y, tr.y});
    if (maxX <= visible.minX() || minX >= visible.maxX() || maxY <= visible.minY() ||
        minY >= visible.maxY()) {
        return false;
    }
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    m_vertices.push_back({bl, color, texCoords.bl});
    m_vertices.push_back({br, color, texCoords.br});
    m_vertices.push_back({tl, color, texCoords.tl});
    m_vertices.push_back({tr, color, texCoords.tr});
    // The second quad has base 4 and gets 4, 5, 6, 6, 5, 7: both triangles share the br-tl
    // diagonal.
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    return true;
}

void QuadBuffer::draw(Renderer& renderer, Texture* texture) const {
    if (m_indices.empty()) return;
    if (texture != nullptr) {
        renderer.drawTriangles(*texture, m_vertices, m_indices);
    } else {
        renderer.drawColoredTriangles(m_vertices, m_indices);
    }
}

}  // namespace eng
