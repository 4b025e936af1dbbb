#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {
class HttpRequest;
class Node;
}  // namespace eng

/// Static helpers shared by the game's objects: plane geometry, angles,
/// randomness from the system source, easing curves, string trimming and
/// splitting, and number formatting that follows the device language.
class Utils {
public:
    /// Accepted by `getDisplayStringForNumber` for callers that name a rounding; it has no effect.
    enum class RoundMode { Round = 0, Floor = 1, Ceil = 2 };
    /// 0: the plain number; 1: scaled down by thousands with a unit after it.
    enum class DisplayMode { Plain = 0, Units = 1 };
    /// 0: "K", "M", ...; 1: "thousands", "millions", ...
    enum class UnitsMode { Symbols = 0, Words = 1 };

    Utils() = delete;

    // Geometry and angles.
    static float distanceBetweenPointandPoint(const eng::Point2& a, const eng::Point2& b);
    static float distancexBetweenPointandPoint(const eng::Point2& a, const eng::Point2& b);
    static float distanceyBetweenPointandPoint(const eng::Point2& a, const eng::Point2& b);
    static float convertToDegrees(float radians);
    static float convertToRadians(float degrees);
    /// Bearing from a to b, clockwise from the positive y axis, in (0, 2*pi]
    /// (or (0, 360] in degrees).
    static float collisionAngleBetweenPointAandPointBinDegrees(const eng::Point2& a, const eng::Point2& b,
                                                               bool inDegrees);
    /// Signed smallest rotation from `from` to `to`, in radians, in (-pi, pi].
    static float shortestAngleDistance(float from, float to);

    // Randomness from the system source (never the shared generator, so these
    // draws do not shift the game logic's sequence).
    /// Uniform in [a, b); a when a equals b.
    static float getRandInRange(float a, float b);
    /// Uniform on [a, b], bounds included; b when a equals b. Callers pass a <= b.
    static int getRandInRange(int a, int b);
    static double getGaussianProbability(double mean, double sigma, double x);

    // Sine easing: t elapsed, b start, c total change, d duration.
    static float sineEaseIn(float t, float b, float c, float d);
    static float sineEaseOut(float t, float b, float c, float d);
    static float sineEaseInOut(float t, float b, float c, float d);

    // Strings.
    static std::string& trim_right_inplace(std::string& s, const std::string& set);
    static std::string& trim_left_inplace(std::string& s, const std::string& set);
    static std::string& trim_inplace(std::string& s, const std::string& set);
    /// Pieces between delimiters; empty pieces are dropped.
    static std::vector<std::string> explode(const std::string& s, const char& delimiter);

    // Numbers, following the device language.
    static std::string getLocalizedDecimalsSeparator();
    static std::string getLocalizedThousandsSeparator();
    static std::string getLocalizedAndFormattedNumber(long long n);
    /// Grouped integer part and `decimals` fraction digits, cut rather than
    /// rounded. Meant for non-negative values.
    static std::string getLocalizedAndFormattedNumber(double value, int decimals);
    static std::string getDisplayStringForNumber(double value, int decimals, int minExponent,
                                                 RoundMode roundMode, DisplayMode displayMode,
                                                 UnitsMode unitsMode);

    /// A POST request (count 1, owned by the caller, who sends it) with `body`
    /// up to its first NUL as data.
    static eng::HttpRequest* newPostRequest(const std::string& url, const std::string& body);
    /// Debug outline: a half-transparent sprite over `node`'s box, added to its parent.
    static void drawBoundingBox(eng::Node* node);

    static void initDeltaTime();
    static void printDeltaTime(const std::string& tag, const std::string& text, int level);

    static const std::vector<std::string>& unitSymbols();
    static const std::vector<std::string>& unitWords();
};
