/*
 * Checks the conversions between JSON text, Json::Value trees and eng::Value trees in both
 * directions. The reading tests pass in well-formed, broken and overly deep text and look at the
 * kind of value that comes out, while the writing tests compare exact text, closing newline
 * included. The round-trip test chains the two directions. The helper is called through static
 * functions and the tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "persistence/ValueMapJsonHelper.h"

namespace {

TEST(ValueMapJsonHelper, ArrayOfNamesBecomesAnEngineVectorInOrder) {
    const eng::Value names = ValueMapJsonHelper::getEngineValueFromJsonString("[\"Ann\", \"Bob\"]");
    ASSERT_EQ(names.getType(), eng::Value::Type::Vector);
    ASSERT_EQ(names.asValueVector().size(), 2u);
    EXPECT_EQ(names.asValueVector()[0], eng::Value("Ann"));
    EXPECT_EQ(names.asValueVector()[1], eng::Value("Bob"));
}

TEST(ValueMapJsonHelper, NullEmptyAndBrokenTextsGiveTheEmptyValue) {
    for (const char* text : {"null", "", "{\"a\":", "nonsense"}) {
        EXPECT_TRUE(ValueMapJsonHelper::getEngineValueFromJsonString(text).isNull()) << text;
    }
    EXPECT_TRUE(ValueMapJsonHelper::getJsonValueFromJsonString("[1,").isNull());
    // A comment ahead of the value is skipped, and the array after it is read normally.
    EXPECT_EQ(ValueMapJsonHelper::getJsonValueFromJsonString("/* c */ [1]")[0].asInt(), 1);
}

TEST(ValueMapJsonHelper, DeeplyNestedOrTrailedTextsGiveNullWithoutThrowing) {
    // The texts are 1001 balanced brackets, 2048 that are never closed, 300 balanced ones inside
    // an object, and a complete object with text after it. The third shows that the depth limit
    // lies well below 1001.
    const std::string cases[] = {
        std::string(1001, '[') + std::string(1001, ']'),
        std::string(2048, '['),
        "{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}",
        "{\"a\":1} trailing",
    };
    for (const std::string& text : cases) {
        EXPECT_TRUE(ValueMapJsonHelper::getJsonValueFromJsonString(text).isNull()) << text.substr(0, 20);
        EXPECT_TRUE(ValueMapJsonHelper::getEngineValueFromJsonString(text).isNull()) << text.substr(0, 20);
    }
}

TEST(ValueMapJsonHelper, ValuesTooDeepToReadBackAreNotWritten) {
    // Starting from one empty array, each pass wraps the previous value in a new one, so the loop
    // ends with 301 nested arrays. The empty string below means that the writer refused, which no
    // written value can be confused with, since even an empty array gives "[]\n".
    Json::Value value(Json::arrayValue);
    for (int i = 0; i < 300; ++i) {
        Json::Value outer(Json::arrayValue);
        outer.append(value);
        value = outer;
    }
    EXPECT_EQ(ValueMapJsonHelper::getJsonStringFromJsonValue(value), "");
    EXPECT_EQ(ValueMapJsonHelper::getJsonStringFromJsonValue(Json::Value(Json::arrayValue)), "[]\n");
}

TEST(ValueMapJsonHelper, EngineScalarsToJson) {
    const struct {
        eng::Value value;
        const char* text;
    } cases[] = {
        {eng::Value(), "null\n"},
        {eng::Value(static_cast<unsigned char>(7)), "true\n"},
        {eng::Value(static_cast<unsigned char>(0)), "false\n"},
        {eng::Value(42), "42\n"},
        {eng::Value(0.5f), "0.5\n"},
        {eng::Value(2.25), "2.25\n"},
        {eng::Value(false), "false\n"},
        {eng::Value("caf\xc3\xa9"), "\"caf\\u00e9\"\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueMapJsonHelper::getJsonStringFromEngineValue(c.value), c.text) << c.text;
    EXPECT_TRUE(ValueMapJsonHelper::getJsonValueFromEngineValue(eng::Value(0.5f)).isDouble());
}

TEST(ValueMapJsonHelper, IntKeyMapWritesDecimalNamesInByteOrder) {
    eng::ValueMapIntKey map;
    map[3] = eng::Value("three");
    map[10] = eng::Value(10);
    // Names are compared as text: '1' sorts before '3', so 10 comes ahead of 3 although it is the
    // larger key.
    EXPECT_EQ(ValueMapJsonHelper::getJsonStringFromEngineValue(eng::Value(map)),
              "{\"10\":10,\"3\":\"three\"}\n");
}

TEST(ValueMapJsonHelper, NestedContainersConvert) {
    eng::ValueMap inner{{"x", eng::Value(1)}};
    eng::ValueMap outer{{"list", eng::Value(eng::ValueVector{eng::Value(true), eng::Value(inner)})},
                        {"b", eng::Value("t")}};
    EXPECT_EQ(ValueMapJsonHelper::getJsonStringFromEngineValue(eng::Value(outer)),
              "{\"b\":\"t\",\"list\":[true,{\"x\":1}]}\n");
}

TEST(ValueMapJsonHelper, JsonObjectRoundTripKeepsKindsOfNumbers) {
    const std::string text =
        "{\"d\":1.5,\"i\":-3,\"n\":null,\"s\":\"x\",\"t\":true,\"u\":4000000000,\"v\":[1,2.0]}";
    const Json::Value json = ValueMapJsonHelper::getJsonValueFromJsonString(text);
    const eng::Value engine = ValueMapJsonHelper::getEngineValueFromJsonValue(json);
    // This refers into `engine`, which must stay alive while the map is read.
    const eng::ValueMap& map = engine.asValueMap();
    EXPECT_EQ(map.at("i").getType(), eng::Value::Type::Integer);
    EXPECT_EQ(map.at("d").getType(), eng::Value::Type::Double);
    EXPECT_EQ(map.at("n").getType(), eng::Value::Type::None);
    EXPECT_EQ(map.at("t").getType(), eng::Value::Type::Boolean);
    // Beyond the engine's 32-bit integer: kept as a number, not wrapped.
    EXPECT_DOUBLE_EQ(map.at("u").asDouble(), 4000000000.0);

    const Json::Value back = ValueMapJsonHelper::getJsonValueFromEngineValue(engine);
    EXPECT_TRUE(back["i"].isInt());
    EXPECT_TRUE(back["d"].isDouble());
    EXPECT_TRUE(back["v"][0].isInt());
    EXPECT_TRUE(back["v"][1].isDouble());
    EXPECT_EQ(back["s"], "x");
    // The null member "n" counts too: dropping it on either leg would shorten this list.
    EXPECT_EQ(back.getMemberNames(), json.getMemberNames());
}

}  // namespace
