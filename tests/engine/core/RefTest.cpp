/*
 * Checks the contract between reference-counted objects and the autorelease pool: the pool owns
 * the reference a new object is born with and gives it up at the next drain. Tests create
 * TrackedRef objects, drain at chosen points and compare `alive`, the reference count and the
 * pool's content. The pool is shared, so the fixture drains it before and after each test.
 */
#include <gtest/gtest.h>

#include "TrackedRef.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

using coretest::TrackedRef;
using eng::AutoreleasePool;

namespace {

class RefTest : public ::testing::Test {
protected:
    void SetUp() override {
        AutoreleasePool::instance().drain();
        TrackedRef::alive = 0;
    }
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_F(RefTest, CreatedObjectIsOwnedByThePoolUntilItDrains) {
    TrackedRef* object = eng::createAutoreleased<TrackedRef>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->referenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::instance().contains(object));

    AutoreleasePool::instance().drain();
    EXPECT_EQ(TrackedRef::alive, 0);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST_F(RefTest, RetainedObjectSurvivesTheDrainAndDiesWithItsLastHolder) {
    eng::RefPtr<TrackedRef> holder = eng::createAutoreleased<TrackedRef>();
    AutoreleasePool::instance().drain();
    ASSERT_EQ(TrackedRef::alive, 1);
    EXPECT_EQ(holder->referenceCount(), 1u);

    holder.reset();
    EXPECT_EQ(TrackedRef::alive, 0);
}

TEST_F(RefTest, FailedInitGivesNullAndFreesTheObject) {
    // The argument reaches `TrackedRef::init`, which returns it; false stands for a failed set-up,
    // and the object must be gone without waiting for a drain.
    TrackedRef* object = eng::createAutoreleased<TrackedRef>(false);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(TrackedRef::alive, 0);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST_F(RefTest, ObjectAutoreleasedDuringADrainSurvivesToTheNextDrain) {
    // `late` is handed to the pool by the destructor of `first`, which runs
    // inside the drain.
    auto* late = new TrackedRef();
    TrackedRef* first = eng::createAutoreleased<TrackedRef>();
    // `late` was made with plain new and nobody else releases it, so the pool takes over its
    // initial reference. The first drain deletes `first` alone, and `alive` falls from 2 to 1.
    first->onDestroy = [late] { late->autorelease(); };

    AutoreleasePool::instance().drain();
    EXPECT_EQ(TrackedRef::alive, 1);
    EXPECT_TRUE(AutoreleasePool::instance().contains(late));

    AutoreleasePool::instance().drain();
    EXPECT_EQ(TrackedRef::alive, 0);
}

TEST_F(RefTest, EachAutoreleaseHandsOverOneReference) {
    eng::RefPtr<TrackedRef> holder = eng::createAutoreleased<TrackedRef>();
    holder->retain();
    // Adds a second pool entry without changing the count: 1 for the holder, 1 from creation and 1
    // from the retain make 3. The drain releases once per entry, which leaves 1.
    holder->autorelease();
    EXPECT_EQ(holder->referenceCount(), 3u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(holder->referenceCount(), 1u);
}

}  // namespace
