/*
 * Checks the JSON text made from engine values: numbers in their shortest form, strings escaped
 * and repaired to valid UTF-8, members sorted by the bytes of their keys, and nesting cut off
 * where the parser would refuse it. Most tests are tables of a value and its exact text, so any
 * change of format shows up here. The depth test instead parses the output again and walks down to
 * the cut.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/automation/JsonWriter.h"
#include "engine/core/JsonText.h"

namespace {

using eng::JsonWriter;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

// JSON has no NaN or infinity, so both become null, and negative zero loses its sign. A float is
// shortened as a float: 0.1f gives 0.1, not the longer digits of its double value. Integer keys
// become strings and sort as such, so "10" comes before "9".
TEST(JsonWriterTest, WritesEveryKindCompactly) {
    struct Case {
        const char* label;
        Value value;
        std::string json;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"none", Value(), "null"},
        {"byte", Value(static_cast<unsigned char>(200)), "200"},
        {"int", Value(-42), "-42"},
        {"float shortest", Value(0.1f), "0.1"},
        {"float whole", Value(3.0f), "3"},
        {"double shortest", Value(0.1), "0.1"},
        {"double large", Value(1e21), "1e+21"},
        {"negative zero", Value(-0.0f), "0"},
        {"nan", Value(nan), "null"},
        {"infinity", Value(std::numeric_limits<double>::infinity()), "null"},
        {"bool", Value(true), "true"},
        {"vector", Value(ValueVector{Value(1), Value("a"), Value(false)}), R"([1,"a",false])"},
        {"empty map", Value(ValueMap{}), "{}"},
        {"int-keyed map", Value(eng::ValueMapIntKey{{10, Value(1)}, {9, Value(2)}}), R"({"10":1,"9":2})"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::write(c.value), c.json) << c.label;
}

// Whole numbers up to 2^53 are written without an exponent, since doubles hold every integer up to
// there. Past it the shortest form is used, so 1e17 becomes 1e+17.
TEST(JsonWriterTest, WholeNumbersAreWrittenAsDigitsUpToTheLastExactDouble) {
    struct Case {
        const char* label;
        Value value;
        std::string json;
    };
    const Case cases[] = {
        {"frame count", Value(200000.0), "200000"},
        {"float", Value(3e7f), "30000000"},
        {"negative", Value(-1e6), "-1000000"},
        {"ten digits of float", Value(1e10f), "10000000000"},
        {"2^53", Value(9007199254740992.0), "9007199254740992"},
        {"past 2^53", Value(1e17), "1e+17"},
        {"fraction", Value(250000.5), "250000.5"},
        {"small fraction", Value(1.5e-7), "1.5e-07"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::write(c.value), c.json) << c.label;
}

TEST(JsonWriterTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    struct Case {
        const char* label;
        std::string text;
        std::string quoted;
    };
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    // A sequence that starts well but is cut short gives one replacement for all its bytes, so E2
    // 82 becomes one. Bytes that cannot belong together are replaced one by one, so the surrogate
    // ED A0 80 becomes three. The byte after a broken lead is still read on its own, so a quote
    // there is escaped and cannot end the string. The "b" is a literal of its own because \x80b
    // would read as one longer escape.
    const Case cases[] = {
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"U+FFFD itself", r, "\"" + r + "\""},
        {"lone continuation",
         "a\x80"
         "b",
         "\"a" + r + "b\""},
        {"bytes never in UTF-8", "Bob\xff\xfe", "\"Bob" + r + r + "\""},
        {"overlong slash", "\xc0\xaf", "\"" + r + r + "\""},
        {"cut short at the end", "x\xe2\x82", "\"x" + r + "\""},
        {"cut short before ASCII", "\xf0\x9f\x98!", "\"" + r + "!\""},
        {"surrogate", "\xed\xa0\x80", "\"" + r + r + r + "\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"" + r + r + r + r + "\""},
        {"a quote after a broken lead", "\xc3\"", "\"" + r + "\\\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::quote(c.text), c.quoted) << c.label;
    // Keys are texts too.
    EXPECT_EQ(JsonWriter::write(Value(ValueMap{{"k\xff", Value(1)}})), "{\"k" + r + "\":1}");
}

TEST(JsonWriterTest, ContainersTooDeepToReadBackBecomeNull) {
    Value value(1);
    // Nests ten arrays more than the parser accepts, with the number 1 at the centre.
    for (int i = 0; i < eng::JsonText::kMaxDepth + 10; ++i) value = Value(ValueVector{value});
    const std::string json = JsonWriter::write(value);
    const auto parsed = eng::JsonText::parse(json);
    ASSERT_TRUE(parsed);
    const Json::Value* inner = &*parsed;
    // With a limit of 3 the text would be [[[null]]]: two steps down from the outermost array
    // reach the third, which holds the null.
    for (int i = 0; i < eng::JsonText::kMaxDepth - 1; ++i) inner = &(*inner)[0];
    Json::Value holdingNull(Json::arrayValue);
    holdingNull.append(Json::Value());
    EXPECT_EQ(*inner, holdingNull) << "the deepest array kept holds null";
}

// Bytes compare as unsigned; as signed chars, 0xC3 would be negative and sort before the letters.
TEST(JsonWriterTest, MembersComeInByteOrderAtEveryDepth) {
    ValueMap inner{{"z", Value(1)}, {"A", Value(2)}};
    // "\xc3\xa9" (é) is above every ASCII byte; "B" sorts before "a".
    ValueMap outer{{"a", Value(1)}, {"\xc3\xa9", Value(2)}, {"B", Value(inner)}, {"aa", Value(3)}};
    EXPECT_EQ(JsonWriter::write(Value(outer)), "{\"B\":{\"A\":2,\"z\":1},\"a\":1,\"aa\":3,\"\xc3\xa9\":2}");
}

TEST(JsonWriterTest, QuotesEscapeOnlyWhatJsonRequires) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // The slash and the é pass unchanged. The text with a NUL gives its length of 9, as it would
    // otherwise end at that byte.
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nfeed\ttab\r", R"("line\nfeed\ttab\r")"},
        {std::string("nul\0bell\a", 9), R"("nul\u0000bell\u0007")"},
        {"caf\xc3\xa9 / ok", "\"caf\xc3\xa9 / ok\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::quote(c.text), c.quoted);
}

}  // namespace
