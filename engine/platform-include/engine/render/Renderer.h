#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Vertex.h"

namespace eng {

class Texture;

/// What the scene graph draws through. Coordinates are frame pixels with the
/// origin at the top left; one call draws a whole batch of indexed triangles.
///
/// A frame is `beginFrame`, any number of draws, `endFrame`. Clip rectangles
/// nest: each push is intersected with the one below it. The global opacity
/// multiplies every vertex alpha of the draws that follow (the director uses
/// it for cross-fades); it is not reset by `beginFrame`.
class Renderer {
public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual void beginFrame(RGBA8 clearColor) = 0;
    virtual void endFrame() = 0;
    [[nodiscard]] virtual Size2 getFrameSize() const = 0;

    /// Triangles sampling `texture`; vertex colours multiply the texels.
    virtual void drawTriangles(Texture& texture, std::span<const Vertex> vertices,
                               std::span<const std::uint32_t> indices) = 0;
    /// Triangles in flat vertex colours; texture coordinates are ignored.
    virtual void drawColoredTriangles(std::span<const Vertex> vertices,
                                      std::span<const std::uint32_t> indices) = 0;

    /// `pixels` is in frame pixels, origin = the top-left corner.
    void pushClipRect(const Rect& pixels);
    void popClipRect();
    /// The active (intersected) clip rectangle, if any.
    [[nodiscard]] std::optional<Rect> getClipRect() const;
    /// The part of the frame a draw can still reach: the clip rectangle, or
    /// the whole frame. Drawables skip geometry that lies outside it.
    [[nodiscard]] Rect getVisibleRect() const;

    /// 0 to 1; values outside are clamped.
    void setGlobalOpacity(float opacity);
    [[nodiscard]] float getGlobalOpacity() const { return m_globalOpacity; }

    /// Every live renderer is told when a texture goes away, so that back ends
    /// can free what they uploaded for it.
    static void notifyTextureDestroyed(std::uint64_t textureId);

protected:
    /// Called after every push and pop with the clip that now applies.
    virtual void applyClipRect(const std::optional<Rect>& pixels) = 0;
    virtual void forgetTexture(std::uint64_t /*textureId*/) {}

private:
    std::vector<Rect> m_clipStack;
    float m_globalOpacity = 1.0f;
};

}  // namespace eng
