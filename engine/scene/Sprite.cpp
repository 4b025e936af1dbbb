/*
 * Draws a rectangle of a texture as one quad, or as a grid of quads when the rectangle reaches
 * past the texture. The setters record that rectangle twice, in design units for placing the
 * picture and in texture pixels for sampling it, and then derive the trim offset from the content
 * size. Both draw() and batches take their geometry from appendQuads(), which passes unrotated
 * rectangles that leave the texture on to appendTiled(). There splitAxis() cuts each axis on its
 * own, and the rows and columns are combined into quads. Flips are applied only while quads are
 * made, so the stored rectangles and offsets stay unflipped.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/MissingResource.h"
#include "engine/render/QuadBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

namespace {

float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

Rect scaled(const Rect& r, float s) {
    return {r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s};
}

/// One stretch of a texture rectangle along an axis: from p0 to p1 in texture
/// pixels, sampled from t0 to t1 (normalised).
struct Span {
    // On a clamped outside stretch t0 equals t1, which spreads a single edge texel over the whole
    // length.
    float p0, p1, t0, t1;
};

/// Splits [r0, r1] (texture pixels along an axis of a texture `size` pixels
/// long) into stretches that each sample within [0, 1]: whole tiles when the
/// axis repeats, the inside and the two clamped outsides otherwise. Only
/// stretches that meet [view0, view1] are kept, so a huge tiled background
/// costs what is on screen.
void splitAxis(float r0, float r1, float size, TextureWrap wrap, float view0, float view1,
               std::vector<Span>& out) {
    out.clear();
    float lo = std::max(r0, view0);
    float hi = std::min(r1, view1);
    // No overlap with the view leaves the list empty, and an axis without stretches means no quads
    // at all.
    if (hi < lo) return;
    // A one-texel axis looks the same repeated or stretched, at a fraction of the quads.
    if (wrap == TextureWrap::Repeat && size > 1.0f) {
        // Tile k covers k * size to (k + 1) * size. With size 64 and a view of 70 to 130, first is
        // 1 and last is ceil(2.03) - 1 = 2. A view ending exactly at 128 gives last = 1, so no
        // tile is made that only touches the edge.
        auto first = static_cast<long long>(std::floor(lo / size));
        auto last = static_cast<long long>(std::ceil(hi / size)) - 1;
        for (long long k = first; k <= last; ++k) {
            float start = static_cast<float>(k) * size;
            // Tiles are cut at the rectangle's ends, not at the view's, so a tile partly in view
            // is kept whole. For a rectangle of 0 to 200 and size 64, the tile starting at 192
            // ends at 200 and samples 0 to 0.125.
            float s = std::max(r0, start);
            float e = std::min(r1, start + size);
            if (e > s) out.push_back({s, e, (s - start) / size, (e - start) / size});
        }
        return;
    }
    // Up to three stretches: for size 64 and a rectangle of -10 to 100 they are -10 to 0 sampled
    // at 0, 0 to 64 sampled from 0 to 1, and 64 to 100 sampled at 1. The min and max keep them
    // from overlapping when the rectangle lies wholly on one side.
    if (r0 < 0.0f) out.push_back({r0, std::min(r1, 0.0f), 0.0f, 0.0f});
    float s = std::max(r0, 0.0f);
    float e = std::min(r1, size);
    if (e > s) out.push_back({s, e, s / size, e / size});
    if (r1 > size) out.push_back({std::max(r0, size), r1, 1.0f, 1.0f});
}

}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Sprite* Sprite::create(const std::string& filename) {
    Sprite* sprite = create();
    if (sprite != nullptr) sprite->initWithFile(filename);
    return sprite;
}

// A missing image gives an empty sprite rather than null, so callers can still add it to the scene
// and position it.
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Sprite* sprite = create();
    if (sprite == nullptr) return nullptr;
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (texture != nullptr) sprite->initWithTexture(texture, rect, false);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    if (sprite != nullptr && texture != nullptr) {
        sprite->initWithTexture(texture, Rect{Point2{}, texture->getContentSize()}, false);
    }
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    Sprite* sprite = create();
    if (sprite != nullptr && texture != nullptr) sprite->initWithTexture(texture, rect, rotated);
    return sprite;
}

// A null frame is ignored by setSpriteFrame(), which leaves the new sprite empty but valid.
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (sprite != nullptr) sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = create();
    if (sprite != nullptr) sprite->setSpriteFrame(name);
    return sprite;
}

void Sprite::initWithFile(const std::string& filename) {
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (texture != nullptr) initWithTexture(texture, Rect{Point2{}, texture->getContentSize()}, false);
}

// Drops the sprite frame, since the picture no longer comes from one. Both branches end in
// setRect(), which also clears the trim offset.
void Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    m_texture = texture;
    m_spriteFrame = nullptr;
    if (texture != nullptr && rect == Rect{Point2{}, texture->getContentSize()}) {
        // The whole texture: exact pixels, not a round trip through the content scale.
        setRect(rect, Rect{Point2{}, texture->getContentSizeInPixels()}, rotated, rect.size);
    } else {
        setTextureRect(rect, rotated, rect.size);
    }
}

void Sprite::setTexture(const std::string& filename) {
    setTexture(TextureCache::getInstance()->addImage(filename));
}

void Sprite::setTexture(Texture* texture) {
    if (texture == m_texture.get()) return;
    // Has to be read before m_texture is replaced, because the test below asks about the state
    // before this call.
    bool hadTexture = m_texture != nullptr;
    m_texture = texture;
    m_spriteFrame = nullptr;
    if (texture == nullptr) return;
    // Only a sprite that had neither texture nor size takes on the whole image. A rectangle chosen
    // before the texture arrived is kept.
    if (!hadTexture && m_rect.size.width <= 0.0f && m_rect.size.height <= 0.0f) {
        // An empty sprite given a texture behaves like one made from it.
        initWithTexture(texture, Rect{Point2{}, texture->getContentSize()}, false);
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size2 untrimmedSize) {
    setRect(rect, scaled(rect, contentScale()), rotated, untrimmedSize);
}

// Takes both unit systems from the caller so that exact pixel values can be passed in. The frame
// offset is reset because a trim left from an earlier frame would shift the new picture; without
// it the rectangle is centred in the untrimmed size.
void Sprite::setRect(const Rect& rect, const Rect& rectInPixels, bool rotated, Size2 untrimmedSize) {
    m_rect = rect;
    m_rectInPixels = rectInPixels;
    m_rectRotated = rotated;
    m_unflippedOffsetFromFrame = {};
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    // Holds the frame for the whole call, so the reads below do not depend on who else owns it.
    RefPtr<SpriteFrame> keep = frame;
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rectInPixels = frame->getRectInPixels();
    m_rectRotated = frame->isRotated();
    m_unflippedOffsetFromFrame = frame->getOffset();
    setContentSize(frame->getOriginalSize());
    // Must follow setContentSize() and the new m_rect, as the offset is computed from both.
    updateOffsetPosition();
    m_spriteFrame = keep;
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) {
        reportMissingResource("sprite frame", name);
        return;
    }
    setSpriteFrame(frame);
}

// Compares what is shown, not the frame object: another frame with the same texture, pixel
// rectangle and rotation also matches. Trim offset and untrimmed size are not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (frame == nullptr || frame->getTexture() != m_texture.get()) return false;
    return frame->getRectInPixels() == m_rectInPixels && frame->isRotated() == m_rectRotated;
}

void Sprite::updateOffsetPosition() {
    // The frame offset is from the untrimmed centre to the trimmed centre.
    Size2 size = getContentSize();
    // Turns a centre-to-centre offset into a bottom-left corner. With content 100 x 80, a trimmed
    // rectangle of 60 x 40 and a frame offset of (5, -3), the corner is (5 + 20, -3 + 20) = (25,
    // 17).
    m_offsetPosition = {m_unflippedOffsetFromFrame.x + (size.width - m_rect.size.width) * 0.5f,
                        m_unflippedOffsetFromFrame.y + (size.height - m_rect.size.height) * 0.5f};
}

void Sprite::appendQuads(QuadBuffer& out, const AffineTransform& toPixels, const Rect& visible) const {
    if (m_texture == nullptr || m_rect.size.width <= 0.0f || m_rect.size.height <= 0.0f) return;
    // A zero determinant means the sprite is squashed to a line or a point and covers no area.
    // Leaving here also matters to appendTiled(), which inverts this transform and divides by the
    // rectangle's size checked above.
    const float det = toPixels.a * toPixels.d - toPixels.b * toPixels.c;
    if (det == 0.0f || !std::isfinite(det)) return;
    RGB8 rgb = getDisplayedColor();
    RGBA8 color{rgb.r, rgb.g, rgb.b, getDisplayedOpacity()};

    const Texture& texture = *m_texture;
    const float tw = static_cast<float>(texture.getPixelsWide());
    const float th = static_cast<float>(texture.getPixelsHigh());
    const Rect& px = m_rectInPixels;

    // A hair over the edge is rounding, not a request to tile.
    constexpr float kSlack = 0.01f;
    // Rotated rectangles do not tile; their texture coordinates are clamped to the texture further
    // down instead.
    if (!m_rectRotated &&
        (px.minX() < -kSlack || px.minY() < -kSlack || px.maxX() > tw + kSlack || px.maxY() > th + kSlack)) {
        appendTiled(out, toPixels, visible, color);
        return;
    }

    // Local corners of the picture, mirrored within the content when flipped.
    Size2 content = getContentSize();
    float x0 = m_offsetPosition.x;
    float y0 = m_offsetPosition.y;
    float x1 = x0 + m_rect.size.width;
    float y1 = y0 + m_rect.size.height;
    // Swapping sides mirrors the quad while the texture coordinates stay as they are. With content
    // width 100 and a picture from 25 to 85, x0 becomes 75 and x1 becomes 15, so a trimmed picture
    // also moves to the mirrored place.
    if (m_flippedX) {
        x0 = content.width - x0;
        x1 = content.width - x1;
    }
    if (m_flippedY) {
        y0 = content.height - y0;
        y1 = content.height - y1;
    }
    QuadCorners local = QuadCorners::fromEdges(x0, y0, x1, y1);

    // Removes the small overshoot that kSlack lets through, so sampling does not wrap round to the
    // opposite edge.
    auto unit = [](float t) { return std::clamp(t, 0.0f, 1.0f); };
    QuadCorners uv;
    // Width and height swap roles in the texture. An upright 30 x 50 picture at (10, 20) covers x
    // 10 to 60 and y 20 to 50 there.
    if (m_rectRotated) {
        // Stored turned clockwise: the picture's left edge is the region's top.
        float left = unit(px.minX() / tw);
        float right = unit((px.minX() + px.size.height) / tw);
        float top = unit(px.minY() / th);
        float bottom = unit((px.minY() + px.size.width) / th);
        uv = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
    } else {
        float left = unit(px.minX() / tw);
        float right = unit(px.maxX() / tw);
        float top = unit(px.minY() / th);
        float bottom = unit(px.maxY() / th);
        // Corners go bottom left, bottom right, top left, top right, matching the local quad.
        // Texture rows count downwards, hence bottom comes from maxY.
        uv = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    }
    out.addQuad(local, uv, color, toPixels, visible);
}

void Sprite::appendTiled(QuadBuffer& out, const AffineTransform& toPixels, const Rect& visible,
                         RGBA8 color) const {
    const Texture& texture = *m_texture;
    const float tw = static_cast<float>(texture.getPixelsWide());
    const float th = static_cast<float>(texture.getPixelsHigh());
    const Rect& px = m_rectInPixels;
    const Size2 content = getContentSize();
    const float pxPerUnitX = px.size.width / m_rect.size.width;
    const float pxPerUnitY = px.size.height / m_rect.size.height;
    const float quadLeft = m_offsetPosition.x;
    const float quadTop = m_offsetPosition.y + m_rect.size.height;

    // The visible part of the frame, brought back to unflipped local space and
    // then to texture pixels, bounds the tiles worth making.
    AffineTransform toLocal = toPixels.inverted();
    const Rect local = toLocal.applyToBounds(visible);
    float lx0 = local.minX(), lx1 = local.maxX(), ly0 = local.minY(), ly1 = local.maxY();
    // Mirroring an interval also exchanges its ends: with content width 100, a view of 10 to 40
    // becomes 60 to 90. Without the exchange lx0 would exceed lx1 and splitAxis() would find
    // nothing to draw.
    if (m_flippedX) {
        float a = content.width - lx1;
        lx1 = content.width - lx0;
        lx0 = a;
    }
    if (m_flippedY) {
        float a = content.height - ly1;
        ly1 = content.height - ly0;
        ly0 = a;
    }
    float viewX0 = px.minX() + (lx0 - quadLeft) * pxPerUnitX;
    float viewX1 = px.minX() + (lx1 - quadLeft) * pxPerUnitX;
    // Local y points up and texture y points down, so the view's upper edge ly1 gives the smaller
    // texture coordinate.
    float viewY0 = px.minY() + (quadTop - ly1) * pxPerUnitY;
    float viewY1 = px.minY() + (quadTop - ly0) * pxPerUnitY;

    // Kept between calls to reuse their storage; splitAxis() clears each one before filling it.
    static std::vector<Span> columns;
    static std::vector<Span> rows;
    const TexParams& params = texture.getTexParameters();
    splitAxis(px.minX(), px.maxX(), tw, params.wrapS, viewX0, viewX1, columns);
    splitAxis(px.minY(), px.maxY(), th, params.wrapT, viewY0, viewY1, rows);

    for (const Span& row : rows) {
        // Inverse of the view mapping above: texture pixels back to local units, measured down
        // from the picture's top edge.
        float top = quadTop - (row.p0 - px.minY()) / pxPerUnitY;
        float bottom = quadTop - (row.p1 - px.minY()) / pxPerUnitY;
        if (m_flippedY) {
            top = content.height - top;
            bottom = content.height - bottom;
        }
        for (const Span& column : columns) {
            float left = quadLeft + (column.p0 - px.minX()) / pxPerUnitX;
            float right = quadLeft + (column.p1 - px.minX()) / pxPerUnitX;
            if (m_flippedX) {
                left = content.width - left;
                right = content.width - right;
            }
            QuadCorners uv = {
                {column.t0, row.t1}, {column.t1, row.t1}, {column.t0, row.t0}, {column.t1, row.t0}};
            out.addQuad(QuadCorners::fromEdges(left, bottom, right, top), uv, color, toPixels, visible);
        }
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_texture == nullptr) return;
    // One buffer serves all sprites drawn this way, so it must be emptied before each use.
    static QuadBuffer buffer;
    buffer.clear();
    appendQuads(buffer, transform, renderer.getVisibleRect());
    buffer.draw(renderer, m_texture.get());
}

}  // namespace eng
