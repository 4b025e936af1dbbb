/*
 * Feeds small JSON texts to DumpListing::of and checks the paths and values that come back. The
 * tests cover plain game fields, a folded run of points, the scene's nodes and texts that must be
 * refused. Where folding hides details behind a digest, a test changes one hidden number and
 * expects the digest to follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden/DumpListing.h"

namespace {

using golden::DumpField;
using golden::DumpListing;

// Lists a text that is expected to be valid; an error fails the test but still returns the fields.
std::vector<DumpField> listing(const std::string& text) {
    std::string error;
    std::vector<DumpField> fields = DumpListing::of(text, error);
    EXPECT_EQ(error, "") << text;
    return fields;
}

// Joins path and value with a space, so that a whole listing can be compared at once and a failure
// prints readably.
std::vector<std::string> lines(const std::vector<DumpField>& fields) {
    std::vector<std::string> out;
    for (const DumpField& field : fields) out.push_back(field.path + " " + field.value);
    return out;
}

TEST(DumpListingTest, GameFieldsAreListedOneByOneInTheDumpsSpelling) {
    // 2062.50 keeps its last zero and -1e-05 its exponent, which would be lost if numbers were
    // converted and printed again.
    const std::vector<std::string> expected{
        "frame 600",
        "game.mode \"snakes\"",
        "game.player.x 2062.50",
        "game.player.target[0] -1e-05",
        "game.player.target[1] 3",
        "game.sounds[0].name \"eat.wav\"",
        "game.feed []",
        "game.hud_boxes {}",
        "game.store null",
    };
    EXPECT_EQ(lines(listing(R"({"frame": 600, "game": {"mode": "snakes", "player": {"x": 2062.50,
        "target": [-1e-05, 3]}, "sounds": [{"name": "eat.wav"}], "feed": [], "hud_boxes": {},
        "store": null}})")),
              expected);
}

TEST(DumpListingTest, ALongRunOfPointsIsOneFieldThatStillSeesEachPoint) {
    // Builds ten points, [0, 1.5] to [8, 1.5] and then [9, last], which is more than the longest
    // run listed one by one.
    const auto body = [](const std::string& last) {
        std::string points;
        for (int i = 0; i < 9; ++i) points += "[" + std::to_string(i) + ", 1.5],";
        return R"({"game": {"enemies": [{"body": [)" + points + "[9, " + last + "]], \"mass\": 12}]}}";
    };
    const std::vector<DumpField> fields = listing(body("1.5"));
    // One field for the folded body and one for the mass beside it.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].path, "game.enemies[0].body");
    EXPECT_EQ(fields[0].value.rfind("#10 ", 0), 0u) << fields[0].value;
    EXPECT_EQ(fields[1].path, "game.enemies[0].mass");
    // Only the tenth point differs, so the digest must cover the run to its end.
    EXPECT_NE(listing(body("1.6"))[0].value, fields[0].value);
    // A run as short as the longest listed one is listed point by point.
    EXPECT_EQ(listing(R"({"game": {"at": [[1, 2], [3, 4]]}})").size(), 4u);
}

TEST(DumpListingTest, TheSceneIsListedByNodeNamedByTypeAndPlaceDownToAFixedDepth) {
    // This Sprite ends up at depth 3, below Scene, GameLayer and GameNode, so it is folded
    // together with its child: two nodes.
    const std::string deep = R"({"type": "Sprite", "x": 1, "children": [{"type": "Sprite", "x": 2}]})";
    const std::string text = R"({"scene": {"type": "Scene", "x": 0, "children": [{"type": "GameLayer", "x": 0,
        "children": [{"type": "GameNode", "x": 5, "children": [)" +
                             deep + "]}, {\"type\": \"HomeGui\", \"x\": 7}]}]}}";
    const std::vector<DumpField> fields = listing(text);
    std::vector<std::string> paths;
    for (const DumpField& field : fields) paths.push_back(field.path);
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "scene", "scene.GameLayer[0]", "scene.GameLayer[0].GameNode[0]",
                         "scene.GameLayer[0].GameNode[0].Sprite[0]", "scene.GameLayer[0].HomeGui[1]"}));
    // The deepest listed node holds its whole subtree: its node count and a digest.
    EXPECT_EQ(fields[3].value.rfind("#2 ", 0), 0u) << fields[3].value;
    // A change below it shows there, and only there.
    std::string moved = text;
    // Only the inner Sprite has x at 2, so this changes nothing but the node hidden in the fold.
    moved.replace(moved.find("\"x\": 2"), 6, "\"x\": 3");
    const std::vector<DumpField> changed = listing(moved);
    ASSERT_EQ(changed.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(changed[i].value == fields[i].value, i != 3) << fields[i].path;
}

TEST(DumpListingTest, TextThatIsNotOneJsonObjectIsRefused) {
    // In turn: no text, an array, an object lacking its last brace, and a complete object with
    // text after it.
    for (const std::string text : {"", "[1, 2]", R"({"game": {"x": 1})", R"({"game": 1} trailing)"}) {
        std::string error;
        EXPECT_TRUE(DumpListing::of(text, error).empty()) << text;
        EXPECT_NE(error, "") << text;
    }
}

}  // namespace
