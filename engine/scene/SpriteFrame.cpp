/*
 * Describes a picture within a texture, stored in texture pixels whichever factory made it.
 * Design-unit input is multiplied by the content scale factor on the way in, and the design-unit
 * getters divide by the current factor on every call, so their results follow a change of scale.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
float contentScale() { return Director::getInstance()->getContentScaleFactor(); }
}  // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated, Point2 offset,
                                            Size2 originalSize) {
    // With a factor of 2, a rectangle at (10, 20) sized 30 x 40 is stored as (20, 40) sized 60 x
    // 80. An omitted original size stays zero and is filled in by init().
    float s = contentScale();
    return createAutoreleased<SpriteFrame>(texture, Rect{rect.origin * s, rect.size * s}, rotated, offset * s,
                                           originalSize * s);
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture* texture, const Rect& rect, bool rotated,
                                                    Point2 offset, Size2 originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture* texture = TextureCache::getInstance()->addImage(filename);
    if (texture == nullptr) return nullptr;
    return createWithTexture(texture, rect);
}

bool SpriteFrame::init(Texture* texture, const Rect& rectInPixels, bool rotated, Point2 offsetInPixels,
                       Size2 originalSizeInPixels) {
    // A frame without a texture is refused before any field is set.
    if (texture == nullptr) return false;
    m_texture = texture;
    m_rectInPixels = rectInPixels;
    m_rotated = rotated;
    m_offsetInPixels = offsetInPixels;
    // An untrimmed frame is as large as its rectangle.
    m_originalSizeInPixels = (originalSizeInPixels.width > 0.0f && originalSizeInPixels.height > 0.0f)
                                 ? originalSizeInPixels
                                 : rectInPixels.size;
    return true;
}

Rect SpriteFrame::getRect() const {
    float s = contentScale();
    const Rect& r = m_rectInPixels;
    return {r.origin.x / s, r.origin.y / s, r.size.width / s, r.size.height / s};
}

Point2 SpriteFrame::getOffset() const { return m_offsetInPixels / contentScale(); }

// Sprites use this as their content size, so trimmed frames of one animation keep a common size.
Size2 SpriteFrame::getOriginalSize() const {
    float s = contentScale();
    return {m_originalSizeInPixels.width / s, m_originalSizeInPixels.height / s};
}

}  // namespace eng
