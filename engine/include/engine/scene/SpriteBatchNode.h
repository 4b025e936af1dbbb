#pragma once

#include <cstddef>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/QuadBuffer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

/// Draws all its sprite descendants (children, their children, ...) in
/// drawing order with one geometry call. Sprites on another texture than the
/// one before them start a new call, and other nodes are drawn on their own
/// in their place, so mixing costs calls but never draws wrongly.
class SpriteBatchNode : public Node {
public:
    static constexpr std::size_t kDefaultCapacity = 29;

    /// A missing image gives a batch without a texture (and one warning); its
    /// sprites still draw with their own textures.
    static SpriteBatchNode* create(const std::string& imageFile, std::size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture* texture, std::size_t capacity = kDefaultCapacity);

    [[nodiscard]] Texture* getTexture() const { return m_texture.get(); }
    void setTexture(Texture* texture) { m_texture = texture; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

    bool init(Texture* texture, std::size_t capacity);

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override = default;

private:
    void gather(Node* node, const AffineTransform& parentToPixels, Renderer& renderer);
    void flush(Renderer& renderer);

    RefPtr<Texture> m_texture;
    QuadBuffer m_quads;
    Texture* m_runTexture = nullptr;  // not owned: the sprites hold it while the frame draws
    Rect m_visible;
};

}  // namespace eng
