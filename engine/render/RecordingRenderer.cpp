/*
 * Stores draw calls instead of rendering them. Both draw methods funnel into one recorder, which
 * copies the geometry and captures the clip and opacity in force at that moment, so later changes
 * to either leave earlier entries alone. Beginning a frame discards the previous frame's calls.
 */
#include "engine/render/RecordingRenderer.h"

#include <cmath>

namespace eng {

void RecordingRenderer::beginFrame(RGBA8 clearColor) {
    m_clearColor = clearColor;
    m_calls.clear();
}

void RecordingRenderer::drawTriangles(Texture& texture, std::span<const Vertex> vertices,
                                      std::span<const std::uint32_t> indices) {
    record(&texture, vertices, indices);
}

void RecordingRenderer::drawColoredTriangles(std::span<const Vertex> vertices,
                                             std::span<const std::uint32_t> indices) {
    record(nullptr, vertices, indices);
}

void RecordingRenderer::record(Texture* texture, std::span<const Vertex> vertices,
                               std::span<const std::uint32_t> indices) {
    DrawCall call;
    call.texture = texture;
    call.vertices.assign(vertices.begin(), vertices.end());
    call.indices.assign(indices.begin(), indices.end());
    call.clip = getClipRect();
    float opacity = getGlobalOpacity();
    if (opacity < 1.0f) {
        for (Vertex& v : call.vertices) {
            // Rounds to nearest: alpha 255 at opacity 0.5 is 127.5 and is stored as 128. Colour
            // channels stay as submitted.
            v.color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(v.color.a) * opacity));
        }
    }
    m_calls.push_back(std::move(call));
}

std::size_t RecordingRenderer::getQuadCount() const {
    std::size_t quads = 0;
    for (const DrawCall& call : m_calls) quads += call.indices.size() / 6;
    return quads;
}

}  // namespace eng
