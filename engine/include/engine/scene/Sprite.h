#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class QuadBuffer;

/// A textured rectangle: a whole image, a rectangle of a texture, or a sprite
/// frame of an atlas. Its content size is the untrimmed picture size in design
/// units (pixels divided by the content scale factor), its colour and opacity
/// (displayed, so cascading parents count) tint the texels.
///
/// A texture rectangle larger than its texture tiles it on axes whose wrap
/// mode repeats and stretches the edge texels on clamped ones.
///
/// A sprite whose image or frame is missing is empty: it has no texture and no
/// size and draws nothing; a warning names what was missing, once.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    /// `rect` in design units of the image.
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    /// A new texture keeps the texture rectangle, unless the sprite had none
    /// (then it shows the whole texture). A missing file leaves it empty.
    void setTexture(const std::string& filename);
    void setTexture(Texture* texture);
    [[nodiscard]] Texture* getTexture() const { return m_texture.get(); }

    /// In design units of the texture; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size2 untrimmedSize);
    [[nodiscard]] const Rect& getTextureRect() const { return m_rect; }
    [[nodiscard]] const Rect& getTextureRectInPixels() const { return m_rectInPixels; }
    [[nodiscard]] bool isTextureRectRotated() const { return m_rectRotated; }

    /// Texture, rectangle, trim offset and untrimmed size of the frame. A null
    /// frame leaves the sprite unchanged.
    void setSpriteFrame(SpriteFrame* frame);
    /// From the sprite-frame cache; a missing name leaves the sprite unchanged
    /// and warns once.
    void setSpriteFrame(const std::string& name);
    /// The frame last set, or null if the sprite was set up otherwise.
    [[nodiscard]] SpriteFrame* getSpriteFrame() const { return m_spriteFrame.get(); }
    [[nodiscard]] bool isFrameDisplayed(const SpriteFrame* frame) const;

    /// Mirrors the picture within the content rectangle.
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    [[nodiscard]] bool isFlippedX() const { return m_flippedX; }
    [[nodiscard]] bool isFlippedY() const { return m_flippedY; }

    /// Where the (trimmed) picture's bottom-left corner sits in the content
    /// rectangle, unflipped, in design units.
    [[nodiscard]] Point2 getOffsetPosition() const { return m_offsetPosition; }

    /// Appends this sprite's own quads (not its children's), transformed by
    /// `toPixels`, skipping those outside `visible`. Batches call this.
    void appendQuads(QuadBuffer& out, const AffineTransform& toPixels, const Rect& visible) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    /// Anchor at the centre, no texture.
    bool init();
    void initWithFile(const std::string& filename);
    void initWithTexture(Texture* texture, const Rect& rect, bool rotated);

    Sprite() = default;
    ~Sprite() override = default;

private:
    void setRect(const Rect& rect, const Rect& rectInPixels, bool rotated, Size2 untrimmedSize);
    void updateOffsetPosition();
    void appendTiled(QuadBuffer& out, const AffineTransform& toPixels, const Rect& visible,
                     RGBA8 color) const;

    RefPtr<Texture> m_texture;
    RefPtr<SpriteFrame> m_spriteFrame;
    Rect m_rect;
    Rect m_rectInPixels;
    bool m_rectRotated = false;
    Point2 m_unflippedOffsetFromFrame;
    Point2 m_offsetPosition;
    bool m_flippedX = false;
    bool m_flippedY = false;
};

}  // namespace eng
