/*
 * Pins what JsonText reads and writes: a nesting limit shared by both directions, exactly one
 * value per text, and optional rules against comments and duplicate keys. Refusals come back as an
 * empty optional and not as an exception. The helpers build input of an exact depth, so that the
 * tests can stand right at the limit and one past it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonText.h"

namespace {

using eng::JsonText;

// A depth of 2 gives [[]].
std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A depth of 2 gives {"a":{"a":1}}. The number in the middle adds no level, so the depth is the
// count of braces.
std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    for (int i = 0; i < depth; ++i) text += "}";
    return text;
}

// Wraps the number 1 from the inside outwards: a depth of 0 gives 1, a depth of 2 gives [[1]].
Json::Value nestedValue(int depth) {
    Json::Value value(1);
    for (int i = 0; i < depth; ++i) {
        Json::Value outer(Json::arrayValue);
        outer.append(value);
        value = outer;
    }
    return value;
}

TEST(JsonTextTest, NestingUpToTheLimitReadsAndDeeperIsRefusedWithoutThrowing) {
    struct Case {
        const char* label;
        std::string text;
        bool parses;
    };
    const int limit = JsonText::kMaxDepth;
    // Both container kinds are tried at the limit and one past it. The largest text has 524288
    // opening and as many closing brackets, 1048576 characters in all.
    const Case cases[] = {
        {"arrays at the limit", nestedArrays(limit), true},
        {"arrays one past", nestedArrays(limit + 1), false},
        {"objects at the limit", nestedObjects(limit), true},
        {"objects one past", nestedObjects(limit + 1), false},
        // Past jsoncpp's own limit, where its reader throws.
        {"arrays past the library's limit", nestedArrays(1001), false},
        {"a 2 KB run of brackets, unclosed", std::string(2048, '['), false},
        {"a megabyte of brackets", nestedArrays(1 << 19), false},
    };
    for (const Case& c : cases) {
        std::optional<Json::Value> value;
        // `value` is declared outside the macro so that the result can be checked after the call
        // is known not to throw.
        EXPECT_NO_THROW(value = JsonText::parse(c.text)) << c.label;
        EXPECT_EQ(value.has_value(), c.parses) << c.label;
    }
}

TEST(JsonTextTest, ExactlyOneValueParsesAndGarbageDoesNot) {
    struct Case {
        const char* label;
        std::string text;
        bool parses;
    };
    // These run under the default rules, which let comments through. The last text is given its
    // length, 8, because the seven characters of the object are followed by a NUL at which a plain
    // literal would end.
    const Case cases[] = {
        {"object with blanks", " {\"a\": [1, 2.5, \"x\", null, true]}\n", true},
        {"number at the top", "42", true},
        {"string at the top", "\"s\"", true},
        {"comments", "// why\n{\"a\": /* one */ 1} // end", true},
        {"empty", "", false},
        {"blanks only", " \n\t", false},
        {"trailing text", "{}x", false},
        {"two values", "1 2", false},
        {"trailing comma in an object", "{\"a\":1,}", false},
        {"trailing comma in an array", "[1,]", false},
        {"byte-order mark", "\xEF\xBB\xBF{}", false},
        {"single quotes", "{'a':1}", false},
        {"special float", "[NaN]", false},
        {"missing colon", "{\"a\" 1}", false},
        {"unclosed string", "[\"abc]", false},
        {"one bracket too many", "[1]]", false},
        {"a nul byte inside", std::string("{\"a\":1}\0", 8), false},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText::parse(c.text).has_value(), c.parses) << c.label;
}

TEST(JsonTextTest, RulesTurnCommentsAndDuplicateKeysAway) {
    const JsonText::Rules strict{.allowComments = false, .rejectDuplicateKeys = true};
    // Wherever a comment stands: jsoncpp lets a line comment that a CR ends
    // through inside an object even when told to allow none.
    for (const char* text :
         {"{} // end", "{ //\r }", "{\"a\": /* one */ 1}", "[1, /* two */ 2]", "/* lead */ {}"}) {
        EXPECT_FALSE(JsonText::parse(text, strict)) << text;
        // The same text passes under the default rules, which shows that the comment alone is what
        // the strict rules refuse.
        EXPECT_TRUE(JsonText::parse(text)) << text;
    }
    // Comment marks inside a string are plain text, so a search for them has to know where strings
    // begin and end.
    EXPECT_TRUE(JsonText::parse("{\"a\":\"/* not a comment */ // nor this\"}", strict));
    EXPECT_FALSE(JsonText::parse("{\"a\":1,\"a\":2}", strict));
    EXPECT_TRUE(JsonText::parse("{\"a\":1,\"b\":2}", strict));
    EXPECT_TRUE(JsonText::parse("{\"a\":1,\"a\":2}"));
}

TEST(JsonTextTest, WritesCompactTextThatReadsBack) {
    Json::Value value(Json::objectValue);
    value["b"] = Json::Value(Json::arrayValue);
    value["b"].append(true);
    value["b"].append(Json::Value());
    value["a"] = 1;
    // Keys come out in sorted order, not in the order they were set: "b" was assigned first but
    // "a" is written first.
    EXPECT_EQ(JsonText::write(value), std::optional<std::string>(R"({"a":1,"b":[true,null]})"));
}

TEST(JsonTextTest, NothingTooDeepToReadBackIsWritten) {
    const Json::Value atLimit = nestedValue(JsonText::kMaxDepth);
    const std::optional<std::string> text = JsonText::write(atLimit);
    ASSERT_TRUE(text);
    // A value at the very limit survives the round trip unchanged, so write never refuses what
    // parse would accept at that depth.
    EXPECT_EQ(JsonText::parse(*text), std::optional<Json::Value>(atLimit));

    EXPECT_FALSE(JsonText::write(nestedValue(JsonText::kMaxDepth + 1)));
    // A number has no depth of its own, while an array counts as one level even when it is empty.
    EXPECT_FALSE(JsonText::nestsDeeperThan(Json::Value(3), 0));
    EXPECT_TRUE(JsonText::nestsDeeperThan(Json::Value(Json::arrayValue), 0));
}

}  // namespace
