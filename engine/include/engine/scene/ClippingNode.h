#pragma once

#include <optional>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

/// Clips its children to a rectangle of its own space: the one set with
/// `setClippingRect`, or else the bounding box of the stencil node (placed as
/// if it were a child). Under rotation the clip is the rectangle's bounding
/// box on screen. Without a rectangle or stencil nothing is clipped.
///
/// The stencil's alpha is not looked at: the alpha threshold is kept only for
/// callers that set it, and an inverted node does not clip at all.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    [[nodiscard]] Node* getStencil() const { return m_stencil.get(); }
    void setClippingRect(const Rect& rect) { m_clippingRect = rect; }
    void clearClippingRect() { m_clippingRect.reset(); }
    /// The rectangle children are clipped to, in this node's space, if any.
    [[nodiscard]] std::optional<Rect> getClippingRect() const;

    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    [[nodiscard]] float getAlphaThreshold() const { return m_alphaThreshold; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    [[nodiscard]] bool isInverted() const { return m_inverted; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    bool init() { return true; }
    bool init(Node* stencil);

    ClippingNode() = default;
    ~ClippingNode() override = default;

private:
    RefPtr<Node> m_stencil;
    std::optional<Rect> m_clippingRect;
    float m_alphaThreshold = 1.0f;
    bool m_inverted = false;
};

}  // namespace eng
