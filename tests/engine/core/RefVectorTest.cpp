/*
 * Checks that RefVector owns a reference to each member and, above all, that a list is already in
 * its final state when a released member's destructor runs. Members are created in the autorelease
 * pool and the pool is drained, after which the list alone keeps them alive. TrackedRef::alive
 * then shows when they die, and the onDestroy hooks look at the lists from inside the destructor.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TrackedRef.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefVector.h"

using coretest::TrackedRef;
using eng::RefVector;

namespace {

class RefVectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool goes first, so that no leftover object dies after the counter has been set to
        // 0.
        eng::AutoreleasePool::instance().drain();
        TrackedRef::alive = 0;
    }
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // Fills the list with `count` objects that only the list keeps.
    static void fill(RefVector<TrackedRef>& list, int count) {
        // Each object has two references until the drain, the pool's and the list's, and one after
        // it.
        for (int i = 0; i < count; ++i) list.pushBack(eng::createAutoreleased<TrackedRef>());
        eng::AutoreleasePool::instance().drain();
    }
};

TEST_F(RefVectorTest, MembersLiveExactlyAsLongAsTheListHoldsThem) {
    RefVector<TrackedRef> list;
    fill(list, 3);
    ASSERT_EQ(TrackedRef::alive, 3);

    list.erase(0);
    EXPECT_EQ(TrackedRef::alive, 2);
    EXPECT_TRUE(list.eraseObject(list.back()));
    EXPECT_EQ(TrackedRef::alive, 1);
    list.clear();
    EXPECT_EQ(TrackedRef::alive, 0);
}

TEST_F(RefVectorTest, CopiesRetainEveryMemberAndDestructionReleasesThem) {
    {
        RefVector<TrackedRef> list;
        fill(list, 2);
        {
            RefVector<TrackedRef> copy = list;
            // One reference from each list.
            EXPECT_EQ(copy.at(0)->referenceCount(), 2u);
            RefVector<TrackedRef> moved = std::move(copy);
            EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move)
            // Still 2: the move handed the references over without adding any.
            EXPECT_EQ(moved.at(1)->referenceCount(), 2u);
        }
        // The inner lists are gone and have given back their references, `copy` having had none
        // left to give.
        EXPECT_EQ(list.at(0)->referenceCount(), 1u);
        RefVector<TrackedRef>& alias = list;
        // Clearing the list before copying from itself would lose both members.
        list = alias;
        EXPECT_EQ(list.at(0)->referenceCount(), 1u);
        EXPECT_EQ(TrackedRef::alive, 2);
    }
    EXPECT_EQ(TrackedRef::alive, 0);
}

TEST_F(RefVectorTest, EraseObjectOfAnAbsentMemberChangesNothing) {
    RefVector<TrackedRef> list;
    fill(list, 1);
    // The pool keeps the outsider alive, so it is a valid object that simply is not listed.
    TrackedRef* outsider = eng::createAutoreleased<TrackedRef>();
    EXPECT_FALSE(list.eraseObject(outsider));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.indexOf(outsider), -1);
}

TEST_F(RefVectorTest, ListIsConsistentWhenAMemberDiesDuringItsRemoval) {
    // The member's destructor looks at the list: by then it must no longer
    // be listed, whichever way it was removed.
    RefVector<TrackedRef> list;
    fill(list, 2);
    // Values the destructor cannot produce on success, so a hook that never ran fails the test
    // too.
    std::size_t sizeSeenByDestructor = 99;
    bool listedDuringDestructor = true;
    // The snapshot holds plain pointers and adds no references, so the members still die when the
    // list lets go of them.
    for (TrackedRef* member : list.snapshot()) {
        member->onDestroy = [&list, &sizeSeenByDestructor, &listedDuringDestructor, member] {
            sizeSeenByDestructor = list.size();
            listedDuringDestructor = list.contains(member);
        };
    }
    list.eraseObject(list.front());
    // Two members less the one being destroyed: the entry left the list before the release.
    EXPECT_EQ(sizeSeenByDestructor, 1u);
    EXPECT_FALSE(listedDuringDestructor);

    // Replaces the hook of the member that remains, to look at clear() in the same way.
    list.front()->onDestroy = [&list, &sizeSeenByDestructor] { sizeSeenByDestructor = list.size(); };
    list.clear();
    EXPECT_EQ(sizeSeenByDestructor, 0u);
}

TEST_F(RefVectorTest, EraseIfReleasesTheMatchesAndKeepsTheRestInOrder) {
    RefVector<TrackedRef> list;
    fill(list, 5);
    // Kept for identity only: two of these pointers outlive their objects and are compared but
    // never followed.
    const std::vector<TrackedRef*> before = list.snapshot();
    // Every member that dies must find the list already without the matches.
    bool destructorSawMatch = false;
    for (TrackedRef* member : before) {
        member->onDestroy = [&list, &destructorSawMatch, &before] {
            // Looks for both matches whichever of them is dying, so releasing the first while the
            // second is still listed would be noticed.
            destructorSawMatch = destructorSawMatch || list.contains(before[1]) || list.contains(before[3]);
        };
    }

    EXPECT_EQ(list.eraseIf([&](const TrackedRef* m) { return m == before[1] || m == before[3]; }), 2u);
    EXPECT_EQ(TrackedRef::alive, 3);
    EXPECT_FALSE(destructorSawMatch);
    EXPECT_EQ(list.snapshot(), (std::vector<TrackedRef*>{before[0], before[2], before[4]}));
    EXPECT_EQ(list.eraseIf([](const TrackedRef*) { return false; }), 0u);
    EXPECT_EQ(list.size(), 3u);
    // `before` and `destructorSawMatch` are declared after `list` and so are destroyed before it.
    // Hooks left in place would reach them when the list releases its last members.
    for (TrackedRef* member : list.snapshot()) member->onDestroy = nullptr;
}

TEST_F(RefVectorTest, AReleaseThatErasesFromAnotherListOfTheKindLeavesBothWhole) {
    RefVector<TrackedRef> outer;
    RefVector<TrackedRef> inner;
    fill(outer, 3);
    fill(inner, 3);
    const std::vector<TrackedRef*> first = outer.snapshot();
    const std::vector<TrackedRef*> second = inner.snapshot();
    std::size_t innerGone = 0;
    // This hook runs while outer.eraseIf is releasing its matches, so a second eraseIf of the same
    // type starts inside the first. Working storage shared between the two calls must not be mixed
    // up.
    first[1]->onDestroy = [&] {
        innerGone = inner.eraseIf([&](const TrackedRef* m) { return m != second[1]; });
    };
    // The first round removes two members; the second finds no match and must not release anything
    // again.
    for (int round = 0; round < 2; ++round) {
        // The second round finds the kept storage as the first left it.
        EXPECT_EQ(outer.eraseIf([&](const TrackedRef* m) { return m == first[1] || m == first[2]; }),
                  round == 0 ? 2u : 0u);
    }
    EXPECT_EQ(innerGone, 2u);
    EXPECT_EQ(outer.snapshot(), (std::vector<TrackedRef*>{first[0]}));
    EXPECT_EQ(inner.snapshot(), (std::vector<TrackedRef*>{second[1]}));
    // One member is left in each list.
    EXPECT_EQ(TrackedRef::alive, 2);
}

}  // namespace
