#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace eng {

/// A picture inside a texture: its rectangle in the texture, whether the
/// packer stored it turned by 90 degrees clockwise, and, for pictures whose
/// transparent border was trimmed, the untrimmed size and the offset of the
/// trimmed rectangle's centre from the untrimmed centre (x right, y up).
///
/// Kept in texture pixels; the design-unit getters divide by the director's
/// content scale factor. For a rotated frame the rectangle's size is the
/// picture's upright size; in the texture it covers height x width.
class SpriteFrame : public Ref {
public:
    /// Rectangle, offset and size in design units.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false,
                                          Point2 offset = {}, Size2 originalSize = {});
    /// The same in texture pixels.
    static SpriteFrame* createWithTextureInPixels(Texture* texture, const Rect& rect, bool rotated,
                                                  Point2 offset, Size2 originalSize);
    /// From an image file through the texture cache; null when it is missing.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);

    [[nodiscard]] Texture* getTexture() const { return m_texture.get(); }
    [[nodiscard]] const Rect& getRectInPixels() const { return m_rectInPixels; }
    [[nodiscard]] bool isRotated() const { return m_rotated; }
    [[nodiscard]] Point2 getOffsetInPixels() const { return m_offsetInPixels; }
    [[nodiscard]] Size2 getOriginalSizeInPixels() const { return m_originalSizeInPixels; }

    [[nodiscard]] Rect getRect() const;
    [[nodiscard]] Point2 getOffset() const;
    [[nodiscard]] Size2 getOriginalSize() const;

    bool init(Texture* texture, const Rect& rectInPixels, bool rotated, Point2 offsetInPixels,
              Size2 originalSizeInPixels);

    SpriteFrame() = default;
    ~SpriteFrame() override = default;

private:
    RefPtr<Texture> m_texture;
    Rect m_rectInPixels;
    bool m_rotated = false;
    Point2 m_offsetInPixels;
    Size2 m_originalSizeInPixels;
};

}  // namespace eng
