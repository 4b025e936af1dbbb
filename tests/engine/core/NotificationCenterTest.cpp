/*
 * Exercises the shared notification centre: who is called for a post, in what order, and what
 * happens when callbacks add, remove or post while a post is still running. Observers are lambdas
 * registered under the addresses of three fixture ints; each logs a string in `m_calls`, and the
 * test compares that log with the expected sequence. The centre is one process-wide instance and
 * the lambdas hold references to locals and fixture members, so the fixture empties it around each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackedRef.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RefPtr.h"

using eng::NotificationCenter;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { center()->reset(); }
    void TearDown() override {
        center()->reset();
        eng::AutoreleasePool::instance().drain();
    }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }

    // Distinct addresses to register under.
    int m_a = 0, m_b = 0, m_c = 0;
    // Log of the calls in the order they happened; a double delivery shows as a repeated entry, a
    // lost one as a gap.
    std::vector<std::string> m_calls;
};

TEST_F(NotificationCenterTest, CallsObserversOfTheNameInRegistrationOrderWithTheObject) {
    eng::Ref* seen = nullptr;
    center()->addObserver(&m_a, "ping", [&](eng::Ref* object) {
        m_calls.push_back("a");
        seen = object;
    });
    // Registered between the two "ping" observers, so the log {"a", "c"} checks the name filter
    // and the order at once.
    center()->addObserver(&m_b, "other", [&](eng::Ref*) { m_calls.push_back("b"); });
    center()->addObserver(&m_c, "ping", [&](eng::Ref*) { m_calls.push_back("c"); });

    eng::BoxedValue* reward = eng::BoxedValue::create(eng::Value(2.5f));
    center()->postNotification("ping", reward);

    EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(seen, reward);
    // 2.5 has an exact binary form, so comparing floats with == is sound here.
    EXPECT_EQ(static_cast<eng::BoxedValue*>(seen)->value().asFloat(), 2.5f);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledLaterInIt) {
    center()->addObserver(&m_a, "ping", [&](eng::Ref*) {
        m_calls.push_back("a");
        // One removal names target and event, the other the target alone. Both victims were
        // registered after `m_a`, so the running post has not reached them yet.
        center()->removeObserver(&m_b, "ping");
        center()->removeAllObservers(&m_c);
    });
    center()->addObserver(&m_b, "ping", [&](eng::Ref*) { m_calls.push_back("b"); });
    center()->addObserver(&m_c, "ping", [&](eng::Ref*) { m_calls.push_back("c"); });

    center()->postNotification("ping");
    EXPECT_EQ(m_calls, std::vector<std::string>{"a"});
    EXPECT_FALSE(center()->hasObserver(&m_b, "ping"));
    EXPECT_EQ(center()->observerCount(), 1u);
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfLetsTheOthersRun) {
    center()->addObserver(&m_a, "ping", [&](eng::Ref*) {
        m_calls.push_back("a");
        center()->removeObserver(&m_a, "ping");
    });
    center()->addObserver(&m_b, "ping", [&](eng::Ref*) { m_calls.push_back("b"); });

    center()->postNotification("ping");
    // The first post logs a, b and the second only b: an observer that leaves while it runs must
    // not make the post skip its neighbour.
    center()->postNotification("ping");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNextPost) {
    center()->addObserver(&m_a, "ping", [&](eng::Ref*) {
        m_calls.push_back("a");
        // Without this check the second post would register `m_b` again.
        if (!center()->hasObserver(&m_b, "ping")) {
            center()->addObserver(&m_b, "ping", [&](eng::Ref*) { m_calls.push_back("b"); });
        }
    });

    center()->postNotification("ping");
    EXPECT_EQ(m_calls, std::vector<std::string>{"a"});
    center()->postNotification("ping");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, PostFromInsideAPostReachesEveryoneOnce) {
    center()->addObserver(&m_a, "outer", [&](eng::Ref*) {
        m_calls.push_back("outer");
        // The inner post finishes before this callback returns, and its observer removes this very
        // registration while the callback is still on the stack. The second "outer" post therefore
        // finds nobody, and the log stays at two entries.
        center()->postNotification("inner");
    });
    center()->addObserver(&m_b, "inner", [&](eng::Ref*) {
        m_calls.push_back("inner");
        center()->removeAllObservers(&m_a);
    });
    center()->postNotification("outer");
    center()->postNotification("outer");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(NotificationCenterTest, RemovingOneTargetLeavesTheOthers) {
    center()->addObserver(&m_a, "x", [&](eng::Ref*) { m_calls.push_back("ax"); });
    center()->addObserver(&m_a, "y", [&](eng::Ref*) { m_calls.push_back("ay"); });
    center()->addObserver(&m_b, "x", [&](eng::Ref*) { m_calls.push_back("bx"); });

    center()->removeAllObservers(&m_a);
    center()->postNotification("x");
    center()->postNotification("y");
    EXPECT_EQ(m_calls, std::vector<std::string>{"bx"});
}

TEST_F(NotificationCenterTest, CallbackOwningAnObjectThatUnregistersInItsDestructorIsSafe) {
    // Dropping the callback destroys the object it holds, and that object
    // unregisters itself from the centre on the way out.
    int destroyed = 0;
    {
        // The pool and `owner` each hold a reference, and the lambda's copy below adds a third.
        // The drain and the end of the scope drop the first two, leaving the stored callback as
        // the sole holder.
        eng::RefPtr<coretest::TrackedRef> owner = eng::createAutoreleased<coretest::TrackedRef>();
        owner->onDestroy = [this, &destroyed] {
            ++destroyed;
            center()->removeAllObservers(&m_b);
        };
        center()->addObserver(&m_a, "ping", [owner](eng::Ref*) {});
        center()->addObserver(&m_b, "ping", [](eng::Ref*) {});
        eng::AutoreleasePool::instance().drain();
    }
    // Dropping this callback deletes the object, whose handler calls back into the centre before
    // this call has returned. That nested call removes the `m_b` observer, hence a count of 0
    // although only `m_a` is named here.
    center()->removeObserver(&m_a, "ping");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(center()->observerCount(), 0u);
}

}  // namespace
