/*
 * Checks how directions, target points and the action button travel from the dispatcher to player
 * control listeners. The callbacks write what they hear as text into the log inherited from the
 * base fixture, and tests compare the whole log, so a wrong order or an unwanted call shows up as
 * well. The tests cover input values, listener order and stopping, and then listeners that are
 * hidden, paused, disabled, removed or changed during a dispatch. The last one turns to touches
 * and the kind they carry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerPlayerControl.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneTestSupport.h"

using eng::EventListenerPlayerControl;
using eng::Node;
using eng::Point2;

namespace {

std::string text(Point2 p) {
    char buffer[64];
    // %g drops trailing zeros and keeps six significant digits, so 0.6f prints as "0.6" without
    // its float rounding error and -7 prints as "-7".
    std::snprintf(buffer, sizeof buffer, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return buffer;
}

class PlayerControlDispatchTest : public scenetest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = runScene();
    }

    eng::EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }

    /// A listener that logs "<name>:<what>" for every control it hears.
    EventListenerPlayerControl* makeListener(const std::string& name) {
        auto* listener = EventListenerPlayerControl::create();
        // The name is captured by value because the callbacks outlive this call.
        listener->onDirection = [this, name](Point2 d, eng::Event*) { log.push_back(name + ":d" + text(d)); };
        listener->onTargetPoint = [this, name](Point2 p, eng::Event*) {
            log.push_back(name + ":t" + text(p));
        };
        listener->onActionPressed = [this, name](eng::Event*) { log.push_back(name + ":press"); };
        listener->onActionReleased = [this, name](eng::Event*) { log.push_back(name + ":release"); };
        return listener;
    }
    EventListenerPlayerControl* listenOn(Node* node, const std::string& name) {
        EventListenerPlayerControl* listener = makeListener(name);
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    Node* addNode(Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }
    /// One of each control.
    void sendAll() {
        dispatcher().dispatchDirection({1.0f, 0.0f});
        dispatcher().dispatchTargetPoint({3.0f, 4.0f});
        dispatcher().dispatchActionButton(true);
        dispatcher().dispatchActionButton(false);
    }

    eng::Scene* scene = nullptr;
};

TEST_F(PlayerControlDispatchTest, EachControlReachesItsOwnCallbackWithItsValue) {
    // A row sends one control and lists everything that may be heard, so it also fails when a
    // wrong callback fires. An empty list means that the control is dropped.
    struct Case {
        const char* what;
        std::function<void(eng::EventDispatcher&)> send;
        std::vector<std::string> heard;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases{
        {"direction",
         [](auto& d) {
             d.dispatchDirection({0.6f, -0.8f});
         },
         {"L:d0.6,-0.8"}},
        {"let go",
         [](auto& d) {
             // A zero direction is delivered like any other value, so a listener learns that the
             // control was let go.
             d.dispatchDirection({0.0f, 0.0f});
         },
         {"L:d0,0"}},
        {"direction clamped",
         [=](auto& d) {
             // Each axis is limited to -1..1 by itself and the vector is not rescaled: (3, -inf)
             // becomes (1, -1).
             d.dispatchDirection({3.0f, -inf});
         },
         {"L:d1,-1"}},
        {"not a number is 0",
         [=](auto& d) {
             // Only the bad axis turns into 0; the 0.5 on the other one is kept.
             d.dispatchDirection({nan, 0.5f});
         },
         {"L:d0,0.5"}},
        {"target point",
         [](auto& d) {
             d.dispatchTargetPoint({120.5f, -7.0f});
         },
         {"L:t120.5,-7"}},
        {"target point not finite",
         [=](auto& d) {
             // Unlike a direction, a target point with an infinite coordinate is not clamped but
             // dropped whole, so no callback runs.
             d.dispatchTargetPoint({inf, 1.0f});
         },
         {}},
        {"press", [](auto& d) { d.dispatchActionButton(true); }, {"L:press"}},
        {"release", [](auto& d) { d.dispatchActionButton(false); }, {"L:release"}},
    };
    listenOn(scene, "L");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One listener serves all rows, so what it heard in the row before must be cleared.
        log.clear();
        c.send(dispatcher());
        EXPECT_EQ(log, c.heard);
    }
}

TEST_F(PlayerControlDispatchTest, ListenersHearInTouchOrderAndAStopEndsTheControl) {
    Node* back = addNode(scene);
    Node* front = addNode(scene, 3);
    listenOn(back, "back");
    EventListenerPlayerControl* frontListener = listenOn(front, "front");
    // Priority decides here, not the order of registration: 2 runs after the scene graph
    // listeners, and -2, added last, runs before them.
    dispatcher().addEventListenerWithFixedPriority(makeListener("late"), 2);
    dispatcher().addEventListenerWithFixedPriority(makeListener("early"), -2);
    dispatcher().dispatchActionButton(true);
    EXPECT_EQ(log, (std::vector<std::string>{"early:press", "front:press", "back:press", "late:press"}));

    log.clear();
    // Only the release callback is replaced. Stopping here ends the whole walk, so neither the
    // node behind nor the listener with priority 2 hears the release.
    frontListener->onActionReleased = [this](eng::Event* event) {
        log.emplace_back("front:stop");
        event->stopPropagation();
    };
    dispatcher().dispatchActionButton(false);
    EXPECT_EQ(log, (std::vector<std::string>{"early:release", "front:stop"}));
}

TEST_F(PlayerControlDispatchTest, OnlyRunningVisibleUnpausedListenersHearWhileTheDispatcherIsOn) {
    Node* hiddenParent = addNode(scene);
    listenOn(addNode(hiddenParent), "hidden");
    hiddenParent->setVisible(false);
    eng::RefPtr<Node> offStage = Node::create();
    listenOn(offStage.get(), "offStage");
    Node* paused = addNode(scene);
    listenOn(paused, "paused");
    dispatcher().pauseEventListenersForTarget(paused);
    EventListenerPlayerControl* disabled = listenOn(scene, "disabled");
    disabled->setEnabled(false);
    // Four listeners are silent for four separate reasons: a hidden parent, a node outside the
    // scene, a paused node and a disabled listener.
    sendAll();
    EXPECT_TRUE(log.empty());

    hiddenParent->setVisible(true);
    dispatcher().resumeEventListenersForTarget(paused);
    // The hidden and the paused listener are ready again, so only the dispatcher's own switch
    // accounts for the silence that follows.
    dispatcher().setEnabled(false);
    sendAll();
    EXPECT_TRUE(log.empty());

    dispatcher().setEnabled(true);
    dispatcher().dispatchActionButton(true);
    // The paused node was added to the scene after the hidden parent, so it is in front and hears
    // first. The other two were not restored and stay silent.
    EXPECT_EQ(log, (std::vector<std::string>{"paused:press", "hidden:press"}));
}

TEST_F(PlayerControlDispatchTest, ListenersChangedDuringADispatchAreHandledSafely) {
    Node* back = addNode(scene);
    Node* front = addNode(scene, 1);
    EventListenerPlayerControl* backListener = listenOn(back, "back");
    auto* frontListener = EventListenerPlayerControl::create();
    frontListener->onDirection = [&](Point2, eng::Event*) {
        log.emplace_back("front");
        dispatcher().removeEventListener(backListener);  // behind: not called any more
        listenOn(addNode(scene, 10), "new");             // waits for the next control
        // Replacing its own callback while it runs must not pull it from under the call.
        frontListener->onDirection = nullptr;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(frontListener, front);
    dispatcher().dispatchDirection({0.0f, 1.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"front"}));

    log.clear();
    // The back listener is unregistered and the front one no longer has a direction callback,
    // which leaves only the listener added during the first dispatch.
    dispatcher().dispatchDirection({0.0f, -1.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"new:d0,-1"}));
}

TEST_F(PlayerControlDispatchTest, ARemovedNodeSilencesItsListener) {
    Node* node = addNode(scene);
    EventListenerPlayerControl* listener = listenOn(node, "gone");
    // Keeps the listener alive after its node is removed, so that its registration can still be
    // checked.
    const eng::RefPtr<EventListenerPlayerControl> held(listener);
    node->removeFromParent();
    sendAll();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(held->isRegistered());
}

TEST_F(PlayerControlDispatchTest, ATouchKeepsTheKindItBeganWith) {
    auto* listener = eng::EventListenerTouchOneByOne::create();
    std::vector<std::string> kinds;
    auto note = [&kinds](eng::Touch* touch) {
        kinds.push_back(std::to_string(touch->getId()) +
                        (touch->getKind() == eng::TouchKind::Pointer ? "pointer" : "finger"));
    };
    listener->onTouchBegan = [&](eng::Touch* touch, eng::Event*) {
        note(touch);
        // Without this claim the listener would not be called when the touch ends.
        return true;
    };
    listener->onTouchEnded = [&](eng::Touch* touch, eng::Event*) { note(touch); };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    dispatcher().dispatchTouch(eng::TouchPhase::Began, 0, {1, 1}, eng::TouchKind::Pointer);
    // No kind is passed, so the default applies, which the expected list shows to be a finger.
    dispatcher().dispatchTouch(eng::TouchPhase::Began, 1, {1, 1});
    // Both Ended calls name the opposite kind to the one their touch began with. The touch must
    // ignore it and go on reporting the first kind.
    dispatcher().dispatchTouch(eng::TouchPhase::Ended, 0, {2, 2}, eng::TouchKind::Finger);
    dispatcher().dispatchTouch(eng::TouchPhase::Ended, 1, {2, 2}, eng::TouchKind::Pointer);
    EXPECT_EQ(kinds, (std::vector<std::string>{"0pointer", "1finger", "0pointer", "1finger"}));
}

}  // namespace
