/*
 * Small value types for 2D work: points, sizes, rectangles, colours and an affine transform, all
 * held by value with no shared state. Rectangles are built from a point and a size, and their
 * edges are computed on demand, so moving the origin moves every edge. A transform maps single
 * points, and its rectangle mapping runs the corners through that same point mapping. Coordinates
 * are floats and equality is memberwise and exact, so results of different calculations may differ
 * by rounding.
 */
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

/// A 2D point or vector of two floats.
struct Point2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point2() = default;
    constexpr Point2(float px, float py) : x(px), y(py) {}

    constexpr Point2 operator+(Point2 o) const { return {x + o.x, y + o.y}; }
    constexpr Point2 operator-(Point2 o) const { return {x - o.x, y - o.y}; }
    constexpr Point2 operator-() const { return {-x, -y}; }
    constexpr Point2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Point2 operator/(float s) const { return {x / s, y / s}; }
    Point2& operator+=(Point2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point2& operator-=(Point2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Point2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Point2&) const = default;

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so compare it with a squared limit: for (3, 4) it gives 25, to be
    // tested against 5 * 5.
    [[nodiscard]] constexpr float lengthSquared() const { return x * x + y * y; }
    [[nodiscard]] float distance(Point2 o) const { return (*this - o).length(); }
    [[nodiscard]] constexpr float distanceSquared(Point2 o) const { return (*this - o).lengthSquared(); }
    [[nodiscard]] constexpr float dot(Point2 o) const { return x * o.x + y * o.y; }
    [[nodiscard]] Point2 normalized() const {
        float len = length();
        // The test keeps a zero vector from being divided by zero; it comes back as (0, 0), so the
        // result is not always of length 1. (3, 4) gives (0.6, 0.8).
        return len > 0.0f ? Point2{x / len, y / len} : Point2{};
    }
};

/// A 2D size of two floats.
struct Size2 {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size2() = default;
    constexpr Size2(float w, float h) : width(w), height(h) {}
    constexpr Size2 operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size2&) const = default;
};

/// An axis-aligned rectangle: origin is the lower-left corner.
struct Rect {
    Point2 origin;
    Size2 size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point2 o, Size2 s) : origin(o), size(s) {}

    [[nodiscard]] constexpr float minX() const { return origin.x; }
    [[nodiscard]] constexpr float minY() const { return origin.y; }
    [[nodiscard]] constexpr float maxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float maxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr float midX() const { return origin.x + size.width * 0.5f; }
    [[nodiscard]] constexpr float midY() const { return origin.y + size.height * 0.5f; }
    [[nodiscard]] constexpr bool containsPoint(Point2 p) const {
        // All four edges count as inside, so a point on the border shared by two adjoining
        // rectangles is in both. A negative width or height contains nothing.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const {
        // Rejects only a real gap on either axis; rectangles that merely touch along an edge or at
        // a corner intersect.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// An 8-bit RGB colour.
struct RGB8 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr RGB8() = default;
    constexpr RGB8(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
    constexpr bool operator==(const RGB8&) const = default;

    static constexpr RGB8 white() { return {255, 255, 255}; }
    static constexpr RGB8 black() { return {0, 0, 0}; }
};

/// An 8-bit RGBA colour (colour layers, clear colours).
struct RGBA8 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr RGBA8() = default;
    constexpr RGBA8(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa)
        : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const RGBA8&) const = default;
};

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults are the identity, which `{}` relies on below. The braced returns fill these
    // fields by position, so their order must stay.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    [[nodiscard]] constexpr Point2 apply(Point2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// The transform that applies `inner` first, then this one.
    [[nodiscard]] constexpr AffineTransform concat(const AffineTransform& inner) const {
        // The inner axes pass through this matrix's linear part; the inner translation also gains
        // tx and ty. Doubling after a shift by 3 gives a = 2, tx = 6, so x = 1 becomes 8; the
        // opposite order would give 5.
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    /// The upright box around `r` once transformed.
    [[nodiscard]] Rect applyToBounds(const Rect& r) const {
        // All four corners are needed, since a rotation or flip can make any of them the extreme
        // one.
        const Point2 corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                                   apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        // Starting from a real corner, not zero, keeps the origin out of a box that lies away from
        // it.
        float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
        for (const Point2& corner : corners) {
            x0 = corner.x < x0 ? corner.x : x0;
            x1 = corner.x > x1 ? corner.x : x1;
            y0 = corner.y < y0 ? corner.y : y0;
            y1 = corner.y > y1 ? corner.y : y1;
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    [[nodiscard]] AffineTransform inverted() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse; the identity is returned, and
        // callers cannot tell this from a real result.
        if (det == 0.0f) return {};
        float id = 1.0f / det;
        // The translation is the negated original one taken through the inverted linear part. With
        // a = d = 2 and tx = 6, det is 4, a becomes 0.5 and tx becomes -3, so 8 maps back to 1.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
};

}  // namespace eng
