#include "engine/core/SharedRandom.h"

#include <cmath>
#include <utility>

namespace eng {

struct SharedRandomSeeding {
    static constexpr SharedRandom::State seeded(std::uint32_t seed) {
        SharedRandom::State state{};
        state.words[0] = seed;
        for (std::size_t i = 1; i < SharedRandom::kStateWords; ++i) {
            const std::uint32_t previous = state.words[i - 1];
            state.words[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
        }
        // The first draw renews the block, as a freshly seeded twister does.
        state.index = SharedRandom::kStateWords;
        return state;
    }
};

// Set before anything runs: a draw from another file's static initialiser
// finds the default seed in place.
constinit SharedRandom::State SharedRandom::s_state = SharedRandomSeeding::seeded(kDefaultSeed);

void SharedRandom::seed(std::uint32_t seed) { s_state = SharedRandomSeeding::seeded(seed); }

void SharedRandom::renew() {
    // Word i mixes words i and i + 1 with word i + 397, all taken modulo the
    // block. The first 227 read only old words; the next 396 read words
    // already renewed 227 places before them; the last wraps to the start.
    // Each loop has no dependence shorter than its length allows, so the
    // compiler may take several words at a time.
    constexpr std::size_t n = kStateWords;
    constexpr std::size_t m = 397;
    constexpr std::uint32_t upper = 0x80000000u;
    constexpr std::uint32_t lower = 0x7fffffffu;
    constexpr std::uint32_t matrix = 0x9908b0dfu;
    std::uint32_t* w = s_state.words;
    const auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t far) {
        const std::uint32_t y = (a & upper) | (b & lower);
        return far ^ (y >> 1) ^ ((0u - (y & 1u)) & matrix);
    };
    for (std::size_t i = 0; i < n - m; ++i) w[i] = mix(w[i], w[i + 1], w[i + m]);
    for (std::size_t i = n - m; i < n - 1; ++i) w[i] = mix(w[i], w[i + 1], w[i + m - n]);
    w[n - 1] = mix(w[n - 1], w[0], w[m - 1]);
    s_state.index = 0;
}

float SharedRandom::below(float hi, float lo) { return std::nextafter(hi, lo); }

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

double SharedRandom::randomReal(double lo, double hi) {
    if (!(lo < hi)) return lo;
    const std::uint64_t high = next() >> 5;  // 27 bits
    const std::uint64_t low = next() >> 6;   // 26 bits
    const double u = static_cast<double>((high << 26) | low) * 0x1.0p-53;
    const double result = lo + (hi - lo) * u;
    return result < hi ? result : std::nextafter(hi, lo);
}

}  // namespace eng
