#include "engine/scene/RoundedRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Vertex.h"

namespace eng {

namespace {

struct OutlinePoint {
    Point2 position;
    Point2 normal;
};

/// The rounded outline counter-clockwise from the bottom-right corner, with
/// each point's outward normal.
std::vector<OutlinePoint> outline(float width, float height, float radius, int segments) {
    const Point2 centres[4] = {{width - radius, radius},
                               {width - radius, height - radius},
                               {radius, height - radius},
                               {radius, radius}};
    std::vector<OutlinePoint> points;
    points.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        const double start = -std::numbers::pi / 2.0 + corner * std::numbers::pi / 2.0;
        for (int i = 0; i <= segments; ++i) {
            const double angle = start + (std::numbers::pi / 2.0) * i / segments;
            const Point2 normal{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
            points.push_back({centres[corner] + normal * radius, normal});
        }
    }
    return points;
}

RGBA8 withAlpha(RGBA8 color, std::uint8_t opacity) {
    color.a = static_cast<std::uint8_t>((color.a * opacity + 127) / 255);
    return color;
}

}  // namespace

RoundedRect* RoundedRect::create(RGBA8 fill, RGBA8 rim, float radius, float rimWidth) {
    return createAutoreleased<RoundedRect>(fill, rim, radius, rimWidth);
}

bool RoundedRect::init(RGBA8 fill, RGBA8 rim, float radius, float rimWidth) {
    m_fill = fill;
    m_rim = rim;
    m_radius = std::max(radius, 0.0f);
    m_rimWidth = std::max(rimWidth, 0.0f);
    setAnchorPoint({0.0f, 0.0f});
    return true;
}

void RoundedRect::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size2 size = getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    const std::uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;

    // One frame pixel in the node's units: the width of each soft edge.
    const float scale = std::sqrt(std::fabs(transform.a * transform.d - transform.b * transform.c));
    if (scale <= 0.0f) return;
    const float pixel = 1.0f / scale;
    // A rim thinner than a pixel would only flicker: it is drawn a pixel wide.
    const float rim = m_rimWidth > 0.0f ? std::max(m_rimWidth, pixel) : 0.0f;
    const float radius =
        std::clamp(m_radius, rim + pixel, std::max(rim + pixel, std::min(size.width, size.height) / 2.0f));
    const int segments = std::clamp(static_cast<int>(radius * scale / 2.0f), 4, 24);
    const std::vector<OutlinePoint> points = outline(size.width, size.height, radius, segments);

    const RGBA8 fill = withAlpha(m_fill, opacity);
    // Without a rim the fill itself fades out over the outer pixel.
    const RGBA8 edge = rim > 0.0f ? withAlpha(m_rim, opacity) : fill;
    RGBA8 clear = edge;
    clear.a = 0;
    // Rings from the inside out: the fill, the fill turning into the rim, the
    // rim, and the rim fading out over the last pixel.
    const struct {
        float inset;
        RGBA8 color;
    } rings[] = {{rim + pixel / 2.0f, fill},
                 {std::max(rim - pixel / 2.0f, pixel / 2.0f), edge},
                 {pixel / 2.0f, edge},
                 {-pixel / 2.0f, clear}};

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const auto count = static_cast<std::uint32_t>(points.size());
    vertices.reserve(1 + std::size(rings) * points.size());
    vertices.push_back({transform.apply({size.width / 2.0f, size.height / 2.0f}), fill, {}});
    for (const auto& ring : rings) {
        for (const OutlinePoint& point : points) {
            vertices.push_back({transform.apply(point.position - point.normal * ring.inset), ring.color, {}});
        }
    }
    // A clear face (a frame alone) needs no triangles inside.
    if (fill.a > 0) {
        for (std::uint32_t i = 0; i < count; ++i) {
            indices.insert(indices.end(), {0u, 1 + i, 1 + (i + 1) % count});
        }
    }
    for (std::uint32_t r = 0; r + 1 < std::size(rings); ++r) {
        const std::uint32_t inner = 1 + r * count;
        const std::uint32_t outer = inner + count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t next = (i + 1) % count;
            indices.insert(indices.end(),
                           {inner + i, outer + i, outer + next, inner + i, outer + next, inner + next});
        }
    }
    renderer.drawColoredTriangles(vertices, indices);
}

}  // namespace eng
