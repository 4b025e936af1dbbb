/*
 * Follows reference counts through copies, moves and assignments of RefPtr, with the count of
 * living TrackedRef objects as the witness for destruction. New objects start out in the
 * autorelease pool, which holds a reference until it is drained, so the tests drain it before they
 * rely on exact counts.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "TrackedRef.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"

using coretest::DerivedTrackedRef;
using coretest::TrackedRef;
using eng::RefPtr;

namespace {

class RefPtrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drained before the counter is cleared: an object left in the pool would otherwise die
        // later and take the count below zero.
        eng::AutoreleasePool::instance().drain();
        TrackedRef::alive = 0;
    }
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // An object whose only reference is the returned handle.
    static RefPtr<TrackedRef> makeHeld() {
        // Pool and handle each hold a reference here; draining drops the pool's and leaves a count
        // of 1.
        RefPtr<TrackedRef> held = eng::createAutoreleased<TrackedRef>();
        eng::AutoreleasePool::instance().drain();
        return held;
    }
};

TEST_F(RefPtrTest, CopiesRetainAndMovesTransfer) {
    RefPtr<TrackedRef> a = makeHeld();
    RefPtr<TrackedRef> b = a;
    EXPECT_EQ(a->referenceCount(), 2u);

    RefPtr<TrackedRef> c = std::move(b);
    // The move empties its source and leaves the count at 2, for `a` and `c`.
    EXPECT_EQ(b.get(), nullptr);  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(c->referenceCount(), 2u);

    a.reset();
    EXPECT_EQ(TrackedRef::alive, 1);
    c = nullptr;
    EXPECT_EQ(TrackedRef::alive, 0);
}

TEST_F(RefPtrTest, SelfAssignmentKeepsTheOnlyReference) {
    RefPtr<TrackedRef> a = makeHeld();
    RefPtr<TrackedRef>& alias = a;
    // Releasing the old object before retaining the new one would destroy it here, as both are the
    // same and this is its only reference.
    a = alias;
    ASSERT_EQ(TrackedRef::alive, 1);
    EXPECT_EQ(a->referenceCount(), 1u);
    a = std::move(alias);
    ASSERT_EQ(TrackedRef::alive, 1);
    EXPECT_EQ(a->referenceCount(), 1u);
    // The same object as a raw pointer, which must not be counted a second time.
    a = a.get();
    EXPECT_EQ(a->referenceCount(), 1u);
}

TEST_F(RefPtrTest, AssignmentReleasesThePreviousObject) {
    RefPtr<TrackedRef> a = makeHeld();
    RefPtr<TrackedRef> b = makeHeld();
    TrackedRef* second = b.get();

    a = b;
    // The object `a` held before had no other reference and is gone; only the shared one lives.
    EXPECT_EQ(TrackedRef::alive, 1);
    EXPECT_EQ(second->referenceCount(), 2u);

    // Moving between two handles of the same object drops one reference.
    a = std::move(b);
    EXPECT_EQ(second->referenceCount(), 1u);
    EXPECT_EQ(a.get(), second);
}

TEST_F(RefPtrTest, HoldsDerivedObjectsThroughABaseHandle) {
    RefPtr<DerivedTrackedRef> derived = eng::createAutoreleased<DerivedTrackedRef>();
    RefPtr<TrackedRef> base = derived;
    eng::AutoreleasePool::instance().drain();
    // Three references before the drain, from the pool and the two handles, and two after it.
    EXPECT_EQ(base->referenceCount(), 2u);
    derived.reset();
    base.reset();
    EXPECT_EQ(TrackedRef::alive, 0);
}

// std::vector moves its elements when it grows only if the move cannot throw; otherwise it copies
// them, which here would mean a retain and a release for each.
static_assert(std::is_nothrow_move_constructible_v<RefPtr<TrackedRef>>);
static_assert(std::is_nothrow_move_assignable_v<RefPtr<TrackedRef>>);

}  // namespace
