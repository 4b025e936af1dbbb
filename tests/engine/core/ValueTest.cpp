/*
 * Checks how eng::Value converts, copies, moves and compares. A table of rows feeds one
 * parameterised test, which reads a value through the scalar getters and compares the results with
 * the row. The tests after the table cover deep copies, assignment from a value's own content,
 * equality by kind, and container access, which leaves a const value alone but converts a mutable
 * one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

#include "engine/core/Value.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueMapIntKey;
using eng::ValueVector;

namespace {

// One row of the table: a value and what the scalar getters must return for it. asFloat() has no
// column, as its result is derived from asDouble.
struct ConversionCase {
    // Also becomes the end of the test's name, so gtest needs it to be unique and made of letters,
    // digits and underscores.
    const char* label;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
    unsigned char asByte;

    // gtest finds this by argument-dependent lookup and prints the label in its messages instead
    // of the raw bytes of the struct.
    friend void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.label; }
};

class ValueConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ValueConversionTest, ReadsAsEveryScalarKind) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(c.value.asInt(), c.asInt);
    // NaN compares unequal even to itself, so it needs a check of its own.
    if (std::isnan(c.asDouble)) {
        EXPECT_TRUE(std::isnan(c.value.asDouble()));
        EXPECT_TRUE(std::isnan(c.value.asFloat()));
    } else {
        // EXPECT_DOUBLE_EQ accepts neighbouring values, and the largest finite double is a
        // neighbour of infinity, so infinity is compared exactly.
        if (std::isinf(c.asDouble)) {
            EXPECT_EQ(c.value.asDouble(), c.asDouble);
        } else {
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        }
        EXPECT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
    }
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
    EXPECT_EQ(c.value.asByte(), c.asByte);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Numbers are cut toward zero and clamped to the target's range: -2.75 gives -2, 1e10 gives
// INT_MAX, and as bytes 300 gives 255 and -3 gives 0. Text is read up to where its number ends, so
// " +42abc" is 42. As a bool, text is false when it is empty, "0" or "False"; "abc" is true
// although its number is 0. NaN is 0 as an integer, yet true.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueConversionTest,
    ::testing::Values(
        ConversionCase{"none", Value(), 0, 0.0, false, "", 0},
        ConversionCase{"byte", Value(static_cast<unsigned char>(7)), 7, 7.0, true, "7", 7},
        ConversionCase{"int", Value(12), 12, 12.0, true, "12", 12},
        ConversionCase{"negativeIntClampsAsByte", Value(-3), -3, -3.0, true, "-3", 0},
        ConversionCase{"bigIntClampsAsByte", Value(300), 300, 300.0, true, "300", 255},
        ConversionCase{"intMin", Value(INT_MIN), INT_MIN, INT_MIN, true, "-2147483648", 0},
        ConversionCase{"floatHalf", Value(0.5f), 0, 0.5, true, "0.5", 0},
        ConversionCase{"floatTenthHasNoTrailingDigits", Value(0.1f), 0, static_cast<double>(0.1f), true,
                       "0.1", 0},
        ConversionCase{"double", Value(2.75), 2, 2.75, true, "2.75", 2},
        ConversionCase{"negativeDoubleTruncatesTowardZero", Value(-2.75), -2, -2.75, true, "-2.75", 0},
        ConversionCase{"wholeDouble", Value(3.0), 3, 3.0, true, "3", 3},
        ConversionCase{"hugeDoubleClampsAsInt", Value(1e10), INT_MAX, 1e10, true, "10000000000", 255},
        ConversionCase{"nanReadsAsZero", Value(std::nan("")), 0, std::nan(""), true, "nan", 0},
        ConversionCase{"true", Value(true), 1, 1.0, true, "true", 1},
        ConversionCase{"false", Value(false), 0, 0.0, false, "false", 0},
        ConversionCase{"digits", Value("12"), 12, 12.0, true, "12", 12},
        ConversionCase{"negativeDigits", Value("-7"), -7, -7.0, true, "-7", 0},
        ConversionCase{"blanksAndPlus", Value(" +42abc"), 42, 42.0, true, " +42abc", 42},
        ConversionCase{"decimalText", Value("3.9"), 3, 3.9, true, "3.9", 3},
        ConversionCase{"word", Value("abc"), 0, 0.0, true, "abc", 0},
        ConversionCase{"zeroText", Value("0"), 0, 0.0, false, "0", 0},
        ConversionCase{"falseText", Value("False"), 0, 0.0, false, "False", 0},
        ConversionCase{"emptyText", Value(""), 0, 0.0, false, "", 0},
        ConversionCase{"overflowingText", Value("1e400"), INT_MAX, kInf, true, "1e400", 255},
        ConversionCase{"underflowingText", Value("-1e-400"), 0, 0.0, true, "-1e-400", 0},
        ConversionCase{"longOverflowingText", Value(std::string(400, '9')), INT_MAX, kInf, true,
                       std::string(400, '9'), 255},
        ConversionCase{"vector", Value(ValueVector{Value(1)}), 0, 0.0, false, "", 0},
        ConversionCase{"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, "", 0}),
    [](const ::testing::TestParamInfo<ConversionCase>& row) { return std::string(row.param.label); });

TEST(ValueTest, CopiesAreDeep) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    // The change is made two levels down, so a map or a list shared between the two values would
    // show up as size 3 in the original.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3.0));

    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_NE(original, copy);
}

TEST(ValueTest, AssigningAPartOfItselfKeepsThatPart) {
    // The element lives inside the value it is assigned to.
    Value value(ValueVector{Value(ValueMap{{"k", Value("v")}}), Value(2)});
    // The source is destroyed along with the old vector, so the assignment has to secure the
    // element before it lets go of the content.
    value = value.asValueVector()[0];
    EXPECT_EQ(value.getType(), Value::Type::Map);
    EXPECT_EQ(value.asValueMap().at("k").asString(), "v");

    Value nested(ValueVector{Value("inner")});
    // The moving form has the same hazard, as the moved element sits in the vector being replaced.
    nested = std::move(nested.asValueVector()[0]);
    EXPECT_EQ(nested.asString(), "inner");
}

// A moved-from Value has a defined state, unlike a moved-from standard string, whose content is
// unspecified.
TEST(ValueTest, MovedFromValueIsNone) {
    Value source("text");
    Value target = std::move(source);
    EXPECT_TRUE(source.isNull());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(target.asString(), "text");
}

// The kind counts before the content: 1 and 1.0 differ although both read as 1, and none differs
// from empty text although both read as "".
TEST(ValueTest, EqualityNeedsTheSameKind) {
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1.0f), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value(), Value(""));
    EXPECT_EQ(Value(), Value::Null);
    EXPECT_EQ(Value(ValueMapIntKey{{3, Value("a")}}), Value(ValueMapIntKey{{3, Value("a")}}));
    EXPECT_NE(Value(ValueMapIntKey{{3, Value("a")}}), Value(ValueMapIntKey{{4, Value("a")}}));
}

// The value is const, so the const overloads are chosen. They hand out an empty container and
// leave the value a string.
TEST(ValueTest, ContainerReadsOfOtherKindsAreEmpty) {
    const Value text("abc");
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asIntKeyMap().empty());
    EXPECT_EQ(text.getType(), Value::Type::String);
}

// The conversion discards what was there: the 5 goes when the map is made, and the entry "x" goes
// when the map with integer keys replaces it, which leaves size 1.
TEST(ValueTest, MutableContainerAccessTurnsTheValueIntoThatContainer) {
    Value value(5);
    value.asValueMap()["x"] = Value(1);
    EXPECT_EQ(value.getType(), Value::Type::Map);
    value.asIntKeyMap()[7] = Value("seven");
    EXPECT_EQ(value.getType(), Value::Type::IntKeyMap);
    EXPECT_EQ(value.asIntKeyMap().size(), 1u);
}

// A pointer converts to bool by a built-in conversion, which C++ prefers to the user-defined one
// to std::string. Without handling const char* itself, Value("x") would hold true. A null pointer
// gives empty text.
TEST(ValueTest, LiteralTextIsAStringNotABoolean) {
    EXPECT_EQ(Value("x").getType(), Value::Type::String);
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");
}

}  // namespace
