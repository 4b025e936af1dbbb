// Checks the shipped catalogues and name list: the formats the game reads,
// the default keys, and that every frame they name is listed for the artists.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// A missing file gives empty text and no error here; for the README that makes each later search
// for a frame name fail.
std::string readContent(const std::string& name) {
    std::ifstream file(std::string(ARENA_SOURCE_DIR) + "/content/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A parse failure is recorded but does not stop the caller, because ASSERT cannot be used in a
// function that returns a value. The tests therefore assert the type of the result before they
// walk it.
Json::Value parseContent(const std::string& name) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(readContent(name), value, false)) << name;
    return value;
}

// Needs exactly three whole numbers from 0 to 255: [255, 0, 128] passes, while [256, 0, 0] or a
// fourth channel does not.
bool isColor(const Json::Value& value) {
    if (!value.isArray() || value.size() != 3) return false;
    for (const Json::Value& c : value) {
        if (!c.isInt() || c.asInt() < 0 || c.asInt() > 255) return false;
    }
    return true;
}

class ContentFiles : public ::testing::Test {
protected:
    void expectListed(const std::string& frame, const std::string& where) {
        EXPECT_FALSE(frame.empty()) << where;
        // The backticks are part of the search, so a listed `big_eye.png` does not count as a
        // listing of eye.png.
        EXPECT_NE(readme.find("`" + frame + "`"), std::string::npos)
            << frame << " (" << where << ") is not in content/README.md";
    }
    /// Common fields; returns whether the record is sold for diamonds.
    bool checkCommon(const std::string& key, const Json::Value& record) {
        // record must stay const: looking up a missing key then yields a null value, which fails
        // the type checks, where the non-const operator would insert the key.
        EXPECT_TRUE(record["name"].isString() && !record["name"].asString().empty()) << key;
        EXPECT_TRUE(record["sorting"].isInt()) << key;
        expectListed(record["icon"].asString(), key + " icon");
        // A missing cost_type reads as 0, which is none of the three accepted values.
        const int costType = record["cost_type"].asInt();
        EXPECT_TRUE(costType == 1 || costType == 2 || costType == 3) << key;
        // Only cost type 3 needs a price in diamonds, from 50 to 1000 with both ends allowed.
        if (costType == 3) {
            EXPECT_TRUE(record["cost_diamonds"].isInt()) << key;
            EXPECT_GE(record["cost_diamonds"].asInt(), 50) << key;
            EXPECT_LE(record["cost_diamonds"].asInt(), 1000) << key;
        }
        return costType == 3;
    }
    void checkColors(const std::string& key, const Json::Value& record) {
        if (!record.isMember("colors")) return;
        // ASSERT leaves only this helper, so the calling test goes on with its other checks of the
        // record.
        ASSERT_TRUE(record["colors"].isArray()) << key;
        for (const Json::Value& entry : record["colors"]) {
            EXPECT_TRUE(entry["name"].isString()) << key;
            EXPECT_TRUE(isColor(entry["color"])) << key;
        }
    }
    // Free here means not sold for diamonds: cost types 1 and 2 both land in that count.
    static void expectFreeAndPaid(int free, int paid, const char* file) {
        EXPECT_GE(free, 1) << file;
        EXPECT_GE(paid, 1) << file;
    }

    // gtest builds a new fixture object for each test, so the text is read again and is ready
    // before the body calls expectListed.
    std::string readme = readContent("README.md");
};

