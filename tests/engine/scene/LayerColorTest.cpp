/*
 * Draws a solid colour layer into a recording renderer and compares the outcome with the node's
 * own geometry and colour. A layer's position places its unscaled bottom-left corner, while
 * scaling pivots on its centre, and the helper reads the result back as a rectangle in y-down
 * frame pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/LayerColor.h"

namespace eng {
namespace {

Rect drawnBounds(Node* node) {
    RecordingRenderer renderer{{100.0f, 50.0f}};
    renderer.beginFrame({0, 0, 0, 255});
    node->visit(renderer, test::designToFrame(50.0f));
    // Anything but exactly one draw call gives an empty rectangle, which matches none of the
    // expected bounds.
    if (renderer.getCalls().size() != 1) return {};
    const auto& v = renderer.getCalls()[0].vertices;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const Vertex& p : v) {
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(LayerColorTest, PositionPlacesTheCornerAndScalingPivotsOnTheCentre) {
    test::ResourceDir dir;
    struct Case {
        const char* label;
        Point2 position;
        float scale;
        Rect frameBounds;  // frame pixels, 100 x 50, y down
    };
    const Case cases[] = {
        {"at the origin", {0, 0}, 1.0f, {0, 0, 100, 50}},
        {"moved", {10, 5}, 1.0f, {10, -5, 100, 50}},
        // The game-over dim: three times the screen, placed at half the
        // screen, still covers all of it.
        {"scaled up at half the screen", {50, 25}, 3.0f, {-50, -75, 300, 150}},
    };
    // In the third row the unscaled centre is (50 + 50, 25 + 25) = (100, 50). Tripled to 300 x
    // 150, the layer spans x -50..250 and y -25..125, and flipping y in the 50 pixel frame gives a
    // top of 50 - 125 = -75.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LayerColor* layer = LayerColor::create({0, 0, 0, 102}, 100, 50);
        layer->setPosition(c.position);
        layer->setScale(c.scale);
        EXPECT_EQ(drawnBounds(layer), c.frameBounds);
        // Hit tests and bounding boxes agree with what is drawn.
        Rect box = layer->getBoundingBox();
        // Only x can be compared directly, since the box has y up and the frame has y down.
        EXPECT_EQ(box.origin.x, c.frameBounds.origin.x);
        EXPECT_EQ(box.size, c.frameBounds.size);
    }
}

TEST(LayerColorTest, ColourAndAlphaBecomeNodeColourAndOpacity) {
    test::ResourceDir dir;
    LayerColor* layer = LayerColor::create({10, 20, 30, 40}, 5, 5);
    EXPECT_EQ(layer->getColor(), (RGB8{10, 20, 30}));
    EXPECT_EQ(layer->getOpacity(), 40);
    RecordingRenderer renderer;
    layer->visit(renderer, {});
    ASSERT_EQ(renderer.getCalls().size(), 1u);
    EXPECT_EQ(renderer.getCalls()[0].texture.get(), nullptr);
    EXPECT_EQ(renderer.getCalls()[0].vertices[0].color, (RGBA8{10, 20, 30, 40}));
}

}  // namespace
}  // namespace eng
