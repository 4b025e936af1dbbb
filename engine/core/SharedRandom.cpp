#include "engine/core/SharedRandom.h"

#include <cmath>
#include <utility>

namespace eng {

std::mt19937& SharedRandom::generator() {
    static std::mt19937 engine(kDefaultSeed);
    return engine;
}

void SharedRandom::seed(std::uint32_t seed) { generator().seed(seed); }

std::uint32_t SharedRandom::next() { return static_cast<std::uint32_t>(generator()()); }

int SharedRandom::randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    if (span == UINT32_MAX) return static_cast<int>(static_cast<std::int64_t>(lo) + next());
    const std::uint32_t count = span + 1;
    // Draws at or above the largest multiple of `count` would favour the low
    // results; they are drawn again.
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % count + 1) % count;
    std::uint32_t draw = next();
    while (draw > limit) draw = next();
    return static_cast<int>(static_cast<std::int64_t>(lo) + draw % count);
}

float SharedRandom::randomReal(float lo, float hi) {
    if (!(lo < hi)) return lo;
    // 24 random bits fill a float's mantissa: u is a multiple of 2^-24 in [0, 1).
    const float u = static_cast<float>(next() >> 8) * 0x1.0p-24f;
    const float result = lo + (hi - lo) * u;
    // Rounding can land on hi itself; the range is half-open.
    return result < hi ? result : std::nextafter(hi, lo);
}

double SharedRandom::randomReal(double lo, double hi) {
    if (!(lo < hi)) return lo;
    const std::uint64_t high = next() >> 5;  // 27 bits
    const std::uint64_t low = next() >> 6;   // 26 bits
    const double u = static_cast<double>((high << 26) | low) * 0x1.0p-53;
    const double result = lo + (hi - lo) * u;
    return result < hi ? result : std::nextafter(hi, lo);
}

}  // namespace eng
