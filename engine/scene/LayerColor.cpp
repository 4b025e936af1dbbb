/*
 * Fills a rectangle of the content size with one colour. init stores the colour as node colour and
 * opacity, so draw picks up whatever the parents cascade, and the width and height changes go
 * through setContentSize, to be seen at the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/QuadBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

LayerColor* LayerColor::create() { return create(RGBA8{0, 0, 0, 0}); }

LayerColor* LayerColor::create(RGBA8 color) { return createAutoreleased<LayerColor>(color); }

LayerColor* LayerColor::create(RGBA8 color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init(RGBA8 color) {
    Size2 visible = Director::getInstance()->getVisibleSize();
    return init(color, visible.width, visible.height);
}

// Layer::init sizes the layer to the visible area, and the size given here then replaces it. For a
// width of 100 at x = 0, scale 3 spans -100 to 200.
bool LayerColor::init(RGBA8 color, float width, float height) {
    if (!Layer::init()) return false;
    // Placed by its corner, scaled about its centre: a dimming layer scaled
    // up three times still covers the screen it was made for.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize({width, getContentSize().height}); }

void LayerColor::changeHeight(float height) { setContentSize({getContentSize().width, height}); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    Size2 size = getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    RGB8 rgb = getDisplayedColor();
    std::uint8_t alpha = getDisplayedOpacity();
    // Skips a quad that would not show; this alpha includes the parents' share.
    if (alpha == 0) return;
    QuadBuffer quad;
    quad.addQuad(QuadCorners::fromEdges(0.0f, 0.0f, size.width, size.height), {},
                 {rgb.r, rgb.g, rgb.b, alpha}, transform, renderer.getVisibleRect());
    quad.draw(renderer, nullptr);
}

}  // namespace eng
