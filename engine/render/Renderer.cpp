/*
 * Holds the state that renderers share: a stack of clip rectangles, the global opacity and a
 * process-wide list of live renderers. Each stack entry is already intersected with those below
 * it, so the top alone is the active clip and a pop needs no recomputation.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

namespace {

// Never destroyed: textures held by other statics may die after it would.
std::vector<Renderer*>& liveRenderers() {
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
}

// Rectangles that do not meet give zero size, not a negative one: spans 0 to 10 and 20 to 30 give
// x 20 and width 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX());
    float y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX());
    float y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Renderer::Renderer() { liveRenderers().push_back(this); }

Renderer::~Renderer() {
    auto& renderers = liveRenderers();
    renderers.erase(std::remove(renderers.begin(), renderers.end(), this), renderers.end());
}

void Renderer::pushClipRect(const Rect& pixels) {
    Rect clip = m_clipStack.empty() ? pixels : intersect(m_clipStack.back(), pixels);
    clip.size.width = std::max(0.0f, clip.size.width);
    clip.size.height = std::max(0.0f, clip.size.height);
    m_clipStack.push_back(clip);
    applyClipRect(clip);
}

void Renderer::popClipRect() {
    if (m_clipStack.empty()) return;
    m_clipStack.pop_back();
    // After the last pop this passes nullopt, which turns clipping off.
    applyClipRect(getClipRect());
}

std::optional<Rect> Renderer::getClipRect() const {
    if (m_clipStack.empty()) return std::nullopt;
    return m_clipStack.back();
}

Rect Renderer::getVisibleRect() const {
    Size2 frame = getFrameSize();
    Rect whole{0.0f, 0.0f, frame.width, frame.height};
    return m_clipStack.empty() ? whole : intersect(whole, m_clipStack.back());
}

void Renderer::setGlobalOpacity(float opacity) { m_globalOpacity = std::clamp(opacity, 0.0f, 1.0f); }

void Renderer::notifyTextureDestroyed(std::uint64_t textureId) {
    for (Renderer* renderer : liveRenderers()) renderer->forgetTexture(textureId);
}

}  // namespace eng
