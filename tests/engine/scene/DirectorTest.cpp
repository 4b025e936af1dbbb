/*
 * Drives the director through whole frames and checks what it does to scenes, view and touches.
 * The first part covers fitting a design area into a frame, clipping to it and converting between
 * the two coordinate systems. The rest steps frames to check pausing, the autorelease pool, scene
 * replacement with and without a cross-fade, reset and the headless loop. Probe nodes write to a
 * shared log when drawn and when destroyed, so the order of its entries shows when a scene is
 * shown and when it is freed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/SceneTestSupport.h"

using eng::Point2;
using eng::RefPtr;
using eng::Scene;
using scenetest::ProbeNode;

namespace {

class DirectorTest : public scenetest::DirectorFixture {};

struct ViewCase {
    const char* what;
    eng::Size2 frame;
    eng::Size2 design;
    float expectedScale;
    eng::Rect expectedViewport;  // in frame pixels, origin top left
};

// Readable case names in test listings.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.what; }

// The fixture already brings in GoogleTest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second Test.
class DirectorViewTest : public DirectorTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(DirectorViewTest, ShowAllFitsTheDesignAreaCentredInTheFrame) {
    const ViewCase& c = GetParam();
    director()->setFrameSize(c.frame);
    director()->setDesignResolutionSize(c.design.width, c.design.height);
    // The scale is the smaller of the two frame-to-design ratios, so that neither side of the
    // design area overflows the frame.
    EXPECT_FLOAT_EQ(director()->getViewScale(), c.expectedScale) << c.what;
    const eng::Rect viewport = director()->getViewportInFrame();
    EXPECT_NEAR(viewport.origin.x, c.expectedViewport.origin.x, 1e-3) << c.what;
    EXPECT_NEAR(viewport.origin.y, c.expectedViewport.origin.y, 1e-3) << c.what;
    EXPECT_NEAR(viewport.size.width, c.expectedViewport.size.width, 1e-2) << c.what;
    EXPECT_NEAR(viewport.size.height, c.expectedViewport.size.height, 1e-2) << c.what;

    // Design (0, 0) is the viewport's bottom-left pixel corner; the top-right corner maps to its top right.
    const eng::AffineTransform t = director()->getDesignToFrameTransform();
    const Point2 bottomLeft = t.apply({0, 0});
    const Point2 topRight = t.apply({c.design.width, c.design.height});
    // Design y grows upward and frame y downward, so design y = 0 pairs with the viewport's maxY
    // and the design height with its minY.
    EXPECT_NEAR(bottomLeft.x, viewport.minX(), 1e-2) << c.what;
    EXPECT_NEAR(bottomLeft.y, viewport.maxY(), 1e-2) << c.what;
    EXPECT_NEAR(topRight.x, viewport.maxX(), 1e-2) << c.what;
    EXPECT_NEAR(topRight.y, viewport.minY(), 1e-2) << c.what;

    // Bars lie outside the design area, so the visible part is the whole design size from (0, 0)
    // even in a letterboxed frame.
    EXPECT_EQ(director()->getVisibleSize(), c.design);
    EXPECT_EQ(director()->getVisibleOrigin(), Point2(0, 0));
}

// In the too wide case the ratios are 1000 / 284.4 = 3.52 and 1000 / 505.6 = 1.98. The smaller one
// gives a width of 562.5, and the 437.5 left over splits into two bars of 218.75. In the too tall
// case the scale is 1 and 1200 - 960 = 240 leaves 120 above and below.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorViewTest,
    ::testing::Values(
        ViewCase{"1080 x 1920 phone, matching aspect",
                 {1080, 1920},
                 {284.4f, 505.6f},
                 1080.0f / 284.4f,
                 {0, 0, 1080, 1920}},
        ViewCase{"landscape frame, matching aspect",
                 {1920, 1080},
                 {static_cast<float>(406.6 / 0.5625), 406.6f},
                 1080.0f / 406.6f,
                 {0, 0, 1920, 1080}},
        ViewCase{"too wide: bars left and right",
                 {1000, 1000},
                 {284.4f, 505.6f},
                 1000.0f / 505.6f,
                 {218.75f, 0, 562.5f, 1000}},
        ViewCase{"too tall: bars top and bottom", {540, 1200}, {540, 960}, 1.0f, {0, 120, 540, 960}}));

/// Keeps the clip rectangle in force when it is drawn.
class ClipProbe : public eng::Node {
public:
    static ClipProbe* create() { return eng::createAutoreleased<ClipProbe>(); }
    void draw(eng::Renderer& renderer, const eng::AffineTransform& /*transform*/) override {
        drawn = true;
        // Has to be read while drawing, because the director lifts the clip again before drawScene
        // returns.
        clip = renderer.getClipRect();
    }
    // Tells "drawn without a clip" from "not drawn at all"; both leave `clip` empty.
    bool drawn = false;
    std::optional<eng::Rect> clip;
};

