#include <gtest/gtest.h>

#include <utility>

#include "TrackedRef.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefVector.h"

using coretest::TrackedRef;
using eng::RefVector;

namespace {

class RefVectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::AutoreleasePool::instance().drain();
        TrackedRef::alive = 0;
    }
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }

    // Fills the list with `count` objects that only the list keeps.
    static void fill(RefVector<TrackedRef>& list, int count) {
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
            EXPECT_EQ(copy.at(0)->referenceCount(), 2u);
            RefVector<TrackedRef> moved = std::move(copy);
            EXPECT_TRUE(copy.empty());
            EXPECT_EQ(moved.at(1)->referenceCount(), 2u);
        }
        EXPECT_EQ(list.at(0)->referenceCount(), 1u);
        RefVector<TrackedRef>& alias = list;
        list = alias;
        EXPECT_EQ(list.at(0)->referenceCount(), 1u);
        EXPECT_EQ(TrackedRef::alive, 2);
    }
    EXPECT_EQ(TrackedRef::alive, 0);
}

TEST_F(RefVectorTest, EraseObjectOfAnAbsentMemberChangesNothing) {
    RefVector<TrackedRef> list;
    fill(list, 1);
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
    std::size_t sizeSeenByDestructor = 99;
    bool listedDuringDestructor = true;
    for (TrackedRef* member : list.snapshot()) {
        member->onDestroy = [&list, &sizeSeenByDestructor, &listedDuringDestructor, member] {
            sizeSeenByDestructor = list.size();
            listedDuringDestructor = list.contains(member);
        };
    }
    list.eraseObject(list.front());
    EXPECT_EQ(sizeSeenByDestructor, 1u);
    EXPECT_FALSE(listedDuringDestructor);

    list.front()->onDestroy = [&list, &sizeSeenByDestructor] { sizeSeenByDestructor = list.size(); };
    list.clear();
    EXPECT_EQ(sizeSeenByDestructor, 0u);
}

}  // namespace
