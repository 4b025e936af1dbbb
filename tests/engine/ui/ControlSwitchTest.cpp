/*
 * Checks an on/off switch through touches and direct calls, comparing its value, the x of its
 * thumb and the values its listener reports. SetUp puts a fresh switch in the scene and records
 * reported values in `changes`, so a test can tell a silent update from an announced one. Touch
 * tests go through local() and drag(), which work in switch coordinates. The value changes at once
 * while the thumb may slide after it, so tests call step() before checking where the thumb comes
 * to rest.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlSwitch.h"

namespace eng::ui::test {
namespace {

constexpr Point2 kCentre{160.0f, 240.0f};

/// A 60 x 20 switch with a 20 x 20 thumb centred at (160, 240): it spans
/// x 130..190; the thumb's centre is at local x 50 when on and 10 when off.
class ControlSwitchTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addFrame("test_switch_mask.png", 60, 20);
        addFrame("test_switch_on.png", 60, 20, {0, 200, 0, 255});
        addFrame("test_switch_off.png", 60, 20, {200, 0, 0, 255});
        addFrame("test_switch_thumb.png", 20, 20);
        control = ControlSwitch::create(Sprite::createWithSpriteFrameName("test_switch_mask.png"),
                                        Sprite::createWithSpriteFrameName("test_switch_on.png"),
                                        Sprite::createWithSpriteFrameName("test_switch_off.png"),
                                        Sprite::createWithSpriteFrameName("test_switch_thumb.png"),
                                        Label::createWithSystemFont("Snakes", "Arial-Rounded", 10.0f),
                                        Label::createWithSystemFont("Cells", "Arial-Rounded", 10.0f));
        // A fatal failure here ends SetUp and keeps the test body from running, so no test uses a
        // null switch.
        ASSERT_NE(control, nullptr);
        control->setPosition(kCentre);
        control->addValueChangedListener([this](ControlSwitch*, bool on) { changes.push_back(on); });
        scene()->addChild(control);
    }

    // Turns an x measured from the switch's left edge into a scene point at mid-height. The left
    // edge is 160 - 60 / 2 = 130, so local(50) is (180, 240), the thumb's centre when on.
    static Point2 local(float x) { return {130.0f + x, 240.0f}; }

    // Presses, moves in eight equal steps and releases. From 50 to 5 each step is -5.625, and the
    // last one lands on toX, so the release adds no movement of its own.
    void drag(float fromX, float toX) {
        down(local(fromX));
        for (int i = 1; i <= 8; ++i) move(local(fromX + (toX - fromX) * static_cast<float>(i) / 8.0f));
        up(local(toX));
    }

    ControlSwitch* control = nullptr;
    std::vector<bool> changes;
};

TEST_F(ControlSwitchTest, StartsOnWithTheThumbAtTheRightEnd) {
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(control->getContentSize(), Size2(60.0f, 20.0f));
    EXPECT_FLOAT_EQ(control->getThumbPositionX(), 50.0f);
}

TEST_F(ControlSwitchTest, SettingFromCodeFiresOncePerChange) {
    // The repeated calls set a value the switch already has and must stay silent, with or without
    // animation.
    control->setOn(false);
    control->setOn(false);
    control->setOn(true, true);
    control->setOn(true, true);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ControlSwitchTest, AnimatedSettingSlidesTheThumb) {
    control->setOn(false, true);
    EXPECT_FALSE(control->isOn());  // the value changes at once, the thumb follows
    EXPECT_FLOAT_EQ(control->getThumbPositionX(), 50.0f);
    // Six steps catch the thumb between its ends; ten more are enough for it to arrive.
    step(6);
    EXPECT_GT(control->getThumbPositionX(), 10.0f);
    EXPECT_LT(control->getThumbPositionX(), 50.0f);
    step(10);
    EXPECT_FLOAT_EQ(control->getThumbPositionX(), 10.0f);
}

TEST_F(ControlSwitchTest, TapToggles) {
    // The centre is local x 30, left of the thumb that covers 40..60 when on, so a tap on the
    // track toggles too.
    tap(kCentre);
    step(20);
    EXPECT_FALSE(control->isOn());
    EXPECT_FLOAT_EQ(control->getThumbPositionX(), 10.0f);
    tap(kCentre);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

struct DragCase {
    bool startOn;
    float fromX;
    float toX;
    bool endOn;
    std::vector<bool> changes;
};

TEST_F(ControlSwitchTest, DragSettlesOnTheNearerSideAndFiresOnlyForAChange) {
    // The middle between the two rest positions is local x 30: a thumb left at 35 goes back to on,
    // while one taken to 45 from the off side turns the switch on.
    const DragCase cases[] = {
        {true, 50.0f, 5.0f, false, {false}},  // all the way to off
        {false, 10.0f, 45.0f, true, {true}},  // thumb past the middle
        {true, 50.0f, 35.0f, true, {}},       // not past the middle: back to on
        {false, 10.0f, 80.0f, true, {true}},  // finger leaves the switch, the thumb stops at the end
    };
    for (const DragCase& c : cases) {
        control->setOn(c.startOn);
        // Drops the previous case's events and the one setOn may just have fired. The last case
        // starts off after the third ended on, which reports a false that is not part of the drag.
        changes.clear();
        drag(c.fromX, c.toX);
        step(20);
        EXPECT_EQ(control->isOn(), c.endOn) << c.fromX << " -> " << c.toX;
        EXPECT_FLOAT_EQ(control->getThumbPositionX(), c.endOn ? 50.0f : 10.0f);
        EXPECT_EQ(changes, c.changes) << c.fromX << " -> " << c.toX;
    }
}

TEST_F(ControlSwitchTest, ThumbFollowsTheFingerWhileDragging) {
    // The press is on the thumb's centre, so finger and thumb share the same x until the thumb
    // meets its end at 10.
    down(local(50.0f));
    move(local(40.0f));
    EXPECT_TRUE(control->isDragging());
    EXPECT_FLOAT_EQ(control->getThumbPositionX(), 40.0f);
    move(local(-20.0f));
    EXPECT_FLOAT_EQ(control->getThumbPositionX(), 10.0f);
    EXPECT_TRUE(changes.empty());
    // The thumb is at the off end, yet a cancelled touch keeps the old value and slides it back,
    // unlike a release there.
    cancel(local(-20.0f));
    step(20);
    EXPECT_TRUE(control->isOn());
    EXPECT_FLOAT_EQ(control->getThumbPositionX(), 50.0f);
}

TEST_F(ControlSwitchTest, DisabledSwitchIgnoresTouchesButNotCode) {
    control->setEnabled(false);
    tap(kCentre);
    // This same drag turns an enabled switch off.
    drag(50.0f, 5.0f);
    EXPECT_TRUE(control->isOn());
    control->setOn(false);
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(ControlSwitchTest, TrackIsClippedToTheMaskAndCaptionsFollowTheThumb) {
    Node* track = control->getOnSprite()->getParent();
    auto* clip = dynamic_cast<ClippingNode*>(track);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getClippingRect(), std::optional<Rect>(Rect(0.0f, 0.0f, 60.0f, 20.0f)));
    EXPECT_EQ(control->getOffSprite()->getParent(), track);
    EXPECT_EQ(control->getOnLabel()->getParent(), track);
    // The thumb sits outside the clipped track, so the mask's rectangle does not cut it.
    EXPECT_NE(control->getThumbSprite()->getParent(), track);

    // On: the on caption in the middle of the 40 units left of the thumb.
    EXPECT_EQ(control->getOnLabel()->getPosition(), Point2(20.0f, 10.0f));
    // The on sprite ends under the thumb's centre, not at its edge, so no gap shows between them;
    // the off sprite starts there in the same way.
    EXPECT_FLOAT_EQ(control->getOnSprite()->getBoundingBox().maxX(), 50.0f);
    control->setOn(false);
    // Off: the off caption in the middle of the 40 units right of the thumb.
    EXPECT_EQ(control->getOffLabel()->getPosition(), Point2(40.0f, 10.0f));
    EXPECT_FLOAT_EQ(control->getOffSprite()->getBoundingBox().minX(), 10.0f);
}

TEST_F(ControlSwitchTest, MissingSpritesGiveNoSwitch) {
    EXPECT_EQ(ControlSwitch::create(nullptr, Sprite::create(), Sprite::create(), Sprite::create()), nullptr);
}

}  // namespace
}  // namespace eng::ui::test
