/*
 * Walks the whole subtree itself and collects sprite quads into one buffer for as long as the
 * texture stays the same. visit() resets the shared run state, gather() recurses in drawing order,
 * and flush() draws what has piled up whenever the texture changes, another kind of node comes up
 * or the walk ends. Textures in the order A, A, B, A therefore cost three draws.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, std::size_t capacity) {
    return createAutoreleased<SpriteBatchNode>(TextureCache::getInstance()->addImage(imageFile), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, std::size_t capacity) {
    return createAutoreleased<SpriteBatchNode>(texture, capacity);
}

// The capacity is accepted but not used.
bool SpriteBatchNode::init(Texture* texture, std::size_t /*capacity*/) {
    m_texture = texture;
    return true;
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    const AffineTransform transform = worldTransformFor(parentTransform);
    m_visible = renderer.getVisibleRect();
    m_quads.clear();
    // This pointer is not owned, so one left from the previous frame must not be compared with
    // this frame's textures.
    m_runTexture = nullptr;
    sortAllChildren();
    for (Node* child : getChildren()) gather(child, transform, renderer);
    flush(renderer);
}

void SpriteBatchNode::gather(Node* node, const AffineTransform& parentToPixels, Renderer& renderer) {
    if (!node->isVisible()) return;
    const AffineTransform transform = parentToPixels.concat(node->getNodeToParentTransform());
    node->sortAllChildren();
    const RefVector<Node>& children = node->getChildren();
    std::size_t i = 0;
    // Relies on the sort above: negative orders come first and lie behind their parent.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        gather(children[i], transform, renderer);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        Texture* texture = sprite->getTexture();
        if (texture != nullptr) {
            if (texture != m_runTexture) {
                flush(renderer);
                m_runTexture = texture;
            }
            sprite->appendQuads(m_quads, transform, m_visible);
        }
    } else {
        // Earlier quads must reach the renderer first, or they would cover this node.
        flush(renderer);
        node->draw(renderer, transform);
    }
    for (; i < children.size(); ++i) gather(children[i], transform, renderer);
}

void SpriteBatchNode::flush(Renderer& renderer) {
    if (m_runTexture != nullptr) m_quads.draw(renderer, m_runTexture);
    m_quads.clear();
}

}  // namespace eng
