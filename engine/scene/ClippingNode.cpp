/*
 * Draws a subtree inside a clip rectangle pushed on the renderer, and popped again once the
 * subtree has been visited. The stencil is held apart from the children, so the enter, exit and
 * cleanup calls are passed on to it by hand.
 */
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
    // The old stencil exits before the assignment drops this node's reference, which may be the
    // last one.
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
    // The rectangle is in this node's own space, so it needs this node's world transform, while
    // Node::visit takes the parent's.
    const AffineTransform toPixels = worldTransformFor(parentTransform);
    renderer.pushClipRect(toPixels.applyToBounds(*rect));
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
