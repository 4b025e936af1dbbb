/*
 * Checks the helper functions one group at a time: localized numbers, geometry, random draws,
 * easing, string splitting and trimming, request building and the debug outline. Most tests walk a
 * table of inputs and expected results. Two pieces of global state matter: the language override,
 * which a scope object sets and clears, and the random sources, which are seeded so that draws
 * repeat.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Device.h"
#include "engine/core/HttpRequest.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/SystemRandom.h"
#include "engine/scene/Sprite.h"
#include "framework/Utils.h"

namespace {

using DisplayMode = Utils::DisplayMode;
using RoundMode = Utils::RoundMode;
using UnitsMode = Utils::UnitsMode;

// Overrides the device language for the lifetime of the object. The destructor clears the override
// even when an ASSERT leaves the test early, so a language cannot leak into the next case. Scopes
// do not nest: the inner one clears the override instead of restoring the outer one.
class LanguageScope {
public:
    explicit LanguageScope(const std::string& code) { eng::Device::setLanguageCodeOverride(code); }
    ~LanguageScope() { eng::Device::setLanguageCodeOverride(""); }
};

// The table falls into three groups: point and comma, comma and space, comma and point. The
// unknown code "xx" gets the same pair as English.
TEST(UtilsSeparators, FollowTheLanguage) {
    const struct {
        const char* language;
        const char* decimals;
        const char* thousands;
    } cases[] = {
        {"en", ".", ","}, {"zh", ".", ","}, {"ko", ".", ","}, {"ja", ".", ","}, {"fr", ",", " "},
        {"ru", ",", " "}, {"hu", ",", " "}, {"nb", ",", " "}, {"pl", ",", " "}, {"uk", ",", " "},
        {"it", ",", "."}, {"de", ",", "."}, {"es", ",", "."}, {"nl", ",", "."}, {"pt", ",", "."},
        {"tr", ",", "."}, {"sv", ".", ","}, {"xx", ".", ","},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts with the previous override cleared.
        LanguageScope language(c.language);
        EXPECT_EQ(Utils::getLocalizedDecimalsSeparator(), c.decimals) << c.language;
        EXPECT_EQ(Utils::getLocalizedThousandsSeparator(), c.thousands) << c.language;
    }
}

// The edges matter most here: 999 has no separator and 1000 has one, -100 must not become "-,100",
// and LLONG_MIN has no positive counterpart in long long, so its sign cannot be dropped by simple
// negation.
TEST(UtilsNumbers, IntegersAreGrouped) {
    const struct {
        const char* language;
        long long number;
        const char* text;
    } cases[] = {
        {"en", -1234, "-1,234"},
        {"en", 999, "999"},
        {"en", 1000, "1,000"},
        {"en", 0, "0"},
        {"en", -100, "-100"},
        {"fr", 1234567, "1 234 567"},
        {"de", 1234567890, "1.234.567.890"},
        {"en", LLONG_MAX, "9,223,372,036,854,775,807"},
        {"en", LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.language);
        EXPECT_EQ(Utils::getLocalizedAndFormattedNumber(c.number), c.text) << c.number;
    }
}

// Digits past the requested count are dropped, so 2.999 with two decimals gives 2.99, not 3.00.
// Six decimals still work, while 7 and -1 both give the whole part alone.
TEST(UtilsNumbers, DecimalsAreCutNotRounded) {
    const struct {
        const char* language;
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {"de", 3.14159, 2, "3,14"},
        {"de", 3.14159, 0, "3"},
        {"de", 3.14159, 7, "3"},
        {"en", 3.14159, 6, "3.141590"},
        {"en", 2.999, 2, "2.99"},
        {"en", 1234.5, 1, "1,234.5"},
        {"fr", 1234567.25, 2, "1 234 567,25"},
        {"en", 0.0, 3, "0.000"},
        {"en", 7.0, -1, "7"},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.language);
        EXPECT_EQ(Utils::getLocalizedAndFormattedNumber(c.value, c.decimals), c.text)
            << c.value << " " << c.decimals;
    }
}

// The modes are plain integers here so that the table can also pass values that select nothing:
// display mode 2 gives an empty string, and units mode 5 gives the number and its space but no
// unit. The minimum exponent decides when shortening starts: 1234567 has exponent 6, so 3 shortens
// it to 1.23 M and 7 leaves it in full.
TEST(UtilsNumbers, DisplayStrings) {
    const struct {
        const char* language;
        double value;
        int decimals;
        int minExponent;
        int displayMode;
        int unitsMode;
        const char* text;
    } cases[] = {
        {"en", 1234567, 2, 3, 1, 0, "1.23 M"},
        {"en", 1234567, 2, 3, 1, 1, "1.23 millions"},
        {"en", 1234567, 2, 7, 1, 0, "1,234,567.00"},
        {"en", 1234567, 2, 3, 0, 0, "1,234,567.00"},
        {"de", 1234567, 1, 3, 1, 0, "1,2 M"},
        {"en", 999, 0, 3, 1, 0, "999"},
        {"en", 1000, 0, 3, 1, 1, "1 thousands"},
        {"en", 1234567, 2, 3, 1, 5, "1.23 "},
        {"en", 1234567, 2, 3, 2, 0, ""},
        {"en", 5e17, 0, 3, 1, 0, "500 P"},
        {"en", 2e18, 0, 3, 1, 1, "2 quintillions"},
        // Beyond the last unit the value stays a multiple of it.
        {"en", 3e21, 0, 3, 1, 0, "3,000 E"},
        {"en", 3e21, 0, 3, 1, 1, "3,000 quintillions"},
    };
    for (const auto& c : cases) {
        LanguageScope language(c.language);
        EXPECT_EQ(Utils::getDisplayStringForNumber(c.value, c.decimals, c.minExponent, RoundMode::Round,
                                                   static_cast<DisplayMode>(c.displayMode),
                                                   static_cast<UnitsMode>(c.unitsMode)),
                  c.text)
            << c.value << " mode " << c.displayMode << "/" << c.unitsMode;
    }
}

// Dividing infinity by 1000 leaves infinity, so a search for the unit has to stop at the end of
// the unit list and not when the value gets small. Only the suffix is checked, because the text
// for the number itself is not pinned.
TEST(UtilsNumbers, InfiniteValueStopsAtTheLastUnit) {
    LanguageScope language("en");
    const std::string text = Utils::getDisplayStringForNumber(INFINITY, 0, 3, RoundMode::Round,
                                                              DisplayMode::Units, UnitsMode::Symbols);
    // Guards the next line: with fewer than two characters, size() - 2 would wrap round and substr
    // would throw.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), " E");
}

// 1999 is 1.999 thousands. Rounding or rounding up to one decimal would give 2.0, so 1.9 in all
// three modes shows that the digits are cut.
TEST(UtilsNumbers, RoundModeHasNoEffect) {
    LanguageScope language("en");
    for (RoundMode mode : {RoundMode::Round, RoundMode::Floor, RoundMode::Ceil}) {
        EXPECT_EQ(Utils::getDisplayStringForNumber(1999, 1, 3, mode, DisplayMode::Units, UnitsMode::Symbols),
                  "1.9 K");
    }
}

TEST(UtilsGeometry, DistancesAndAngles) {
    const eng::Point2 a{1, 2};
    const eng::Point2 b{4, 6};
    // The points differ by 3 and 4, which makes the distance exactly 5.
    EXPECT_FLOAT_EQ(Utils::distanceBetweenPointandPoint(a, b), 5.0f);
    EXPECT_FLOAT_EQ(Utils::distancexBetweenPointandPoint(a, b), 3.0f);
    // The single-axis distances are signed, second point minus first. With the points swapped this
    // is 2 - 6 = -4.
    EXPECT_FLOAT_EQ(Utils::distanceyBetweenPointandPoint(b, a), -4.0f);
    EXPECT_FLOAT_EQ(Utils::convertToDegrees(static_cast<float>(M_PI)), 180.0f);
    EXPECT_FLOAT_EQ(Utils::convertToRadians(90.0f), static_cast<float>(M_PI / 2));
}

// Straight above is reported as 360 degrees and not as 0, so a caller that tests for zero would
// miss it.
TEST(UtilsGeometry, BearingIsClockwiseFromTheYAxis) {
    const eng::Point2 origin{10, 10};
    const struct {
        eng::Point2 b;
        float degrees;
    } cases[] = {
        {{10, 20}, 360.0f},  // straight above
        {{20, 10}, 90.0f},   // to the right
        {{10, 0}, 180.0f},   // below
        {{0, 10}, 270.0f},   // to the left
        {{20, 20}, 45.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Utils::collisionAngleBetweenPointAandPointBinDegrees(origin, c.b, true), c.degrees, 1e-3f)
            << c.b.x << "," << c.b.y;
        // The last argument picks the unit: false gives the same bearing in radians, so 90 degrees
        // becomes about 1.5708.
        EXPECT_NEAR(Utils::collisionAngleBetweenPointAandPointBinDegrees(origin, c.b, false),
                    c.degrees * static_cast<float>(M_PI) / 180.0f, 1e-5f);
    }
}

// The result is signed and runs from the first angle to the second. From 0.1 to 6.2 the plain
// difference is 6.1, more than half a turn, so a full turn is taken off: 6.1 - 6.2832 is about
// -0.1832. Swapping the angles flips the sign.
TEST(UtilsGeometry, ShortestAngleDistanceGoesTheShortWayRound) {
    EXPECT_NEAR(Utils::shortestAngleDistance(0.1f, 6.2f), -0.1831853f, 1e-5f);
    EXPECT_NEAR(Utils::shortestAngleDistance(6.2f, 0.1f), 0.1831853f, 1e-5f);
    EXPECT_NEAR(Utils::shortestAngleDistance(1.0f, 2.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Utils::shortestAngleDistance(0.0f, 0.0f), 0.0f, 1e-6f);
}

// A needless draw would shift every later value of a seeded sequence, so equal bounds must leave
// the generator untouched.
TEST(UtilsRandom, EqualBoundsReturnWithoutDrawing) {
    eng::seedRandomSources(11);
    // Records the first value drawn after seeding with 11. After reseeding and the two calls
    // below, the next draw has to be this same value.
    const std::uint32_t expectedNext = [] {
        eng::seedRandomSources(11);
        return eng::SystemRandom::next();
    }();
    eng::seedRandomSources(11);
    EXPECT_EQ(Utils::getRandInRange(5, 5), 5);
    EXPECT_EQ(Utils::getRandInRange(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(eng::SystemRandom::next(), expectedNext) << "a draw was taken";
}

TEST(UtilsRandom, IntegerRangeIncludesBothBounds) {
    eng::seedRandomSources(21);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = Utils::getRandInRange(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        seen.insert(value);
    }
    // The five values are -2 to 2. With 2000 draws, missing one of them by chance is practically
    // impossible, so a smaller set means that a bound is excluded.
    EXPECT_EQ(seen.size(), 5u);
    // The full range holds 2^32 values, one more than a 32-bit unsigned count can express.
    const int wide = Utils::getRandInRange(INT_MIN, INT_MAX);
    EXPECT_GE(wide, INT_MIN);
}

TEST(UtilsRandom, FloatRangeIsHalfOpen) {
    eng::seedRandomSources(31);
    // Both start outside the range on the far side, so the first draw replaces them both.
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 5000; ++i) {
        const float value = Utils::getRandInRange(-1.0f, 3.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LT(value, 3.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // With 5000 draws over a width of 4, the extremes should come within 0.1 of each end. This
    // catches a generator that covers only part of the range.
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 2.9f);
}

TEST(UtilsRandom, GaussianDensity) {
    EXPECT_NEAR(Utils::getGaussianProbability(0.0, 1.0, 0.0), 0.3989422804, 1e-9);
    // The second argument is the standard deviation, not the variance. One deviation from the mean
    // gives 0.39894 / 2 * exp(-0.5), about 0.12099.
    EXPECT_NEAR(Utils::getGaussianProbability(5.0, 2.0, 7.0), 0.1209853623, 1e-9);
}

// The arguments are time, start value, change and duration, so each curve runs from 10 to 10 + 4 =
// 14 over 2 units. Halfway, easing in has reached about 11.17, easing out about 12.83, and the
// combined curve exactly the midpoint 12.
TEST(UtilsEasing, SineCurvesHitTheirEnds) {
    const struct {
        float (*ease)(float, float, float, float);
        float middle;
    } cases[] = {
        {&Utils::sineEaseIn, 10.0f + 4.0f * (1.0f - std::cos(static_cast<float>(M_PI) / 4))},
        {&Utils::sineEaseOut, 10.0f + 4.0f * std::sin(static_cast<float>(M_PI) / 4)},
        {&Utils::sineEaseInOut, 12.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.ease(0.0f, 10.0f, 4.0f, 2.0f), 10.0f, 1e-5f);
        EXPECT_NEAR(c.ease(1.0f, 10.0f, 4.0f, 2.0f), c.middle, 1e-5f);
        EXPECT_NEAR(c.ease(2.0f, 10.0f, 4.0f, 2.0f), 14.0f, 1e-5f);
    }
}

TEST(UtilsStrings, Trimming) {
    // The second field is a set of single characters and not a substring: "xxyxx" with "xy" is
    // trimmed away completely, from either side.
    const struct {
        const char* input;
        const char* set;
        const char* right;
        const char* left;
        const char* both;
    } cases[] = {
        {"  ab c  ", " ", "  ab c", "ab c  ", "ab c"},
        {"xxyxx", "xy", "", "", ""},
        {"", " ", "", "", ""},
        {"abc", " ", "abc", "abc", "abc"},
        {"\t a \n", " \t\n", "\t a", "a \n", "a"},
    };
    for (const auto& c : cases) {
        // Each call edits the string it is given, so the three trims need separate copies of the
        // input.
        std::string right = c.input, left = c.input, both = c.input;
        EXPECT_EQ(Utils::trim_right_inplace(right, c.set), c.right) << c.input;
        EXPECT_EQ(Utils::trim_left_inplace(left, c.set), c.left) << c.input;
        EXPECT_EQ(Utils::trim_inplace(both, c.set), c.both) << c.input;
        EXPECT_EQ(both, c.both) << "trimmed in place";
    }
}

// Leading, trailing and doubled separators add nothing to the result, and a string made only of
// separators gives an empty list. A piece's index therefore does not tell its field position in
// the input.
TEST(UtilsStrings, ExplodeDropsEmptyPieces) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(Utils::explode("a,,b,", ','), (Pieces{"a", "b"}));
    EXPECT_EQ(Utils::explode(",,", ','), Pieces{});
    EXPECT_EQ(Utils::explode("one", ','), Pieces{"one"});
    EXPECT_EQ(Utils::explode(" x y ", ' '), (Pieces{"x", "y"}));
}

TEST(UtilsRequests, PostRequestCarriesTheBodyUpToItsFirstNul) {
    // The explicit length of 10 keeps the NUL and the text after it in the string; built from the
    // literal alone it would already end at "a=1". The body check below thus shows that the helper
    // does the cutting.
    eng::HttpRequest* request =
        Utils::newPostRequest("https://example.org/p", std::string("a=1\0hidden", 10));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getRequestType(), eng::HttpRequest::Type::Post);
    EXPECT_EQ(request->getUrl(), "https://example.org/p");
    EXPECT_EQ(std::string(request->getRequestData().begin(), request->getRequestData().end()), "a=1");
    EXPECT_TRUE(request->getTag().empty());
    EXPECT_TRUE(request->getHeaders().empty());
    // The helper returns a request that the caller owns, so it has to be released here.
    request->release();
}

}  // namespace

namespace {

TEST(UtilsDebug, BoundingBoxCoversTheNodeInItsParent) {
    eng::RefPtr<eng::Node> parent = eng::Node::create();
    eng::Node* node = eng::Node::create();
    node->setContentSize({10.0f, 20.0f});
    node->setPosition(5.0f, 6.0f);
    node->setAnchorPoint({0.5f, 0.25f});
    parent->addChild(node);

    // The outline is added to the node's parent as a sibling, which is why it shares the node's
    // position and anchor and why the parent then has two children. Its rectangle takes the node's
    // content size, and the largest z order puts it above the other children.
    Utils::drawBoundingBox(node);
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    auto* outline = dynamic_cast<eng::Sprite*>(parent->getChildren().at(1));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(outline->getOpacity(), 128);
    EXPECT_EQ(outline->getPosition(), eng::Point2(5.0f, 6.0f));
    EXPECT_EQ(outline->getAnchorPoint(), eng::Point2(0.5f, 0.25f));
    EXPECT_EQ(outline->getTextureRect(), eng::Rect(0.0f, 0.0f, 10.0f, 20.0f));

    // With no parent there is nowhere to put an outline, so this call and the one with null must
    // simply return.
    eng::RefPtr<eng::Node> orphan = eng::Node::create();
    Utils::drawBoundingBox(orphan);
    Utils::drawBoundingBox(nullptr);
    eng::AutoreleasePool::instance().drain();
}

}  // namespace
