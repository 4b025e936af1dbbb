#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"
#include "snakes/NearList.h"

namespace {

/// Counts what it is given up to, so that a list's references show.
class Item : public eng::Ref {
public:
    Item() = default;
    ~Item() override = default;
};

using List = NearList<Item>;

class NearListTest : public ::testing::Test {
protected:
    // Held by the fixture alone (count 1) unless a list holds them too.
    std::array<Item*, 6> items{new Item(), new Item(), new Item(), new Item(), new Item(), new Item()};
    ~NearListTest() override {
        for (Item* item : items) item->release();
    }
    [[nodiscard]] std::vector<unsigned> counts() const {
        std::vector<unsigned> out;
        for (const Item* item : items) out.push_back(item->referenceCount());
        return out;
    }
};

TEST_F(NearListTest, AReplacementHoldsWhatItListsOnceAndGivesUpTheRest) {
    struct Case {
        const char* name;
        std::vector<List::Found> first;
        std::vector<List::Found> second;
        bool keyedSecond;
    };
    const Case cases[] = {
        {"same keys", {{1, items[0]}, {4, items[1]}, {9, items[2]}}, {{1, items[0]}, {9, items[2]}}, true},
        {"some new", {{1, items[0]}, {4, items[1]}}, {{2, items[3]}, {4, items[1]}, {7, items[4]}}, true},
        // A key now naming another member: the old one goes, the new one is held.
        {"key reused", {{3, items[0]}, {5, items[1]}}, {{3, items[5]}, {5, items[1]}}, true},
        {"unkeyed", {{1, items[0]}, {2, items[1]}}, {{0, items[1]}, {0, items[2]}}, false},
        {"emptied", {{1, items[0]}}, {}, true},
    };
    for (const Case& c : cases) {
        {
            List list;
            list.replace(c.first);
            list.replace(c.second, c.keyedSecond);
            std::vector<Item*> expected;
            for (const List::Found& f : c.second) expected.push_back(f.item);
            EXPECT_EQ(list.snapshot(), expected) << c.name;
            EXPECT_EQ(list.isKeyed(), c.keyedSecond) << c.name;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const bool listed = std::find(expected.begin(), expected.end(), items[i]) != expected.end();
                EXPECT_EQ(items[i]->referenceCount(), listed ? 2u : 1u) << c.name << " " << i;
            }
        }
        EXPECT_EQ(counts(), std::vector<unsigned>(items.size(), 1u)) << c.name;
    }
}

TEST_F(NearListTest, MembersLeaveByTheirKeysRunOnly) {
    List list;
    list.replace({{10, items[0]}, {20, items[1]}, {21, items[2]}, {22, items[3]}, {30, items[4]}});
    // The predicate holds for every member; only those in the run are asked.
    std::vector<Item*> asked;
    const auto gone = list.eraseIf(
        [&](const Item* item) {
            asked.push_back(const_cast<Item*>(item));
            return item != items[2];
        },
        20, 22);
    EXPECT_EQ(gone, 2u);
    EXPECT_EQ(asked, (std::vector<Item*>{items[1], items[2], items[3]}));
    EXPECT_EQ(list.snapshot(), (std::vector<Item*>{items[0], items[2], items[4]}));
    EXPECT_EQ(counts(), (std::vector<unsigned>{2, 1, 2, 1, 2, 1}));
    // The keys still order what is left: a later run finds its members.
    EXPECT_EQ(list.eraseIf([](const Item*) { return true; }, 30, 30), 1u);
    EXPECT_EQ(list.snapshot(), (std::vector<Item*>{items[0], items[2]}));
}

TEST_F(NearListTest, WithoutKeysEveryMemberIsAsked) {
    List list;
    eng::RefVector<Item> plain;
    for (Item* item : {items[2], items[0], items[1]}) plain.pushBack(item);
    list.assign(plain);
    EXPECT_FALSE(list.isKeyed());
    EXPECT_EQ(list.eraseIf([&](const Item* item) { return item == items[1]; }, 0, 0), 1u);
    EXPECT_EQ(list.snapshot(), (std::vector<Item*>{items[2], items[0]}));
    // Appending out of key order leaves the keys too.
    List appended;
    appended.append(items[3], 5);
    appended.append(items[4], 9);
    EXPECT_TRUE(appended.isKeyed());
    appended.append(items[5], 9);
    EXPECT_FALSE(appended.isKeyed());
    EXPECT_EQ(appended.eraseIf([&](const Item* item) { return item == items[3]; }, 9, 9), 1u);
}

}  // namespace
