/*
 * Checks which touches a widget reports to its listeners, when a press counts as a click and when
 * it is passed on to what lies behind. Most tests put one or two widgets of the same size in the
 * same place, send touches through the fixture and compare the recorded phases with the expected
 * list. The later of two widgets is the one in front. The last test asks the widget's hit test
 * directly, without any touch.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Widget.h"

namespace eng::ui::test {
namespace {

using Events = std::vector<TouchEventType>;

/// A touch-taking widget of 100 x 50 centred at (160, 240): x 110..210, y 215..265.
Widget* makeWidget(Node* parent, Events* events) {
    Widget* widget = Widget::create();
    widget->setContentSize({100.0f, 50.0f});
    widget->setPosition(160.0f, 240.0f);
    widget->setTouchEnabled(true);
    // The listener keeps a bare pointer to the caller's list, so the list has to outlive the
    // touches that the test sends.
    widget->addTouchEventListener([events](Ref*, TouchEventType type) { events->push_back(type); });
    parent->addChild(widget);
    return widget;
}

constexpr Point2 kInside{160.0f, 240.0f};
// Five units inside the right edge (210) and the top edge (265), so it is a second inside point
// away from the centre.
constexpr Point2 kInsideEdge{205.0f, 260.0f};
constexpr Point2 kOutside{300.0f, 400.0f};

struct Step {
    TouchPhase phase;
    Point2 at;
};

// One press written as a script: the touches to send, the phases the listener should see and the
// number of clicks. The name becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct PressCase {
    std::string name;
    std::vector<Step> steps;
    Events expected;
    int clicks;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class WidgetPressTest : public UiTest, public ::testing::WithParamInterface<PressCase> {};

// All steps use finger 0. Whatever way the press ends, even if it never began on the widget, the
// highlight has to be off afterwards.
TEST_P(WidgetPressTest, ReportsThePhasesOfOnePress) {
    Events events;
    int clicks = 0;
    Widget* widget = makeWidget(scene(), &events);
    // Click and touch listeners work side by side: the same press fills the list and raises the
    // count.
    widget->addClickEventListener([&clicks](Ref*) { ++clicks; });
    for (const Step& s : GetParam().steps) touch(s.phase, s.at);
    EXPECT_EQ(events, GetParam().expected);
    EXPECT_EQ(clicks, GetParam().clicks);
    EXPECT_FALSE(widget->isHighlighted());
}

using TE = TouchEventType;
using TP = TouchPhase;
// Where the finger is let go decides the outcome: inside gives Ended and a click, outside gives
// Canceled and none. A widget that took the Began still hears of moves outside its bounds. One
// that did not is never told of the touch, even if the finger slides onto it.
INSTANTIATE_TEST_SUITE_P(
    Phases, WidgetPressTest,
    ::testing::Values(
        PressCase{"TapInside", {{TP::Began, kInside}, {TP::Ended, kInside}}, {TE::Began, TE::Ended}, 1},
        PressCase{"ReleasedOutsideIsCanceled",
                  {{TP::Began, kInside}, {TP::Moved, kOutside}, {TP::Ended, kOutside}},
                  {TE::Began, TE::Moved, TE::Canceled},
                  0},
        PressCase{
            "MovedOutAndBackIsEnded",
            {{TP::Began, kInside}, {TP::Moved, kOutside}, {TP::Moved, kInsideEdge}, {TP::Ended, kInsideEdge}},
            {TE::Began, TE::Moved, TE::Moved, TE::Ended},
            1},
        PressCase{
            "CancelledTouch", {{TP::Began, kInside}, {TP::Cancelled, kInside}}, {TE::Began, TE::Canceled}, 0},
        PressCase{"BeganOutsideIsIgnored",
                  {{TP::Began, kOutside}, {TP::Moved, kInside}, {TP::Ended, kInside}},
                  {},
                  0}),
    [](const ::testing::TestParamInfo<PressCase>& p) { return p.param.name; });

class WidgetTest : public UiTest {};

// The highlight shows where the finger is now, while the press itself goes on: leaving turns it
// off and coming back turns it on without a new Began.
TEST_F(WidgetTest, HighlightFollowsTheTouchInAndOut) {
    Events events;
    Widget* widget = makeWidget(scene(), &events);
    down(kInside);
    EXPECT_TRUE(widget->isHighlighted());
    move(kOutside);
    EXPECT_FALSE(widget->isHighlighted());
    move(kInside);
    EXPECT_TRUE(widget->isHighlighted());
    up(kInside);
    EXPECT_FALSE(widget->isHighlighted());
}

// Both widgets cover the same place, and the one added last would take the tap. Once disabled it
// must not swallow the touch either, or the widget behind would stay silent too.
TEST_F(WidgetTest, DisabledWidgetGetsNoEventsAndLetsTheTouchThrough) {
    Events behind;
    Events front;
    makeWidget(scene(), &behind);
    Widget* widget = makeWidget(scene(), &front);
    widget->setEnabled(false);
    tap(kInside);
    EXPECT_TRUE(front.empty());
    EXPECT_EQ(behind, (Events{TE::Began, TE::Ended}));
}

// The widget already holds the touch when it is disabled. The move and the release that follow are
// dropped, and no Canceled is sent in their place.
TEST_F(WidgetTest, DisablingDuringAPressEndsItSilently) {
    Events events;
    Widget* widget = makeWidget(scene(), &events);
    down(kInside);
    widget->setEnabled(false);
    move(kInside);
    up(kInside);
    EXPECT_EQ(events, (Events{TE::Began}));
}

// Swallowing is the default, so the first tap stops at the front widget. With swallowing off, the
// same tap reaches both.
TEST_F(WidgetTest, SwallowingWidgetHidesTheTouchFromTheNodeBehind) {
    Events behind;
    Events front;
    makeWidget(scene(), &behind);
    Widget* widget = makeWidget(scene(), &front);
    tap(kInside);
    EXPECT_EQ(front, (Events{TE::Began, TE::Ended}));
    EXPECT_TRUE(behind.empty());

    // Only the front list is cleared, as the one behind has just been found empty.
    front.clear();
    widget->setSwallowTouches(false);
    tap(kInside);
    EXPECT_EQ(front, (Events{TE::Began, TE::Ended}));
    EXPECT_EQ(behind, (Events{TE::Began, TE::Ended}));
}

// The hidden node is two levels up, while the inner node and the widget keep their own visible
// flags. Looking at the widget or its direct parent alone would let the tap through.
TEST_F(WidgetTest, WidgetUnderAnInvisibleAncestorReceivesNothing) {
    Events events;
    Node* outer = Node::create();
    Node* inner = Node::create();
    scene()->addChild(outer);
    outer->addChild(inner);
    Widget* widget = makeWidget(inner, &events);
    outer->setVisible(false);
    tap(kInside);
    EXPECT_TRUE(events.empty());
    // The reverse case: the ancestors are visible again and only the widget itself is hidden.
    outer->setVisible(true);
    widget->setVisible(false);
    tap(kInside);
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, PartCutAwayByAClippingAncestorCannotBeTouched) {
    // The clip shows only the left half of the widget (x 110..160).
    ClippingNode* clip = ClippingNode::create();
    clip->setClippingRect(Rect(0.0f, 0.0f, 160.0f, 480.0f));
    scene()->addChild(clip);
    Events events;
    makeWidget(clip, &events);
    // x 190 lies within the widget (110..210) but right of the clip's edge at 160. The second tap
    // at x 130 lies within both, which shows that the clip does not block the widget as a whole.
    tap({190.0f, 240.0f});
    EXPECT_TRUE(events.empty());
    tap({130.0f, 240.0f});
    EXPECT_EQ(events, (Events{TE::Began, TE::Ended}));
}

// A press belongs to the finger that began it. The front widget is held by finger 1, so it refuses
// finger 2 and does not swallow it.
TEST_F(WidgetTest, SecondFingerDoesNotTakeOverAPress) {
    Events behind;
    Events front;
    makeWidget(scene(), &behind);
    makeWidget(scene(), &front);
    down(kInside, 1);
    down(kInside, 2);  // goes to the widget behind
    // Finger 2 is let go outside, which cancels the press behind and must not disturb the front
    // widget, still waiting for finger 1.
    up(kOutside, 2);
    up(kInside, 1);
    EXPECT_EQ(front, (Events{TE::Began, TE::Ended}));
    EXPECT_EQ(behind, (Events{TE::Began, TE::Canceled}));
}

// The switch works in both directions on a widget that is already in the scene: the first tap is
// lost, not kept for later.
TEST_F(WidgetTest, TouchesOffAndOnAgain) {
    Events events;
    Widget* widget = makeWidget(scene(), &events);
    widget->setTouchEnabled(false);
    tap(kInside);
    EXPECT_TRUE(events.empty());
    widget->setTouchEnabled(true);
    tap(kInside);
    EXPECT_EQ(events, (Events{TE::Began, TE::Ended}));
}

TEST_F(WidgetTest, KeepsTakingTouchesAfterMovingToAnotherParent) {
    Events events;
    Node* bar = Node::create();
    scene()->addChild(bar);
    // Held by a RefPtr because between the two parents nothing else is sure to own the widget.
    RefPtr<Widget> widget = makeWidget(bar, &events);
    // Removal with cleanup takes the widget out of the running scene, so its touch handling has to
    // come back when it enters under the new parent.
    widget->removeFromParentAndCleanup(true);
    scene()->addChild(widget);
    tap(kInside);
    EXPECT_EQ(events, (Events{TE::Began, TE::Ended}));
}

TEST_F(WidgetTest, HandlerMayRemoveTheWidget) {
    Events events;
    Widget* widget = makeWidget(scene(), &events);
    // This listener takes the place of the one from makeWidget. If both were called, the list
    // would hold each phase twice.
    widget->addTouchEventListener([&events](Ref* sender, TouchEventType type) {
        events.push_back(type);
        if (type == TouchEventType::Ended) static_cast<Node*>(sender)->removeFromParent();
    });
    // The parent is the only owner now, so the removal would free the widget
    // in the middle of its own touch handling.
    AutoreleasePool::instance().drain();
    tap(kInside);
    // The widget may be freed for good here. The second tap then has to find nothing at its old
    // place and add no events.
    AutoreleasePool::instance().drain();
    tap(kInside);
    EXPECT_EQ(events, (Events{TE::Began, TE::Ended}));
}

struct HitCase {
    Point2 at;
    bool hit;
};

TEST_F(WidgetTest, HitTestFollowsScaleAnchorAndParentTransform) {
    // A 10 x 10 widget anchored at its bottom-left corner, scaled 3, inside a
    // parent moved to (100, 100): it covers x 120..150, y 100..130 on screen.
    Node* parent = Node::create();
    parent->setPosition(100.0f, 100.0f);
    scene()->addChild(parent);
    Widget* widget = Widget::create();
    widget->setContentSize({10.0f, 10.0f});
    // With the anchor in the centre, as makeWidget's widgets have it, the square would cover x
    // 105..135 and y 85..115 instead.
    widget->setAnchorPoint({0.0f, 0.0f});
    widget->setPosition(20.0f, 0.0f);
    widget->setScale(3.0f);
    parent->addChild(widget);
    // The edge points lie one unit inside or outside, so it does not matter whether the edge
    // itself counts. The last point, (105, 105), would be a hit if the widget's own position of 20
    // were left out.
    const HitCase cases[] = {
        {{121.0f, 101.0f}, true},  {{149.0f, 129.0f}, true},  {{135.0f, 115.0f}, true},
        {{119.0f, 115.0f}, false}, {{151.0f, 115.0f}, false}, {{135.0f, 131.0f}, false},
        {{105.0f, 105.0f}, false},
    };
    for (const HitCase& c : cases) {
        // The point is added to the message, as a bare true or false would not tell which case
        // failed.
        EXPECT_EQ(widget->hitTest(c.at), c.hit) << c.at.x << "," << c.at.y;
    }
}

}  // namespace
}  // namespace eng::ui::test
