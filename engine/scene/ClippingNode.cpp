#include "engine/scene/ClippingNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil.get()) return;
    if (m_stencil != nullptr && isRunning()) m_stencil->onExit();
    m_stencil = stencil;
    if (m_stencil != nullptr && isRunning()) m_stencil->onEnter();
}

std::optional<Rect> ClippingNode::getClippingRect() const {
    if (m_clippingRect) return m_clippingRect;
    if (m_stencil != nullptr) return m_stencil->getBoundingBox();
    return std::nullopt;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    std::optional<Rect> rect = m_inverted ? std::nullopt : getClippingRect();
    if (!rect) {
        Node::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform toPixels = worldTransformFor(parentTransform);
    const Point2 corners[4] = {
        toPixels.apply({rect->minX(), rect->minY()}), toPixels.apply({rect->maxX(), rect->minY()}),
        toPixels.apply({rect->minX(), rect->maxY()}), toPixels.apply({rect->maxX(), rect->maxY()})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    renderer.pushClipRect({x0, y0, x1 - x0, y1 - y0});
    Node::visit(renderer, parentTransform);
    renderer.popClipRect();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil != nullptr) m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil != nullptr) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil != nullptr) m_stencil->cleanup();
    Node::cleanup();
}

}  // namespace eng
