/*
 * Tallies each draw's calls and triangles and, on request, the area they cover inside the clip.
 * DrawCounters::add hands each index triple to clippedTriangleArea, which settles clear cases by
 * bounding box and otherwise cuts the triangle against the four clip sides in turn, then measures
 * what remains.
 */
#include "engine/render/DrawCounters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

/// A triangle clipped by four half-planes has at most seven corners.
struct Polygon {
    std::array<Point2, 8> points{};
    std::size_t count = 0;
};

/// Keeps the part of `in` where `inside` holds; `cut` finds where an edge
/// crosses the boundary.
template <typename Inside, typename Cut>
Polygon clipBy(const Polygon& in, Inside inside, Cut cut) {
    Polygon out;
    for (std::size_t i = 0; i < in.count; ++i) {
        const Point2 p = in.points[i];
        const Point2 q = in.points[(i + 1) % in.count];
        const bool pIn = inside(p);
        const bool qIn = inside(q);
        // An edge going out emits p and then the crossing; one coming in emits just the crossing,
        // since q follows on its own turn. This keeps the corners in outline order, which area()
        // relies on.
        if (pIn) out.points[out.count++] = p;
        if (pIn != qIn) out.points[out.count++] = cut(p, q);
    }
    return out;
}

Point2 atX(Point2 p, Point2 q, float x) {
    // clipBy cuts only edges whose ends lie on opposite sides, so q.x - p.x is not zero. From 2 to
    // 6 with x = 3, t is 0.25.
    const float t = (x - p.x) / (q.x - p.x);
    return {x, p.y + (q.y - p.y) * t};
}

Point2 atY(Point2 p, Point2 q, float y) {
    const float t = (y - p.y) / (q.y - p.y);
    return {p.x + (q.x - p.x) * t, y};
}

double area(const Polygon& polygon) {
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.count; ++i) {
        const Point2 p = polygon.points[i];
        const Point2 q = polygon.points[(i + 1) % polygon.count];
        // Shoelace sum: (0,0), (4,0), (0,3) gives 12, so area 6. Its sign follows the winding,
        // hence the fabs.
        twice += static_cast<double>(p.x) * static_cast<double>(q.y) -
                 static_cast<double>(q.x) * static_cast<double>(p.y);
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace

double clippedTriangleArea(Point2 a, Point2 b, Point2 c, const Rect& clip) {
    const float x0 = clip.minX(), x1 = clip.maxX(), y0 = clip.minY(), y1 = clip.maxY();
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Merely touching a side covers nothing.
    if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return 0.0;
    Polygon polygon;
    polygon.points[0] = a;
    polygon.points[1] = b;
    polygon.points[2] = c;
    polygon.count = 3;
    if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) return area(polygon);
    polygon = clipBy(
        polygon, [x0](Point2 p) { return p.x >= x0; }, [x0](Point2 p, Point2 q) { return atX(p, q, x0); });
    polygon = clipBy(
        polygon, [x1](Point2 p) { return p.x <= x1; }, [x1](Point2 p, Point2 q) { return atX(p, q, x1); });
    polygon = clipBy(
        polygon, [y0](Point2 p) { return p.y >= y0; }, [y0](Point2 p, Point2 q) { return atY(p, q, y0); });
    polygon = clipBy(
        polygon, [y1](Point2 p) { return p.y <= y1; }, [y1](Point2 p, Point2 q) { return atY(p, q, y1); });
    return area(polygon);
}

void DrawCounters::add(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                       const Rect& clip, bool withPixels) {
    ++calls;
    triangles += indices.size() / 3;
    if (!withPixels) return;
    // Leftover indices are skipped, matching the division above: 7 indices make 2 triangles.
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        pixels += clippedTriangleArea(vertices[indices[i]].position, vertices[indices[i + 1]].position,
                                      vertices[indices[i + 2]].position, clip);
    }
}

}  // namespace eng
