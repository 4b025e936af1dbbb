#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/automation/JsonWriter.h"

namespace {

using eng::JsonWriter;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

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
