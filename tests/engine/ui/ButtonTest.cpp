/*
 * Runs buttons in a scene with simulated touches and checks the layout of their parts, the look
 * for each state, the events they report and what they pass on to their images and title. The
 * fixture registers three 80 x 40 sprite frames, and `makeButton` places a button at `kCentre`
 * that appends each touch event to a shared list. The touches come from the base fixture's `down`,
 * `up` and `tap`, and `step` lets time pass between them. A table runs the pressed look through
 * combinations of pressed image, pressed action and zoom scale.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

namespace eng::ui::test {
namespace {

using Events = std::vector<TouchEventType>;
using TE = TouchEventType;

// Serves as both button position and touch point, so a tap here hits the middle of the button.
constexpr Point2 kCentre{160.0f, 240.0f};

class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addFrame("test_button.png", 80, 40);
        addFrame("test_button_pressed.png", 80, 40, {200, 200, 200, 255});
        addFrame("test_button_disabled.png", 80, 40, {90, 90, 90, 255});
    }

    Button* makeButton(const std::string& pressed = "", const std::string& disabled = "") {
        Button* button = Button::create("test_button.png", pressed, disabled, TextureResType::Plist);
        button->setPosition(kCentre);
        // The listener writes into the fixture through `this`. Nothing clears the list within a
        // test, so a later comparison also covers the earlier taps.
        button->addTouchEventListener([this](Ref*, TouchEventType type) { events.push_back(type); });
        scene()->addChild(button);
        return button;
    }

    Events events;
};

TEST_F(ButtonTest, TakesItsSizeFromTheNormalImageAndCentresItsParts) {
    Button* button = makeButton("test_button_pressed.png");
    EXPECT_EQ(button->getContentSize(), Size2(80.0f, 40.0f));
    // The title has to be set before the loop asks for its renderer, which must not be null there.
    button->setTitleText("Play");
    for (Node* part :
         {static_cast<Node*>(button->getRendererNormal()), static_cast<Node*>(button->getRendererClicked()),
          static_cast<Node*>(button->getTitleRenderer())}) {
        ASSERT_NE(part, nullptr);
        // Half of 80 x 40, in the button's own coordinates.
        EXPECT_EQ(part->getPosition(), Point2(40.0f, 20.0f));
    }
    // The game's own children draw above the button's parts.
    Sprite* outline = Sprite::createWithSpriteFrameName("test_button.png");
    // Added without a z order, so the parts must lie below what a child gets by default.
    button->addChild(outline);
    EXPECT_LT(button->getRendererNormal()->getLocalZOrder(), outline->getLocalZOrder());
    EXPECT_LT(button->getTitleRenderer()->getLocalZOrder(), outline->getLocalZOrder());
}

TEST_F(ButtonTest, NewNormalImageResizesTheButton) {
    addFrame("test_boost.png", 30, 60);
    Button* button = makeButton();
    button->loadTextureNormal("test_boost.png", TextureResType::Plist);
    EXPECT_EQ(button->getContentSize(), Size2(30.0f, 60.0f));
    EXPECT_EQ(button->getRendererNormal()->getPosition(), Point2(15.0f, 30.0f));
    // The new half size is 15 x 30, so 14 and 29 away from the centre is inside. The miss at 16
    // proves the hit area shrank too, as the old 80-wide button reached 40 to each side.
    EXPECT_TRUE(button->hitTest({kCentre.x + 14.0f, kCentre.y + 29.0f}));
    EXPECT_FALSE(button->hitTest({kCentre.x + 16.0f, kCentre.y}));
}

TEST_F(ButtonTest, LoadsPlainImageFiles) {
    const std::string file = writeImage("plain.png", 24, 12);
    // Gives no resource type, so the default has to read the name as an image file and not as a
    // sprite frame.
    Button* button = Button::create(file);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size2(24.0f, 12.0f));
}

// One row of the pressed-look table. A button without a pressed image zooms its normal image; one
// with a pressed image shows that instead and zooms it only if the pressed action is enabled.
// Where zoom applies, the expected scale is 1 + `zoomScale`, for example 1.2 for 0.2.
struct PressLookCase {
    std::string name;
    bool pressedImage;
    bool pressedAction;
    float zoomScale;
    bool expectPressedImageShown;
    float expectScale;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PressLookCase& c, std::ostream* os) { *os << c.name; }

// `ButtonTest` is already a gtest `Test`, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class ButtonPressLookTest : public ButtonTest, public ::testing::WithParamInterface<PressLookCase> {};

TEST_P(ButtonPressLookTest, ShowsThePressedLookUntilReleased) {
    const PressLookCase& c = GetParam();
    Button* button = makeButton(c.pressedImage ? "test_button_pressed.png" : "");
    button->setPressedActionEnabled(c.pressedAction);
    button->setZoomScale(c.zoomScale);
    Sprite* normal = button->getRendererNormal();
    // Null when the case has no pressed image, hence the checks before each use.
    Sprite* pressed = button->getRendererClicked();
    Sprite* shown = c.expectPressedImageShown ? pressed : normal;

    down(kCentre);
    // The zoom takes time, so the steps here and after the release let it reach its end before the
    // scale is read.
    step(10);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    if (pressed) {
        // Exactly one of the two images may be visible at a time.
        EXPECT_EQ(normal->isVisible(), !c.expectPressedImageShown);
    }
    EXPECT_FLOAT_EQ(shown->getScale(), c.expectScale);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);  // the button's own scale is the game's

    up(kCentre);
    step(10);
    EXPECT_TRUE(normal->isVisible());
    if (pressed) {
        EXPECT_FALSE(pressed->isVisible());
    }
    EXPECT_FLOAT_EQ(shown->getScale(), 1.0f);
}

// The last argument turns `name` into part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Looks, ButtonPressLookTest,
    ::testing::Values(PressLookCase{"NoPressedImageZoomsByDefault", false, false, Button::kDefaultZoomScale,
                                    false, 1.1f},
                      PressLookCase{"ZoomScaleZeroTurnsZoomOff", false, false, 0.0f, false, 1.0f},
                      PressLookCase{"PressedImageWithoutAction", true, false, 0.1f, true, 1.0f},
                      PressLookCase{"PressedImageWithAction", true, true, 0.2f, true, 1.2f}),
    [](const ::testing::TestParamInfo<PressLookCase>& p) { return p.param.name; });

TEST_F(ButtonTest, DisabledButtonShowsItsDisabledImageAndGetsNoEvents) {
    Button* button = makeButton("", "test_button_disabled.png");
    button->setEnabled(false);
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    tap(kCentre);
    EXPECT_TRUE(events.empty());

    button->setEnabled(true);
    EXPECT_FALSE(button->getRendererDisabled()->isVisible());
    tap(kCentre);
    // One pair only: the tap on the disabled button was neither reported nor kept for later.
    EXPECT_EQ(events, (Events{TE::Began, TE::Ended}));
}

TEST_F(ButtonTest, NotBrightShowsTheDisabledLookButStillWorks) {
    Button* button = makeButton("", "test_button_disabled.png");
    // Changes the look alone, whereas `setEnabled(false)` also stops the touches.
    button->setBright(false);
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    tap(kCentre);
    EXPECT_EQ(events, (Events{TE::Began, TE::Ended}));
}

TEST_F(ButtonTest, WithoutADisabledImageTheNormalImageStays) {
    Button* button = makeButton();
    button->setEnabled(false);
    // Hiding the normal image here would leave the button with nothing to show.
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
}

TEST_F(ButtonTest, SwallowingButtonKeepsTheTouchFromTheLayerBehind) {
    // Like a game layer: a full-screen swallowing listener on the root layer.
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    int layerTouches = 0;
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&layerTouches](Touch*, Event*) {
        // Counts just the touches that get past the button, since returning true claims them for
        // the layer.
        ++layerTouches;
        return true;
    };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
    // Built by hand because `makeButton` adds to the scene, and this button has to be a child of
    // the layer to get the touch before it.
    Button* button = Button::create("test_button.png", "", "", TextureResType::Plist);
    button->setPosition(kCentre);
    layer->addChild(button);

    tap(kCentre);
    EXPECT_EQ(layerTouches, 0);
    // Well outside the button, so the layer gets this one, which shows that its listener works at
    // all.
    tap({10.0f, 10.0f});
    EXPECT_EQ(layerTouches, 1);
    // Without swallowing, the same tap reaches the layer as well as the button.
    button->setSwallowTouches(false);
    tap(kCentre);
    EXPECT_EQ(layerTouches, 2);
}

TEST_F(ButtonTest, TintAndOpacityReachImagesAndTitle) {
    Button* button = makeButton();
    button->setTitleText("12");
    button->setTitleColor({0, 255, 255});
    button->setColor({255, 0, 255});
    button->setOpacity(120);
    EXPECT_EQ(button->getRendererNormal()->getDisplayedColor(), RGB8(255, 0, 255));
    EXPECT_EQ(button->getRendererNormal()->getDisplayedOpacity(), 120);
    // Title and button colours multiply per channel: {0,255,255} with {255,0,255} leaves
    // {0,0,255}.
    EXPECT_EQ(button->getTitleRenderer()->getDisplayedColor(), RGB8(0, 0, 255));
    EXPECT_EQ(button->getTitleRenderer()->getDisplayedOpacity(), 120);
}

TEST_F(ButtonTest, StateTextIsTheTitleWhenThereIsOne) {
    Button* button = makeButton();
    // No title gives no value at all, which differs from an empty text.
    EXPECT_EQ(button->stateText(), std::nullopt);
    button->setTitleText("42");
    EXPECT_EQ(button->stateText(), std::optional<std::string>("42"));
    EXPECT_EQ(button->getTitleText(), "42");
    button->setTitleFontSize(20.0f);
    button->setTitleText("43");
    EXPECT_EQ(button->stateText(), std::optional<std::string>("43"));
    // The size was set before the last text change and must survive it.
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getSystemFontSize(), 20.0f);
}

TEST_F(ButtonTest, ButtonWithoutPictureTakesOneLater) {
    Button* button = Button::create();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size2(0.0f, 0.0f));
    // There is no normal renderer until a picture is loaded, so callers must expect null here. The
    // later load has to supply both picture and size.
    EXPECT_EQ(button->getRendererNormal(), nullptr);
    button->loadTextureNormal("test_button.png", TextureResType::Plist);
    EXPECT_EQ(button->getContentSize(), Size2(80.0f, 40.0f));
}

}  // namespace
}  // namespace eng::ui::test
