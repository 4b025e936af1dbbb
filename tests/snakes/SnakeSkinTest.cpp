/*
 * Checks how skin records are read from JSON when values are missing, of the wrong type or far out
 * of range: each must give a usable result.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "snakes/SnakeSkin.h"

namespace {

Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(reader.parse(text, value, false)) << text;
    return value;
}

TEST(SnakeSkinTest, DistanceIsHeldToASaneSpacing) {
    struct Case {
        const char* record;
        float expected;
    };
    // Positive numbers are held between 0.5 and 2.0, but zero, text and a missing entry give 1.0.
    for (const Case& c : {Case{R"({"distance": 0.95})", 0.95f}, Case{R"({"distance": 1e-9})", 0.5f},
                          Case{R"({"distance": 1e300})", 2.0f}, Case{R"({"distance": 0})", 1.0f},
                          Case{R"({"distance": "far"})", 1.0f}, Case{R"({})", 1.0f}}) {
        EXPECT_FLOAT_EQ(SnakeSkin::distance(parse(c.record)), c.expected) << c.record;
    }
}

TEST(SnakeSkinTest, AComponentBeyondSixtyFourBitsReadsWithoutThrowing) {
    const Json::Value entry = parse(R"({"color": [1e30, -1e30, 300]})");
    eng::RGB8 color;
    ASSERT_NO_THROW(color = SnakeSkin::colorFromArray(entry["color"]));
    // Held at the int limits, then taken modulo 256 as every component is.
    EXPECT_EQ(color, eng::RGB8(255, 0, 44));
}

}  // namespace
