#pragma once

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {

/// A solid rectangle of its content size in one colour: the colour's RGB is
/// the node colour, its alpha the node opacity. Its position is where its
/// bottom-left corner goes; scaling and rotation pivot about its centre.
class LayerColor : public Layer {
public:
    /// Transparent black over the visible size.
    static LayerColor* create();
    /// Over the visible size.
    static LayerColor* create(RGBA8 color);
    static LayerColor* create(RGBA8 color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    bool init(RGBA8 color, float width, float height);
    bool init(RGBA8 color);

    LayerColor() = default;
    ~LayerColor() override = default;
};

}  // namespace eng
