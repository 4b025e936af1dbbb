/*
 * Checks which widget hears a touch when a card lies over a backdrop button and carries a button
 * of its own, and how the card's background image behaves. SetUp adds the backdrop first and the
 * card second, so the card is in front. Both buttons write to separate event lists, and comparing
 * the two lists after a tap shows where the touch ended up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace eng::ui::test {
namespace {

using Events = std::vector<TouchEventType>;
using TE = TouchEventType;

/// Like the settings panel: a screen-sized backdrop button, a 100 x 80 card
/// at (110, 200) in front of it, and a 20 x 20 row button on the card at (30, 40).
class LayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addFrame("test_pin.png", 20, 20);
        addFrame("test_canvas.png", 100, 80, {30, 60, 90, 255});
        Button* backdrop = Button::create("test_pin.png", "", "", TextureResType::Plist);
        // Scaled by 30 the 20 x 20 frame covers 600 x 600 around (160, 240), so a tap in the scene
        // that misses the card still hits the backdrop.
        backdrop->setScale(30.0f);
        backdrop->setPosition(160.0f, 240.0f);
        backdrop->addTouchEventListener(
            [this](Ref*, TouchEventType type) { backdropEvents.push_back(type); });
        scene()->addChild(backdrop);

        card = Layout::create();
        card->setBackGroundImage("test_canvas.png", TextureResType::Plist);
        // The size is taken from the image, so the image must be set first; it gives the card 100
        // x 80.
        card->setContentSize(card->getBackGroundImageTextureSize());
        card->setPosition(110.0f, 200.0f);
        // Without this the card lets touches through to the backdrop.
        card->setTouchEnabled(true);
        scene()->addChild(card);

        Button* row = Button::create("test_pin.png", "", "", TextureResType::Plist);
        row->setPosition(30.0f, 40.0f);
        row->addTouchEventListener([this](Ref*, TouchEventType type) { rowEvents.push_back(type); });
        card->addChild(row);
    }

    Layout* card = nullptr;
    Events backdropEvents;
    Events rowEvents;
};

TEST_F(LayoutTest, TouchOnTheCardReachesNothingBehindIt) {
    // In card coordinates this is (90, 70), while the row button covers 20..40 by 30..50.
    tap({200.0f, 270.0f});  // on the card, away from the row button
    EXPECT_TRUE(backdropEvents.empty());
    EXPECT_TRUE(rowEvents.empty());
}

TEST_F(LayoutTest, WidgetsOnTheCardStillGetTheirTouches) {
    // The card's corner (110, 200) plus the button's position (30, 40).
    tap({140.0f, 240.0f});  // the row button's centre
    EXPECT_EQ(rowEvents, (Events{TE::Began, TE::Ended}));
    EXPECT_TRUE(backdropEvents.empty());
}

TEST_F(LayoutTest, TouchOutsideTheCardReachesTheBackdrop) {
    tap({20.0f, 20.0f});
    EXPECT_EQ(backdropEvents, (Events{TE::Began, TE::Ended}));
}

TEST_F(LayoutTest, CardThatTakesNoTouchesLetsThemThrough) {
    card->setTouchEnabled(false);
    // The same point as in the first test, where the card kept the touch from the backdrop.
    tap({200.0f, 270.0f});
    EXPECT_EQ(backdropEvents, (Events{TE::Began, TE::Ended}));
}

TEST_F(LayoutTest, BackgroundSitsCentredBelowTheChildrenAndTakesTintAndOpacity) {
    Sprite* background = card->getBackGroundImage();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(card->getBackGroundImageTextureSize(), Size2(100.0f, 80.0f));
    EXPECT_EQ(background->getPosition(), Point2(50.0f, 40.0f));
    // Sorted first, so that index 0 means the child drawn lowest.
    card->sortAllChildren();
    EXPECT_EQ(card->getChildren().at(0), background);
    card->setColor({10, 20, 30});
    card->setOpacity(100);
    EXPECT_EQ(background->getDisplayedColor(), RGB8(10, 20, 30));
    EXPECT_EQ(background->getDisplayedOpacity(), 100);

    card->setBackGroundImage("");
    EXPECT_EQ(card->getBackGroundImage(), nullptr);
    EXPECT_EQ(card->getBackGroundImageTextureSize(), Size2(0.0f, 0.0f));
}

}  // namespace
}  // namespace eng::ui::test
