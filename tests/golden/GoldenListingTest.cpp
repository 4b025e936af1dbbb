/*
 * Checks that a listing survives being written and read, and pins the exact wording of the
 * messages about differences. The helper dump builds small listings of three fields, and each case
 * changes a few of them against the same golden run of three dumps.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "golden/GoldenListing.h"

namespace {

using golden::GoldenListing;

// The score has a default, so that a case names it only when it is meant to differ.
GoldenListing::Dump dump(const std::string& name, const std::string& frame, const std::string& x,
                         const std::string& score = "3") {
    return {name, {{"frame", frame}, {"game.player.x", x}, {"game.score", score}}};
}

TEST(GoldenListingTest, WhatIsWrittenReadsBack) {
    // The second value has quotes and a space, which must come back unchanged.
    const std::vector<GoldenListing::Dump> dumps{dump("a.json", "10", "1.5"),
                                                 dump("b.json", "20", "\"x y\"")};
    std::string error;
    const auto read = GoldenListing::read(GoldenListing::write(dumps, "two lines\nof heading"), error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_FALSE(GoldenListing::firstDifference(dumps, *read).has_value());
    EXPECT_FALSE(GoldenListing::read("= a.json\nno tab here\n", error).has_value());
    EXPECT_EQ(error, "line 2 is neither a dump's name nor a field");
}

TEST(GoldenListingTest, TheFirstDifferenceIsNamedByDumpFrameAndField) {
    const std::vector<GoldenListing::Dump> golden{dump("a.json", "10", "1.5"), dump("b.json", "20", "2.5"),
                                                  dump("c.json", "30", "3.5")};
    struct Case {
        std::vector<GoldenListing::Dump> actual;
        std::string message;
    };
    // In the first case x and score of b.json both differ, hence "1 more", while c.json is only
    // named. The others cover a missing field, a new field and a run that ended one dump early.
    const Case cases[] = {
        {{dump("a.json", "10", "1.5"), dump("b.json", "20", "2.25", "4"), dump("c.json", "30", "3.75")},
         "b.json (frame 20): game.player.x is 2.25, the golden run had 2.5 (1 more fields of it differ); "
         "later dumps that differ too: c.json"},
        {{dump("a.json", "10", "1.5"),
          {"b.json", {{"frame", "20"}, {"game.player.x", "2.5"}}},
          dump("c.json", "30", "3.5")},
         "b.json (frame 20): game.score is missing, the golden run had 3"},
        {{dump("a.json", "10", "1.5"),
          {"b.json", {{"frame", "20"}, {"game.player.x", "2.5"}, {"game.score", "3"}, {"game.new", "1"}}},
          dump("c.json", "30", "3.5")},
         "b.json (frame 20): game.new is 1, a field the golden run did not have"},
        {{dump("a.json", "10", "1.5"), dump("b.json", "20", "2.5")},
         "dump c.json of the golden run was not written"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> difference = GoldenListing::firstDifference(golden, c.actual);
        // Stops here if no difference was found, because the next line reads the message out of
        // the optional.
        ASSERT_TRUE(difference.has_value()) << c.message;
        EXPECT_EQ(*difference, c.message);
    }
}

}  // namespace
