#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

/// A renderer that draws nothing and keeps every call, for tests of what the
/// scene graph submits: one entry per geometry call with its texture (null for
/// flat colour), vertices with the global opacity already applied to alpha,
/// indices, and the clip rectangle in force.
class RecordingRenderer final : public Renderer {
public:
    struct DrawCall {
        RefPtr<Texture> texture;
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        std::optional<Rect> clip;
    };

    explicit RecordingRenderer(Size2 frameSize = {540.0f, 960.0f}) : m_frameSize(frameSize) {}

    void beginFrame(RGBA8 clearColor) override;
    void endFrame() override { ++m_framesEnded; }
    [[nodiscard]] Size2 getFrameSize() const override { return m_frameSize; }
    void setFrameSize(Size2 size) { m_frameSize = size; }
    void drawTriangles(Texture& texture, std::span<const Vertex> vertices,
                       std::span<const std::uint32_t> indices) override;
    void drawColoredTriangles(std::span<const Vertex> vertices,
                              std::span<const std::uint32_t> indices) override;

    [[nodiscard]] const std::vector<DrawCall>& getCalls() const { return m_calls; }
    /// Quads drawn by all calls (six indices each).
    [[nodiscard]] std::size_t getQuadCount() const;
    [[nodiscard]] RGBA8 getClearColor() const { return m_clearColor; }
    [[nodiscard]] int getFramesEnded() const { return m_framesEnded; }
    void clear() { m_calls.clear(); }

protected:
    void applyClipRect(const std::optional<Rect>& /*pixels*/) override {}

private:
    void record(Texture* texture, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);

    Size2 m_frameSize;
    std::vector<DrawCall> m_calls;
    RGBA8 m_clearColor{0, 0, 0, 255};
    int m_framesEnded = 0;
};

}  // namespace eng
