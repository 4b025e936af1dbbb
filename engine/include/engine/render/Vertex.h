#pragma once

#include "engine/core/Geometry.h"

namespace eng {

/// One corner of a triangle as the back ends take it: a position in frame
/// pixels (origin top left, y down), a straight (not premultiplied) colour that
/// multiplies the texel, and normalised texture coordinates in [0, 1].
struct Vertex {
    Point2 position;
    RGBA8 color;
    Point2 texCoord;
};

}  // namespace eng
