#pragma once

#include <cstdint>
#include <span>

#include "engine/core/Geometry.h"
#include "engine/render/Vertex.h"

namespace eng {

/// What one frame asked the rasteriser to do: geometry calls, triangles and
/// the pixels those triangles cover (their area inside the clip, summed, so
/// a pixel painted twice counts twice). The frame's clear and a window's
/// final copy of the frame to the display are not in them.
struct DrawCounters {
    std::uint64_t calls = 0;
    std::uint64_t triangles = 0;
    double pixels = 0.0;

    /// Adds one call's triangles, and the area they cover inside `clip` when
    /// `withPixels` (the area costs a clip of every triangle, so it is only
    /// worked out where someone reads it).
    void add(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, const Rect& clip,
             bool withPixels);
};

/// The area of triangle `a b c` inside `clip`.
[[nodiscard]] double clippedTriangleArea(Point2 a, Point2 b, Point2 c, const Rect& clip);

}  // namespace eng