struct LetterboxCase {
    const char* what;
    eng::Size2 frame;
    eng::Size2 design;
    bool clipped;
};

void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.what; }

class DirectorLetterboxTest : public DirectorTest, public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(DirectorLetterboxTest, DrawingIsClippedToTheViewportOnlyWhenBarsShow) {
    const LetterboxCase& c = GetParam();
    director()->setFrameSize(c.frame);
    director()->setDesignResolutionSize(c.design.width, c.design.height);
    ClipProbe* probe = ClipProbe::create();
    runScene()->addChild(probe);
    eng::RecordingRenderer renderer(c.frame);

    director()->drawScene(renderer);
    // Without this a probe that was skipped would pass the cases that expect no clip.
    ASSERT_TRUE(probe->drawn);
    EXPECT_EQ(probe->clip.has_value(), c.clipped);
    if (probe->clip) {
        EXPECT_EQ(*probe->clip, director()->getViewportInFrame());
    }
    // Whatever is drawn after the scene (a host overlay) has the whole frame again.
    EXPECT_FALSE(renderer.getClipRect().has_value());
}

// Bars show when the aspects differ, as with 1280 / 720 = 1.78 against 284.4 / 505.6 = 0.5625. In
// the last case 722.84 is a rounded width, so the fitted area misses 1280 pixels by less than a
// hundredth; that must still count as no bars.
INSTANTIATE_TEST_SUITE_P(
    Frames, DirectorLetterboxTest,
    ::testing::Values(
        LetterboxCase{"portrait_design_in_landscape_frame", {1280, 720}, {284.4f, 505.6f}, true},
        LetterboxCase{"landscape_design_in_portrait_frame", {540, 960}, {722.84f, 406.6f}, true},
        LetterboxCase{"design_of_the_frame_aspect", {540, 960}, {284.4f, 505.6f}, false},
        LetterboxCase{"landscape_design_and_frame", {1280, 720}, {722.84f, 406.6f}, false}));

/// Counts what the director tells the application about the frame.
class FrameSizeApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidChangeFrameSize(eng::Size2 pixels) override { sizes.push_back(pixels); }
    std::vector<eng::Size2> sizes;
};

TEST_F(DirectorTest, EachNewFrameSizeIsPassedToTheApplicationOnce) {
    // Being constructed is enough for the director to find it; it is not handed over anywhere.
    FrameSizeApplication application;
    director()->setFrameSize({1280, 720});
    // The same size again is no change and must not be passed on.
    director()->setFrameSize({1280, 720});
    director()->setFrameSize({540, 960});
    EXPECT_EQ(application.sizes, (std::vector<eng::Size2>{{1280, 720}, {540, 960}}));
    // The design size is the application's to change.
    director()->setDesignResolutionSize(284.4f, 505.6f);
    director()->setFrameSize({1920, 1080});
    EXPECT_EQ(director()->getDesignResolutionSize(), eng::Size2(284.4f, 505.6f));
    // The third entry is the 1920 x 1080 frame; setting the design size in between added none.
    EXPECT_EQ(application.sizes.size(), 3u);
}

TEST_F(DirectorTest, FramePixelsConvertToDesignUnitsAndBack) {
    director()->setFrameSize({1080, 1920});
    director()->setDesignResolutionSize(284.4f, 505.6f);
    // The top-left pixel is the top of the design area, so y becomes the full design height and
    // not 0.
    const Point2 topLeftPixel = director()->convertFrameToDesign({0, 0});
    EXPECT_NEAR(topLeftPixel.x, 0.0f, 1e-3);
    EXPECT_NEAR(topLeftPixel.y, 505.6f, 1e-3);
    const Point2 centre = director()->convertFrameToDesign({540, 960});
    // Half the frame is half the design area: 284.4 / 2 = 142.2 and 505.6 / 2 = 252.8.
    EXPECT_NEAR(centre.x, 142.2f, 1e-3);
    EXPECT_NEAR(centre.y, 252.8f, 1e-3);
    const Point2 back = director()->convertDesignToFrame(centre);
    // The tolerance is wider than above because going back multiplies any rounding error by the
    // scale of about 3.8.
    EXPECT_NEAR(back.x, 540.0f, 1e-2);
    EXPECT_NEAR(back.y, 960.0f, 1e-2);
}