TEST_F(ContentFiles, SnakeSkins) {
    const Json::Value skins = parseContent("snake_skins.json");
    ASSERT_TRUE(skins.isObject());
    EXPECT_GE(skins.size(), 8u);
    EXPECT_TRUE(skins.isMember("skin001"));
    int free = 0, paid = 0;
    // Holds distinct lengths: patterns of 1, 2, 2 and 4 entries leave three values here. As
    // lengths run from 1 to 4, the check at the end asks for three of the four possible ones.
    std::set<Json::ArrayIndex> patternLengths;
    for (const std::string& key : skins.getMemberNames()) {
        // The conditional in the next statement both runs the common checks and picks the counter
        // to raise. The same form is used for cells and worlds.
        const Json::Value& skin = skins[key];
        (checkCommon(key, skin) ? paid : free)++;
        checkColors(key, skin);
        const Json::Value& pattern = skin["pattern"];
        // A pattern that is not an array ends the whole test, so the skins after it go unchecked
        // in that run.
        ASSERT_TRUE(pattern.isArray()) << key;
        EXPECT_GE(pattern.size(), 1u) << key;
        EXPECT_LE(pattern.size(), 4u) << key;
        patternLengths.insert(pattern.size());
        for (const Json::Value& entry : pattern) {
            expectListed(entry["image"].asString(), key + " pattern");
            if (entry.isMember("color")) {
                EXPECT_TRUE(isColor(entry["color"])) << key;
            }
        }
        expectListed(skin["head"]["image"].asString(), key + " head");
        expectListed(skin["eyes"]["image"].asString(), key + " eyes");
        ASSERT_TRUE(skin["distance"].isNumeric()) << key;
        // Accepts 0.85 to 1.15.
        EXPECT_NEAR(skin["distance"].asDouble(), 1.0, 0.15) << key;
        // A skin without colour choices tints every part itself.
        if (!skin.isMember("colors")) {
            for (const Json::Value& entry : pattern) EXPECT_TRUE(entry.isMember("color")) << key;
            EXPECT_TRUE(skin["head"].isMember("color")) << key;
        }
    }
    expectFreeAndPaid(free, paid, "snake_skins.json");
    EXPECT_GE(patternLengths.size(), 3u) << "patterns should vary in length";
    // Computer snakes mostly wear the first two keys: both must be free looks.
    const auto keys = skins.getMemberNames();
    EXPECT_NE(skins[keys[0]]["cost_type"].asInt(), 3);
    EXPECT_NE(skins[keys[1]]["cost_type"].asInt(), 3);
}

TEST_F(ContentFiles, CellSkins) {
    const Json::Value skins = parseContent("cell_skins.json");
    ASSERT_TRUE(skins.isObject());
    EXPECT_GE(skins.size(), 6u);
    EXPECT_TRUE(skins.isMember("skin001_cell"));
    int free = 0, paid = 0, withCore = 0;
    for (const std::string& key : skins.getMemberNames()) {
        const Json::Value& skin = skins[key];
        (checkCommon(key, skin) ? paid : free)++;
        checkColors(key, skin);
        expectListed(skin["base"]["image"].asString(), key + " base");
        // The core layer is optional for a single skin, but the catalogue as a whole must have at
        // least two skins with one.
        if (skin.isMember("core")) {
            ++withCore;
            expectListed(skin["core"]["image"].asString(), key + " core");
        }
    }
    expectFreeAndPaid(free, paid, "cell_skins.json");
    EXPECT_GE(withCore, 2);
}

TEST_F(ContentFiles, Worlds) {
    const Json::Value worlds = parseContent("background_skins.json");
    ASSERT_TRUE(worlds.isObject());
    EXPECT_GE(worlds.size(), 6u);
    EXPECT_TRUE(worlds.isMember("bg001"));
    int free = 0, paid = 0;
    for (const std::string& key : worlds.getMemberNames()) {
        const Json::Value& world = worlds[key];
        (checkCommon(key, world) ? paid : free)++;
        expectListed(world["tile"].asString(), key + " tile");
        // A missing scale reads as 0.0, so this check also catches an absent key.
        EXPECT_GT(world["scaleX"].asDouble(), 0.0) << key;
        EXPECT_GT(world["scaleY"].asDouble(), 0.0) << key;
        EXPECT_TRUE(isColor(world["gui_color"])) << key;
    }
    expectFreeAndPaid(free, paid, "background_skins.json");
}

TEST_F(ContentFiles, NameList) {
    const Json::Value names = parseContent("name_list.json");
    ASSERT_TRUE(names.isArray());
    std::set<std::string> unique;
    for (const Json::Value& name : names) {
        ASSERT_TRUE(name.isString());
        const std::string text = name.asString();
        EXPECT_FALSE(text.empty());
        // size() counts UTF-8 bytes and not letters: eight Cyrillic letters already use up all 16.
        EXPECT_LE(text.size(), 16u) << text << " is too long for the leaderboard rows";
        unique.insert(text);
    }
    EXPECT_GE(unique.size(), 300u);
    // The set drops repeats, so 301 entries with one repeated name reach the minimum of 300 but
    // fail here, 300 against 301.
    EXPECT_EQ(unique.size(), names.size()) << "duplicate names";
}

}  // namespace
