/*
 * Checks a set of names that counts the holders of each one, so that a shared name goes only when
 * its last holder does. A lookup can add up to two names of its own, which stay in the set until
 * the next lookup replaces them. The first test drives the counting, the second the lookup names
 * and how they overlap with the held ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "framework/NamesInUse.h"

namespace {

using Names = std::unordered_set<std::string>;

TEST(NamesInUseTest, ANameStaysWhileAnyHolderCarriesIt) {
    NamesInUse names;
    names.add("Ann");
    names.add("Ann");
    names.add("Bob");
    EXPECT_EQ(names.held(), (Names{"Ann", "Bob"}));
    names.remove("Ann");
    EXPECT_EQ(names.held(), (Names{"Ann", "Bob"}));
    names.remove("Ann");
    names.remove("Ann");  // nobody holds it: nothing changes
    names.remove("Cid");
    EXPECT_EQ(names.held(), (Names{"Bob"}));
    names.rename("Bob", "Cid");
    // Renaming to the same name must keep its one holder, not drop it.
    names.rename("Cid", "Cid");
    EXPECT_EQ(names.held(), (Names{"Cid"}));
    names.clear();
    EXPECT_EQ(names.held(), Names{});
}

TEST(NamesInUseTest, TheNamesGivenAtALookupJoinTheHeldOnesUntilTheNext) {
    // Lookups take pointers, and null means that no name is given in that slot.
    const std::string you = "You";
    const std::string nick = "Nick";
    const std::string ann = "Ann";
    struct Case {
        const char* what;
        const std::string* first;
        const std::string* second;
        Names expected;
    };
    const Case cases[] = {
        {"both", &you, &nick, {"Ann", "You", "Nick"}},
        {"the same again", &you, &nick, {"Ann", "You", "Nick"}},
        {"a held name given", &ann, &nick, {"Ann", "Nick"}},
        {"none", nullptr, nullptr, {"Ann"}},
        {"one twice", &nick, &nick, {"Ann", "Nick"}},
        {"moved from one slot to the other", nullptr, &nick, {"Ann", "Nick"}},
        {"the first only", &you, nullptr, {"Ann", "You"}},
    };
    // One object serves all the rows, so each row also checks that the names of the row before
    // have left.
    NamesInUse names;
    names.add("Ann");
    for (const Case& c : cases) EXPECT_EQ(names.with(c.first, c.second), c.expected) << c.what;
    // A held name given at the last lookup outlives its holder until then.
    (void)names.with(&ann, nullptr);
    names.remove("Ann");
    EXPECT_EQ(names.held(), (Names{"Ann"}));
    // Clearing drops the holders but not the names of the last lookup; only the lookup with two
    // nulls empties the set.
    names.clear();
    EXPECT_EQ(names.held(), (Names{"Ann"}));
    EXPECT_EQ(names.with(nullptr, nullptr), Names{});
}

}  // namespace