TEST_F(DirectorTest, StoppedAnimationFreezesTheGameAndStartResumesIt) {
    RefPtr<ProbeNode> node = ProbeNode::create("n", nullptr);
    runScene()->addChild(node);
    node->scheduleUpdate();
    frames(3);
    director()->stopAnimation();
    // Frames stepped while stopped count neither as updates nor in the total, so both figures go
    // on from 3 afterwards.
    frames(10);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(director()->getTotalFrames(), 3u);
    director()->startAnimation();
    frames(2);
    EXPECT_EQ(node->updates, 5);
    EXPECT_EQ(director()->getTotalFrames(), 5u);
}

TEST_F(DirectorTest, EachFrameDrainsTheAutoreleasePool) {
    // Nothing holds this node but the pool, so it must outlive the call and be destroyed when the
    // frame drains the pool.
    ProbeNode::create("loose", &log);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"~loose"}));
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), 0u);
}

TEST_F(DirectorTest, ReplaceFromInsideTheOldSceneSwapsAtTheEndOfTheFrame) {
    Scene* oldScene = runScene();
    ProbeNode* oldNode = ProbeNode::create("old", &log);
    oldScene->addChild(oldNode);
    oldNode->scheduleUpdate();
    // Held by a RefPtr because the scene is handed over only in frame 13; the pool, drained each
    // frame, would have freed it long before.
    RefPtr<Scene> newScene = Scene::create();
    ProbeNode* newNode = ProbeNode::create("new", &log);
    newScene->addChild(newNode);
    newNode->scheduleUpdate();

    // As the mode switch does: after a delay, replace the scene from an action of the old one.
    int oldUpdates = 0;
    oldNode->runAction(eng::Sequence::create({eng::DelayTime::create(0.2f), eng::CallFunc::create([&] {
                                                  director()->replaceScene(newScene);
                                                  // Copied here because the old node is gone once the
                                                  // frame ends.
                                                  oldUpdates = oldNode->updates;
                                              })}));
    // The first step counts as time 0, and 0.2 s at 60 frames a second is 12 more, which makes 13.
    frames(13);  // the call runs in frame 13 (0.2 s after the first step)
    EXPECT_EQ(director()->getRunningScene(), newScene.get());
    // The old node's update of frame 13 came before the action, and the swap waited until both
    // were done.
    EXPECT_EQ(oldUpdates, 13);
    // The new scene gets no update in the frame that swaps it in; its first comes with the next
    // frame.
    EXPECT_EQ(newNode->updates, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"~old"}));  // gone by the end of that frame
    frames(1);
    EXPECT_EQ(newNode->updates, 1);
}

TEST_F(DirectorTest, CrossFadeDrawsBothScenesWithRisingOpacityThenDropsTheOld) {
    Scene* oldScene = runScene();
    ProbeNode* oldNode = ProbeNode::create("old", &log);
    oldScene->addChild(oldNode);
    oldNode->scheduleUpdate();
    // No RefPtr is needed here, since replaceScene takes the scene over before a frame drains the
    // pool.
    Scene* newScene = Scene::create();
    ProbeNode* newNode = ProbeNode::create("new", &log);
    newScene->addChild(newNode);
    newNode->scheduleUpdate();

    director()->replaceScene(newScene, 0.5f);
    frames(1);  // the swap: from here the new scene runs and the old one only shows
    EXPECT_TRUE(director()->isInTransition());
    eng::RecordingRenderer renderer;
    std::vector<float> newOpacities;
    int oldUpdates = 0;
    // A fade of 0.5 s at 60 frames a second takes 30 frames after the swap.
    for (int i = 0; i < 30; ++i) {
        log.clear();
        director()->drawScene(renderer);
        // The old scene is drawn first and the new one over it.
        ASSERT_EQ(log, (std::vector<std::string>{"old", "new"})) << "frame " << i;
        // The old scene stays opaque and the new one alone fades in; fading both would let the
        // background show through halfway.
        EXPECT_FLOAT_EQ(oldNode->lastGlobalOpacity, 1.0f);
        newOpacities.push_back(newNode->lastGlobalOpacity);
        // Taken on each round before the frame is stepped, because the last step destroys oldNode
        // and it must not be read after the loop.
        oldUpdates = oldNode->updates;
        frames(1);  // the last one ends the fade and frees the old scene
    }
    EXPECT_FLOAT_EQ(newOpacities.front(), 0.0f);
    for (std::size_t i = 1; i < newOpacities.size(); ++i) EXPECT_GT(newOpacities[i], newOpacities[i - 1]);
    // The single update is from the swap frame; during the fade the old scene is drawn but stands
    // still.
    EXPECT_EQ(oldUpdates, 1);
    EXPECT_EQ(newNode->updates, 30);

    EXPECT_FALSE(director()->isInTransition());
    // The log was last cleared before the final draw, so it holds that draw and then the old
    // scene's end in the frame that followed.
    EXPECT_EQ(log, (std::vector<std::string>{"old", "new", "~old"}));
    log.clear();
    director()->drawScene(renderer);
    EXPECT_EQ(log, (std::vector<std::string>{"new"}));
    // The fade's opacity must not stay behind in the renderer for later drawing.
    EXPECT_FLOAT_EQ(renderer.getGlobalOpacity(), 1.0f);
}

