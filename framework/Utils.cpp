/*
 * Does the small calculations that game objects share, from angles and easing to text and number
 * display. The number functions build on each other: a value is scaled down by thousands until it
 * falls below a threshold, its whole part is split off and grouped in threes, and separators and a
 * unit are added. The device language is asked for at each separator rather than kept here.
 */
#include "framework/Utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/HttpRequest.h"
#include "engine/core/SystemRandom.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kTwoTo32 = 4294967296.0;
// The length of both unit tables at the end. The scaling loop stops at this count, so it must
// change together with them.
constexpr std::size_t kUnitCount = 6;

int g_deltaTimeCalls = 0;
double g_deltaTimeStamp = 0.0;

enum class SeparatorStyle { PointComma, CommaSpace, CommaPoint };

SeparatorStyle separatorStyle() {
    const std::string language = eng::Device::getLanguageCode();
    // Codes are compared whole. This list writes 1 234,5 and the next one 1.234,5, while a
    // language in neither gets 1,234.5.
    for (const char* code : {"fr", "ru", "hu", "nb", "pl", "uk"}) {
        if (language == code) return SeparatorStyle::CommaSpace;
    }
    for (const char* code : {"it", "de", "es", "nl", "pt", "tr"}) {
        if (language == code) return SeparatorStyle::CommaPoint;
    }
    return SeparatorStyle::PointComma;
}

std::string groupDigits(unsigned long long magnitude, const std::string& separator) {
    std::string digits = std::to_string(magnitude);
    // Works from the right, so that an insertion never shifts the places still to come: 1234567 is
    // split at 4, then at 1. The position is signed because it starts at zero or below for three
    // digits or fewer, which skips the loop.
    for (std::ptrdiff_t position = static_cast<std::ptrdiff_t>(digits.size()) - 3; position >= 1;
         position -= 3) {
        digits.insert(static_cast<std::size_t>(position), separator);
    }
    return digits;
}

}  // namespace

float Utils::distanceBetweenPointandPoint(const eng::Point2& a, const eng::Point2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

float Utils::distancexBetweenPointandPoint(const eng::Point2& a, const eng::Point2& b) { return b.x - a.x; }

float Utils::distanceyBetweenPointandPoint(const eng::Point2& a, const eng::Point2& b) { return b.y - a.y; }

float Utils::convertToDegrees(float radians) {
    return static_cast<float>(static_cast<double>(radians) * 180.0 / kPi);
}

float Utils::convertToRadians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0);
}

// The vector from b back to a points half a turn away from the wanted bearing, which adding pi
// corrects. From (0, 0) to (1, 0) this is atan2(-1, 0) + pi = pi/2, or 90 degrees. A point
// straight up gives 360 rather than 0, and equal points give 180.
float Utils::collisionAngleBetweenPointAandPointBinDegrees(const eng::Point2& a, const eng::Point2& b,
                                                           bool inDegrees) {
    // x difference first: the angle is measured from the y axis, clockwise.
    const float angle = std::atan2(a.x - b.x, a.y - b.y) + static_cast<float>(kPi);
    return inDegrees ? convertToDegrees(angle) : angle;
}

float Utils::shortestAngleDistance(float from, float to) {
    const float delta = to - from;
    // Sine and cosine drop whole turns, and atan2 gives back what remains with its sign. From 350
    // to 10 degrees, taken in radians, the difference of -340 becomes +20.
    return std::atan2(std::sin(delta), std::cos(delta));
}

float Utils::getRandInRange(float a, float b) {
    if (a == b) return a;
    // The division scales the draw to a fraction: 2147483648 gives 0.5, which between 10 and 20
    // lands on 15.
    const double u = static_cast<double>(eng::SystemRandom::next()) / kTwoTo32;
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b - a) * u);
}

int Utils::getRandInRange(int a, int b) { return eng::SystemRandom::inRange(a, b); }

// The height of the bell curve at x, which can exceed 1: at the mean it is about 0.399 for a sigma
// of 1 and 3.99 for 0.1. Sigma must not be zero.
double Utils::getGaussianProbability(double mean, double sigma, double x) {
    const double d = x - mean;
    return std::exp(-(d * d) / (2.0 * sigma * sigma)) / (sigma * kSqrtTwoPi);
}

float Utils::sineEaseIn(float t, float b, float c, float d) {
    const double time = static_cast<double>(t), start = static_cast<double>(b),
                 change = static_cast<double>(c), duration = static_cast<double>(d);
    return static_cast<float>(-change * std::cos(time / duration * (kPi / 2.0)) + change + start);
}

float Utils::sineEaseOut(float t, float b, float c, float d) {
    const double time = static_cast<double>(t), start = static_cast<double>(b),
                 change = static_cast<double>(c), duration = static_cast<double>(d);
    return static_cast<float>(change * std::sin(time / duration * (kPi / 2.0)) + start);
}

float Utils::sineEaseInOut(float t, float b, float c, float d) {
    const double time = static_cast<double>(t), start = static_cast<double>(b),
                 change = static_cast<double>(c), duration = static_cast<double>(d);
    return static_cast<float>(-change / 2.0 * (std::cos(kPi * time / duration) - 1.0) + start);
}

std::string& Utils::trim_right_inplace(std::string& s, const std::string& set) {
    const std::size_t last = s.find_last_not_of(set);
    s.erase(last == std::string::npos ? 0 : last + 1);
    return s;
}

std::string& Utils::trim_left_inplace(std::string& s, const std::string& set) {
    // When every character is in `set` the search gives npos, which erase takes as a length
    // reaching the end, so the string becomes empty.
    s.erase(0, s.find_first_not_of(set));
    return s;
}

