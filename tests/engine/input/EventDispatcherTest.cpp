/*
 * Checks which listeners hear a touch or a key, in what order, and who keeps receiving a touch
 * once it has begun. The fixture starts a scene, hangs listeners on nodes and lets their callbacks
 * append short codes to a shared list, so one comparison covers both who was called and when.
 * Tests feed the dispatcher phase by phase: the answers to Began decide who claims the touch, and
 * the later phases go to those claimers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneTestSupport.h"

using eng::EventListenerTouchOneByOne;
using eng::Node;
using eng::Point2;
using eng::RefPtr;
using eng::TouchPhase;

namespace {

// Holds the running scene and the list of codes. The callbacks made by listen() capture the
// fixture itself and write to that list, so they must not run after the fixture is gone.
class EventDispatcherTest : public scenetest::DirectorFixture {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the base version is called by hand, before a
        // scene is started.
        DirectorFixture::SetUp();
        scene = runScene();
    }

    eng::EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }

    /// A listener on `node` that logs "<name><phase letter>" and claims touches when `claims`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name and the answer are captured by value because the callbacks outlive this call.
        // The returned flag is the claim: with false, the listener hears nothing more of this
        // touch.
        listener->onTouchBegan = [this, name, claims](eng::Touch* touch, eng::Event*) {
            // The touch id closes the code, so "Fb1" means that F heard touch 1 begin.
            events.push_back(name + "b" + std::to_string(touch->getId()));
            return claims;
        };
        listener->onTouchMoved = [this, name](eng::Touch* touch, eng::Event*) {
            events.push_back(name + "m" + std::to_string(touch->getId()));
        };
        listener->onTouchEnded = [this, name](eng::Touch* touch, eng::Event*) {
            events.push_back(name + "e" + std::to_string(touch->getId()));
        };
        listener->onTouchCancelled = [this, name](eng::Touch* touch, eng::Event*) {
            events.push_back(name + "c" + std::to_string(touch->getId()));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Siblings with equal z are drawn in the order they were added, so the later one is in front.
    // Several tests rely on this.
    Node* addNode(Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    // Both phases use one fixed point, which does not matter to listeners from listen(), as they
    // never look at the location.
    void tap(int id) {
        dispatcher().dispatchTouch(TouchPhase::Began, id, {10, 10});
        dispatcher().dispatchTouch(TouchPhase::Ended, id, {10, 10});
    }

    eng::Scene* scene = nullptr;
    std::vector<std::string> events;
};

// One row of the swallow table. The listener behind claims in each case, so only the front
// listener's two settings vary.
struct SwallowCase {
    const char* what;
    bool frontClaims;
    bool frontSwallows;
    std::vector<std::string> expected;
};

// Readable case names in test listings.
void PrintTo(const SwallowCase& c, std::ostream* os) { *os << c.what; }

// Takes the parameter from WithParamInterface because TestWithParam is itself a Test, and the
// fixture already brings in that base.
class SwallowTest : public EventDispatcherTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(SwallowTest, SwallowedTouchReachesNoListenerBehind) {
    const SwallowCase& c = GetParam();
    Node* back = addNode(scene);
    // Added second with the same z, this node is drawn over the other and its listener is asked
    // first.
    Node* front = addNode(scene);
    listen(back, "B", true, true);
    listen(front, "F", c.frontClaims, c.frontSwallows);
    tap(1);
    EXPECT_EQ(events, c.expected) << c.what;
}

// Swallowing works only together with a claim. With both, the back listener hears nothing. With a
// claim alone, both listeners get the start and the end. When the front one refuses, its swallow
// setting has no effect: the back listener gets the whole touch and the front one hears no end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwallowTest,
    ::testing::Values(SwallowCase{"claimed and swallowed", true, true, {"Fb1", "Fe1"}},
                      SwallowCase{"claimed, not swallowed", true, false, {"Fb1", "Bb1", "Fe1", "Be1"}},
                      SwallowCase{"refused by a swallowing listener", false, true, {"Fb1", "Bb1", "Be1"}}));

TEST_F(EventDispatcherTest, FrontMostInDrawingOrderHearsFirst) {
    // Drawing order: under (z -1 child of mid), mid, midChild, top (z 5), late (z 5, added later).
    Node* top = addNode(scene, 5);
    Node* mid = addNode(scene, 0);
    Node* under = addNode(mid, -1);
    Node* midChild = addNode(mid, 0);
    Node* late = addNode(scene, 5);
    for (auto [node, name] : {std::pair{top, "top"}, std::pair{mid, "mid"}, std::pair{under, "under"},
                              std::pair{midChild, "midChild"}, std::pair{late, "late"}}) {
        // Each listener refuses, so the swallow flag never applies and a single Began passes
        // through all five.
        listen(node, name, false, true);
    }
    dispatcher().dispatchTouch(TouchPhase::Began, 1, {0, 0});
    // This is the drawing order reversed. A child with z 0 is drawn over its parent, so midChild
    // comes before mid, while the child with z -1 lies beneath mid and comes last. Of the two
    // nodes with z 5, the one added later leads.
    EXPECT_EQ(events, (std::vector<std::string>{"lateb1", "topb1", "midChildb1", "midb1", "underb1"}));

    events.clear();
    top->setLocalZOrder(6);  // re-ordering changes who is in front
    // No listener was registered again, so an order remembered from the first touch would still
    // put "late" first.
    dispatcher().dispatchTouch(TouchPhase::Began, 2, {0, 0});
    EXPECT_EQ(events.front(), "topb2");
}

TEST_F(EventDispatcherTest, HiddenOrDetachedNodesHearNothing) {
    Node* hiddenParent = addNode(scene);
    Node* child = addNode(hiddenParent);
    listen(child, "C", true, false);
    // Hiding the parent is enough: the child's own visible flag is not touched.
    hiddenParent->setVisible(false);
    // No parent owns this node, so the RefPtr keeps it alive for the test.
    RefPtr<Node> detached = Node::create();
    listen(detached, "D", true, false);
    tap(1);
    EXPECT_TRUE(events.empty());

    // Registration survives hiding, so C hears the next touch without being added again. D stays
    // silent because its node is still outside the scene.
    hiddenParent->setVisible(true);
    tap(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Cb2", "Ce2"}));
}

TEST_F(EventDispatcherTest, OnlyClaimersGetTheRestOfATouch) {
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    listen(a, "A", true, false);
    listen(b, "B", false, false);
    // B is in front and is asked first. It refuses, so the touch goes on to A, and B gets neither
    // the move nor the cancel.
    dispatcher().dispatchTouch(TouchPhase::Began, 7, {1, 1});
    dispatcher().dispatchTouch(TouchPhase::Moved, 7, {2, 3});
    dispatcher().dispatchTouch(TouchPhase::Cancelled, 7, {2, 3});
    dispatcher().dispatchTouch(TouchPhase::Moved, 7, {2, 3});  // over: nobody hears it
    EXPECT_EQ(events, (std::vector<std::string>{"Bb7", "Ab7", "Am7", "Ac7"}));
}

TEST_F(EventDispatcherTest, SimultaneousTouchesAreTrackedSeparately) {
    Node* right = addNode(scene);
    Node* left = addNode(scene);  // in front
    auto* leftListener = EventListenerTouchOneByOne::create();
    leftListener->setSwallowTouches(true);
    std::vector<Point2> leftMoves;
    // Claims by position: touch 1 at x 50 is taken, touch 2 at x 150 is left for the listener
    // behind.
    leftListener->onTouchBegan = [](eng::Touch* t, eng::Event*) { return t->getLocation().x < 100; };
    leftListener->onTouchMoved = [&](eng::Touch* t, eng::Event*) { leftMoves.push_back(t->getDelta()); };
    dispatcher().addEventListenerWithSceneGraphPriority(leftListener, left);
    listen(right, "R", true, true);

    dispatcher().dispatchTouch(TouchPhase::Began, 1, {50, 0});   // left claims: swallowed
    dispatcher().dispatchTouch(TouchPhase::Began, 2, {150, 0});  // left refuses, right claims
    dispatcher().dispatchTouch(TouchPhase::Moved, 1, {60, 5});
    dispatcher().dispatchTouch(TouchPhase::Moved, 2, {160, 0});
    dispatcher().dispatchTouch(TouchPhase::Ended, 2, {160, 0});
    dispatcher().dispatchTouch(TouchPhase::Moved, 1, {61, 5});
    EXPECT_EQ(events, (std::vector<std::string>{"Rb2", "Rm2", "Re2"}));
    // Each delta is measured from the same touch's previous point: (50,0) to (60,5) gives (10,5),
    // then (61,5) gives (1,0). The moves of touch 2 in between must not disturb this.
    EXPECT_EQ(leftMoves, (std::vector<Point2>{{10, 5}, {1, 0}}));
    // Touch 2 has ended, while touch 1 is still down.
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 1u);
}

TEST_F(EventDispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
    Node* node = addNode(scene);
    listen(node, "graph", false, false);
    std::string order;
    // The priorities are registered unsorted, so the expected order cannot come from insertion.
    // Negative ones run before the scene graph listeners, positive ones after them, ascending on
    // each side.
    for (int priority : {5, -3, -10, 1}) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&order, priority](eng::Touch*, eng::Event*) {
            order += std::to_string(priority) + " ";
            return false;
        };
        dispatcher().addEventListenerWithFixedPriority(l, priority);
    }
    // Listeners from listen() write to the other list, so this one marks the scene graph's place
    // in the same string as the fixed priorities.
    auto* graphMarker = EventListenerTouchOneByOne::create();
    graphMarker->onTouchBegan = [&order](eng::Touch*, eng::Event*) {
        order += "graph ";
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(graphMarker, node);
    tap(1);
    EXPECT_EQ(order, "-10 -3 graph 1 5 ");
}

TEST_F(EventDispatcherTest, ListenersChangedDuringADispatchAreHandledSafely) {
    Node* back = addNode(scene);
    Node* front = addNode(scene);
    eng::EventListener* backListener = listen(back, "B", true, false);
    auto* frontListener = EventListenerTouchOneByOne::create();
    frontListener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        events.push_back("F");
        dispatcher().removeEventListener(backListener);  // behind: must not be called any more
        listen(addNode(scene, 10), "N", true, false);    // new: waits for the next touch
        // The touch is refused, so B's silence can only come from its removal and not from
        // swallowing.
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(frontListener, front);
    dispatcher().dispatchTouch(TouchPhase::Began, 1, {0, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"F"}));
}

TEST_F(EventDispatcherTest, NodeRemovedByItsOwnListenerIsSafeAndSilencesIt) {
    RefPtr<Node> node = addNode(scene);
    // Held here so that its registration can still be checked after the node is gone.
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        node->removeFromParent();
        // The parent's reference went in the line before, so this gives up the last one.
        node = nullptr;  // frees the node while its listener runs
        return true;
    };
    listener->onTouchEnded = [&](eng::Touch*, eng::Event*) { events.push_back("ended"); };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    // Clears references that create() left in the pool. Otherwise they would keep the node alive
    // and the callback would not really destroy it.
    eng::AutoreleasePool::instance().drain();
    tap(1);
    // The listener did claim the touch, yet the end must not reach it because its node vanished in
    // between.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(listener->isRegistered());
}

TEST_F(EventDispatcherTest, StaleTouchIdIsCancelledBeforeItStartsAgain) {
    listen(addNode(scene), "A", true, true);
    dispatcher().dispatchTouch(TouchPhase::Began, 1, {0, 0});
    // Touch 1 never ended, so its claimer first gets a cancel and then the new start. A listener
    // thus sees each start closed before the same id begins again.
    dispatcher().dispatchTouch(TouchPhase::Began, 1, {5, 5});
    EXPECT_EQ(events, (std::vector<std::string>{"Ab1", "Ac1", "Ab1"}));
}

TEST_F(EventDispatcherTest, TouchCarriesStartPreviousAndCurrentLocations) {
    auto* listener = EventListenerTouchOneByOne::create();
    std::vector<Point2> seen;
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchEnded = [&](eng::Touch* t, eng::Event*) {
        // Read at the end of the touch: the start is still the Began point, the previous location
        // is the Moved point, and the current one is the Ended point.
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()};
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    dispatcher().dispatchTouch(TouchPhase::Began, 3, {1, 2});
    dispatcher().dispatchTouch(TouchPhase::Moved, 3, {4, 6});
    dispatcher().dispatchTouch(TouchPhase::Ended, 3, {5, 9});
    EXPECT_EQ(seen, (std::vector<Point2>{{1, 2}, {4, 6}, {5, 9}}));
}

TEST_F(EventDispatcherTest, KeyReleaseReachesKeyboardListeners) {
    Node* node = addNode(scene);
    std::vector<eng::KeyCode> released;
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](eng::KeyCode code, eng::Event*) { released.push_back(code); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    // The listener has no callback for presses, so this adds nothing to the list.
    dispatcher().dispatchKey(eng::KeyCode::Back, true);
    dispatcher().dispatchKey(eng::KeyCode::Back, false);
    dispatcher().dispatchKey(eng::KeyCode::Return, false);
    EXPECT_EQ(released, (std::vector<eng::KeyCode>{eng::KeyCode::Back, eng::KeyCode::Return}));

    // Taking the node out of the scene silences its keyboard listener too, so the count below
    // stays at 2.
    node->removeFromParent();
    dispatcher().dispatchKey(eng::KeyCode::Back, false);
    EXPECT_EQ(released.size(), 2u);
}

}  // namespace