TEST_F(DirectorTest, TouchesAreIgnoredDuringACrossFadeAndCancelledAtTheSwap) {
    Scene* oldScene = runScene();
    std::string events;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        events += 'b';
        // Returning true claims the touch, which is why its cancellation is delivered to this
        // listener later.
        return true;
    };
    listener->onTouchCancelled = [&](eng::Touch*, eng::Event*) { events += 'c'; };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, oldScene);
    eng::EventDispatcher& dispatcher = director()->getEventDispatcher();
    // This touch is still down when the scenes are swapped, so the old scene has to be told that
    // it ended.
    dispatcher.dispatchTouch(eng::TouchPhase::Began, 1, {10, 10});

    Scene* newScene = Scene::create();
    auto* newListener = eng::EventListenerTouchOneByOne::create();
    newListener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        events += 'n';
        return true;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(newListener, newScene);
    director()->replaceScene(newScene, 0.5f);
    frames(1);
    // Falls inside the fade and reaches neither scene: the old listener would add a second b, the
    // new one an n.
    dispatcher.dispatchTouch(eng::TouchPhase::Began, 2, {10, 10});
    EXPECT_EQ(events, "bc");
    // Completes the 0.5 s fade, after which a fresh touch reaches the new scene.
    frames(30);
    dispatcher.dispatchTouch(eng::TouchPhase::Began, 3, {10, 10});
    EXPECT_EQ(events, "bcn");
}

TEST_F(DirectorTest, ReplacingDuringACrossFadeEndsTheFadeAtOnce) {
    Scene* first = runScene();
    first->addChild(ProbeNode::create("first", &log));
    Scene* second = Scene::create();
    second->addChild(ProbeNode::create("second", &log));
    director()->replaceScene(second, 1.0f);
    // One frame swaps and one advances the 1 s fade, so the first scene is still fading out when
    // the next replacement comes.
    frames(2);
    Scene* third = Scene::create();
    director()->replaceScene(third, 1.0f);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), third);
    EXPECT_EQ(director()->getFadingOutScene(), second);
    // The first scene is freed early, while the second lives on as the one now fading out.
    EXPECT_EQ(log, (std::vector<std::string>{"~first"}));
}

TEST_F(DirectorTest, ResetEndsScenesAndRestoresDefaults) {
    Scene* scene = runScene();
    ProbeNode* node = ProbeNode::create("n", &log);
    scene->addChild(node);
    // Everything from here to the reset moves a value away from its default, so that a setting the
    // reset forgot would show.
    node->scheduleUpdate();
    director()->setFrameSize({1080, 1920});
    director()->setDesignResolutionSize(284.4f, 505.6f);
    director()->setContentScaleFactor(2.5f);
    director()->stopAnimation();
    frames(2);

    director()->reset();
    // The reset frees the scene and its node, so `scene` and `node` must not be used from here on.
    EXPECT_EQ(log, (std::vector<std::string>{"~n"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 1.0f);
    // The design size set above is forgotten, and the size goes back to the default frame's.
    EXPECT_EQ(director()->getVisibleSize(), eng::Size2(540, 960));
}

TEST_F(DirectorTest, DesignSizeFollowsTheFrameUntilSet) {
    director()->setFrameSize({800, 600});
    EXPECT_EQ(director()->getWinSize(), eng::Size2(800, 600));
    director()->setDesignResolutionSize(400, 300);
    // Once set, the design size stays and the scale changes instead: 1600 / 400 = 1200 / 300 = 4.
    director()->setFrameSize({1600, 1200});
    EXPECT_EQ(director()->getWinSize(), eng::Size2(400, 300));
    EXPECT_FLOAT_EQ(director()->getViewScale(), 4.0f);
}

TEST_F(DirectorTest, HeadlessLoopRunsUntilTheConditionHolds) {
    RefPtr<ProbeNode> node = ProbeNode::create("n", nullptr);
    runScene()->addChild(node);
    node->scheduleUpdate();
    // Returns the number of frames run. The second argument caps it, so a condition that does not
    // come true cannot hang the test.
    const std::uint64_t ran = eng::HeadlessLoop::runUntil([&] { return node->updates >= 5; }, 100);
    EXPECT_EQ(ran, 5u);
    EXPECT_FLOAT_EQ(node->lastDt, 1.0f / 60.0f);
    // The condition stays false, so the cap of 7 ends the loop and is the result.
    EXPECT_EQ(eng::HeadlessLoop::runUntil([] { return false; }, 7), 7u);
}

}  // namespace