std::string& Utils::trim_inplace(std::string& s, const std::string& set) {
    trim_right_inplace(s, set);
    return trim_left_inplace(s, set);
}

std::vector<std::string> Utils::explode(const std::string& s, const char& delimiter) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : s) {
        if (c == delimiter) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            // A moved-from string has unspecified content, so it is cleared before the next piece.
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    // The last piece has no delimiter after it to store it. "a,,b" split at commas gives "a" and
    // "b".
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

std::string Utils::getLocalizedDecimalsSeparator() {
    return separatorStyle() == SeparatorStyle::PointComma ? "." : ",";
}

std::string Utils::getLocalizedThousandsSeparator() {
    switch (separatorStyle()) {
        case SeparatorStyle::CommaSpace:
            return " ";
        case SeparatorStyle::CommaPoint:
            return ".";
        case SeparatorStyle::PointComma:
            break;
    }
    return ",";
}

std::string Utils::getLocalizedAndFormattedNumber(long long n) {
    // Negating in unsigned arithmetic keeps the most negative value exact.
    const unsigned long long magnitude =
        n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string text = groupDigits(magnitude, getLocalizedThousandsSeparator());
    return n < 0 ? "-" + text : text;
}

std::string Utils::getLocalizedAndFormattedNumber(double value, int decimals) {
    // NaN would pass both comparisons below as false and reach the integer cast, which is
    // undefined for it.
    if (std::isnan(value)) return getLocalizedAndFormattedNumber(0LL);
    if (value < 0.0) return "-" + getLocalizedAndFormattedNumber(-value, decimals);
    // Beyond the 64-bit range truncation is undefined; such values have no
    // meaningful fraction anyway.
    constexpr double kLimit = 9.2e18;
    const double clamped = value > kLimit ? kLimit : value;
    const long long integer = static_cast<long long>(clamped);
    const double fraction = clamped - static_cast<double>(integer);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%f", fraction);
    const std::size_t length = std::strlen(printed);
    const std::string grouped = getLocalizedAndFormattedNumber(integer);
    // "%f" prints six digits: 1234.567 leaves "0.567000", and two decimals take the "56" after
    // "0.", giving 1,234.56. A request for more than six returns the whole part alone.
    if (decimals <= 0 || length < static_cast<std::size_t>(decimals) + 2) return grouped;
    return grouped + getLocalizedDecimalsSeparator() +
           std::string(printed + 2, static_cast<std::size_t>(decimals));
}

std::string Utils::getDisplayStringForNumber(double value, int decimals, int minExponent,
                                             RoundMode /*roundMode*/, DisplayMode displayMode,
                                             UnitsMode unitsMode) {
    if (displayMode == DisplayMode::Plain) return getLocalizedAndFormattedNumber(value, decimals);
    if (displayMode != DisplayMode::Units) return {};
    // Sets how large a number may be before another thousand is taken out. For 1234567 with two
    // decimals, an exponent of 3 divides twice and gives "1.23 M", while 4 divides once and gives
    // "1,234.56 K".
    const double threshold = std::pow(10.0, minExponent);
    std::size_t divisions = 0;
    // Stops at the last unit: a bigger value is shown as a multiple of it
    // rather than reading past the tables (and an infinite value stops too).
    while (divisions < kUnitCount && value / threshold >= 1.0) {
        value /= 1000.0;
        ++divisions;
    }
    const std::string number = getLocalizedAndFormattedNumber(value, decimals);
    if (divisions == 0) return number;
    std::string unit;
    if (unitsMode == UnitsMode::Symbols) {
        // Zero divisions have returned above, so the index runs from 0 to 5.
        unit = unitSymbols()[divisions - 1];
    } else if (unitsMode == UnitsMode::Words) {
        unit = unitWords()[divisions - 1];
    }
    return number + " " + unit;
}

eng::HttpRequest* Utils::newPostRequest(const std::string& url, const std::string& body) {
    eng::HttpRequest* request = eng::HttpRequest::createOwned();
    request->setRequestType(eng::HttpRequest::Type::Post);
    request->setUrl(url);
    request->setRequestData(body.c_str(), std::strlen(body.c_str()));
    return request;
}

void Utils::drawBoundingBox(eng::Node* node) {
    if (!node) return;
    eng::Sprite* outline = eng::Sprite::create("1px.png");
    if (!outline) return;
    const eng::Size2 size = node->getContentSize();
    outline->setTextureRect(eng::Rect(0.0f, 0.0f, size.width, size.height));
    // The outline becomes a sibling of `node`, so the same position and anchor place it over the
    // node in their parent's space.
    outline->setPosition(node->getPosition());
    outline->setAnchorPoint(node->getAnchorPoint());
    outline->setOpacity(128);
    if (eng::Node* parent = node->getParent()) parent->addChild(outline, std::numeric_limits<int>::max());
}

void Utils::initDeltaTime() {
    g_deltaTimeCalls = 0;
    g_deltaTimeStamp = eng::Clock::now();
}

void Utils::printDeltaTime(const std::string& /*tag*/, const std::string& /*text*/, int /*level*/) {
    ++g_deltaTimeCalls;
    g_deltaTimeStamp = eng::Clock::now();
}

const std::vector<std::string>& Utils::unitSymbols() {
    // Entry i stands for 1000 to the power i + 1, so "M" at index 1 is a million. `unitWords` has
    // to keep the same order.
    static const std::vector<std::string> symbols{"K", "M", "G", "T", "P", "E"};
    return symbols;
}

const std::vector<std::string>& Utils::unitWords() {
    static const std::vector<std::string> words{"thousands", "millions",     "billions",
                                                "trillions", "quadrillions", "quintillions"};
    return words;
}
