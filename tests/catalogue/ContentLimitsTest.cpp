/*
 * Checks the limits put on catalogue content and name lists: long or ill-formed text is cut and
 * repaired, numbers are pulled into range, and a record is shortened to a maximum count of values.
 * A typical test builds JSON or a value vector, passes it to a clamp function that edits it in
 * place, then checks the returned flag, true when something changed, together with the edited
 * content. Shipped content goes through the same functions and must come out equal to what went
 * in, with a false flag.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/ContentLimits.h"

namespace {

// A parse error fails the test at the EXPECT without stopping it, and the message prints the text.
// The false argument tells the reader not to collect comments.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value, false)) << text;
    return value;
}

// A file that cannot be opened gives an empty string, which parse then reports as a failure.
std::string readContent(const std::string& name) {
    std::ifstream file(std::string(ARENA_SOURCE_DIR) + "/content/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ContentLimitsTest, CutsAfterTheLastWholeCodePoint) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    // Limits count code points, not bytes: one letter and one four-byte emoji fill a limit of 2
    // with five bytes. The unfinished sequence E2 82 becomes one replacement, not two. The literal
    // with BF is split because a hex escape would take the following b as a further digit.
    const Case cases[] = {
        {"short", "Bob", 5, "Bob"},
        {"exact", "Bobby", 5, "Bobby"},
        {"latin", "Bobby Tables", 5, "Bobby"},
        {"cyrillic", "Привет мир", 6, "Привет"},
        {"cjk", "你好世界", 2, "你好"},
        {"emoji", "a\xF0\x9F\x90\x8D\xF0\x9F\x90\x8D", 2, "a\xF0\x9F\x90\x8D"},
        {"empty", "", 3, ""},
        {"zero", "abc", 0, ""},
        // Bytes that are no character count as one U+FFFD each, so they are cut too.
        {"continuation bytes", std::string(4096, '\x80') + "B", 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"short and ill-formed",
         "a\xBF"
         "b",
         5,
         "a\xEF\xBF\xBD"
         "b"},
        {"truncated at the end", "ab\xE2\x82", 5, "ab\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(ContentLimits::cutUtf8(c.text, c.limit), c.expected) << c.name;
}

TEST(ContentLimitsTest, DistanceIsHeldToItsRange) {
    struct Case {
        float given;
        float expected;
    };
    // Zero, negative numbers and NaN fall back to 1, while a positive number outside the range
    // goes to the nearer bound, as 1e-9 does to kMinDistance.
    for (const Case& c :
         {Case{1.0f, 1.0f}, Case{0.9f, 0.9f}, Case{1e-9f, ContentLimits::kMinDistance}, Case{0.0f, 1.0f},
          Case{-3.0f, 1.0f}, Case{1e9f, ContentLimits::kMaxDistance}, Case{std::nanf(""), 1.0f}}) {
        EXPECT_FLOAT_EQ(ContentLimits::clampDistance(c.given), c.expected) << c.given;
    }
}

TEST(ContentLimitsTest, AHostileSkinIsHeldEverywhereItHidesValues) {
    const std::string longName(1 << 20, 'x');
    Json::Value catalogue = parse(R"({
      "bad": {"distance": 1e-9, "name": ")" +
                                  longName + R"(",
              "colors": [{"name": ")" +
                                  longName + R"(", "color": [1e30, -5, 128]}],
              "head": {"color": [256, 0, 255]}, "eyes": {"color": [-1e30, 12, 300]},
              "pattern": [{"image": "a.png", "color": [999, 1, 2]}]},
      "huge": {"distance": 1e9},
      "world": {"gui_color": [300, -1, 7], "name": "Fine"}
    })");
    EXPECT_TRUE(ContentLimits::clampCatalogue(catalogue));
    // Looked up through a const reference, an absent key gives null and is not added to the
    // catalogue.
    const Json::Value& bad = catalogue["bad"];
    EXPECT_FLOAT_EQ(bad["distance"].asFloat(), ContentLimits::kMinDistance);
    EXPECT_FLOAT_EQ(catalogue["huge"]["distance"].asFloat(), ContentLimits::kMaxDistance);
    EXPECT_EQ(bad["name"].asString(), std::string(ContentLimits::kMaxNameLength, 'x'));
    EXPECT_EQ(bad["colors"][0]["name"].asString().size(), ContentLimits::kMaxNameLength);
    // Json::Value equality compares types too, so 1e30, parsed as a real, has to come back as the
    // integer 255.
    EXPECT_EQ(bad["colors"][0]["color"], parse("[255, 0, 128]"));
    EXPECT_EQ(bad["head"]["color"], parse("[255, 0, 255]"));
    EXPECT_EQ(bad["eyes"]["color"], parse("[0, 12, 255]"));
    EXPECT_EQ(bad["pattern"][0]["color"], parse("[255, 1, 2]"));
    EXPECT_EQ(bad["pattern"][0]["image"].asString(), "a.png");
    EXPECT_EQ(catalogue["world"]["gui_color"], parse("[255, 0, 7]"));
    EXPECT_EQ(catalogue["world"]["name"].asString(), "Fine");
}

TEST(ContentLimitsTest, PricesAboveTheLimitAreHeldToItInTheirOwnKind) {
    const std::string max = std::to_string(ContentLimits::kMaxPrice);
    // A number stays a number and a quoted price stays a string. Digits too many for 64 bits are
    // still held to the maximum, while negative prices, strings that are not whole numbers, null
    // and true keep their value.
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"3000000000", max},
        {"\"3000000000\"", "\"" + max + "\""},
        {"10000", max},
        {"1e30", max},
        {"\"99999999999999999999999\"", "\"" + max + "\""},
        {"500", "500"},
        {"\"500\"", "\"500\""},
        {"9999", "9999"},
        {"0", "0"},
        {"-5", "-5"},
        {"\"-3000000000\"", "\"-3000000000\""},
        {"\"--\"", "\"--\""},
        {"\"12a\"", "\"12a\""},
        {"null", "null"},
        {"true", "true"},
    };
    for (const auto& c : cases) {
        Json::Value catalogue =
            parse(std::string(R"({"skin": {"cost_type": 3, "cost_diamonds": )") + c.given + "}}");
        const Json::Value expected =
            parse(R"({"skin": {"cost_type": 3, "cost_diamonds": )" + c.expected + "}}");
        // The wanted flag follows from the row: a change is due exactly when the expected text
        // differs from the given one.
        EXPECT_EQ(ContentLimits::clampCatalogue(catalogue), c.expected != c.given) << c.given;
        EXPECT_EQ(catalogue, expected) << c.given;
    }
}

TEST(ContentLimitsTest, TheShippedCataloguesAndNamesNeedNoClamping) {
    for (const char* file : {"snake_skins.json", "cell_skins.json", "background_skins.json"}) {
        Json::Value catalogue = parse(readContent(file));
        const Json::Value before = catalogue;
        EXPECT_FALSE(ContentLimits::clampCatalogue(catalogue)) << file;
        EXPECT_EQ(catalogue, before) << file;
    }
    eng::ValueVector names;
    // The parsed list is a temporary that the range-for keeps alive until the loop ends.
    for (const Json::Value& name : parse(readContent("name_list.json"))) names.emplace_back(name.asString());
    EXPECT_FALSE(ContentLimits::clampNames(names));
}

TEST(ContentLimitsTest, LongNamesOfTheNameListAreCut) {
    eng::ValueVector names{eng::Value("Короткий"), eng::Value(std::string(100, 'n')), eng::Value(7)};
    EXPECT_TRUE(ContentLimits::clampNames(names));
    EXPECT_EQ(names[0].asString(), "Короткий");
    EXPECT_EQ(names[1].asString(), std::string(ContentLimits::kMaxNameLength, 'n'));
    EXPECT_EQ(names[2].asInt(), 7);
}

TEST(ContentLimitsTest, NamesOfBytesThatAreNoCharactersAreMadeValidAndCut) {
    std::string replacements;
    for (std::size_t i = 0; i < ContentLimits::kMaxNameLength; ++i) replacements += "\xEF\xBF\xBD";
    // The second name is far shorter than the limit, yet its one bad byte still has to be
    // replaced.
    eng::ValueVector names{eng::Value(std::string(16384, '\x80') + "B"), eng::Value("x\xFF")};
    EXPECT_TRUE(ContentLimits::clampNames(names));
    EXPECT_EQ(names[0].asString(), replacements);
    EXPECT_EQ(names[1].asString(), "x\xEF\xBF\xBD");

    Json::Value catalogue;
    catalogue["skin"]["name"] = std::string(16384, '\xBF');
    // C0 never starts a valid sequence and AF is then a stray continuation byte, so two bytes give
    // two replacements.
    catalogue["skin"]["colors"][0]["name"] = "\xC0\xAF";
    EXPECT_TRUE(ContentLimits::clampCatalogue(catalogue));
    EXPECT_EQ(catalogue["skin"]["name"].asString(), replacements);
    EXPECT_EQ(catalogue["skin"]["colors"][0]["name"].asString(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ContentLimitsTest, ARecordKeepsItsFirstValuesUpToTheLimit) {
    Json::Value catalogue;
    // This reference is used again after another record is added and after the clamp, so the
    // record has to be edited where it stands.
    Json::Value& big = catalogue["big"];
    big["name"] = "Big";
    for (int i = 0; i < 10000; ++i) big["pattern"].append(Json::Value(i));
    for (int i = 0; i < 100; ++i) big["z_extra"]["m" + std::to_string(i)] = i;
    catalogue["small"]["name"] = "Small";
    EXPECT_TRUE(ContentLimits::clampCatalogue(catalogue));
    // The record, its two first members, then the pattern's entries while they last.
    EXPECT_EQ(big["name"].asString(), "Big");
    // The 3 stands for the record, its name and the pattern array itself. Members are taken in key
    // order, so z_extra comes when nothing is left to spend and is dropped whole.
    ASSERT_EQ(big["pattern"].size(), ContentLimits::kMaxRecordValues - 3);
    EXPECT_EQ(big["pattern"][0].asInt(), 0);
    EXPECT_FALSE(big.isMember("z_extra"));
    EXPECT_EQ(catalogue["small"]["name"].asString(), "Small");
}

}  // namespace
