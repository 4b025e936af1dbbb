#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

/// The shared Mersenne Twister that all game logic draws from: the standard
/// 32-bit twister (a seed gives the numbers std::mt19937 gives), kept here so
/// that a draw is an inline load and the state is renewed a block at a time.
/// The distributions are our own so a seed gives the same numbers with every
/// standard library.
class SharedRandom {
public:
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    static void seed(std::uint32_t seed);
    /// One raw 32-bit draw.
    static std::uint32_t next() {
        if (s_state.index == kStateWords) renew();
        return temper(s_state.words[s_state.index++]);
    }
    /// Moves past `count` draws as if each had been made and thrown away:
    /// the draws after it are the ones they would have been.
    static void skip(std::size_t count) {
        while (count > 0) {
            if (s_state.index == kStateWords) renew();
            const std::size_t left = kStateWords - s_state.index;
            const std::size_t step = count < left ? count : left;
            s_state.index += step;
            count -= step;
        }
    }
    /// Uniform on the closed range [lo, hi] (bounds given the other way round
    /// are swapped).
    static int randomInt(int lo, int hi);
    /// Uniform on the half-open range [lo, hi); lo when the range is empty.
    static float randomReal(float lo, float hi) {
        if (!(lo < hi)) return lo;
        // 24 random bits fill a float's mantissa: u is a multiple of 2^-24 in [0, 1).
        const float u = static_cast<float>(next() >> 8) * 0x1.0p-24f;
        const float result = lo + (hi - lo) * u;
        // Rounding can land on hi itself; the range is half-open.
        return result < hi ? result : below(hi, lo);
    }
    static double randomReal(double lo, double hi);

private:
    static constexpr std::size_t kStateWords = 624;
    struct State {
        std::uint32_t words[kStateWords];
        std::size_t index;
    };

    static constexpr std::uint32_t temper(std::uint32_t y) {
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }
    /// The next block of state words, all at once.
    static void renew();
    /// The float just below `hi` towards `lo`.
    static float below(float hi, float lo);

    friend struct SharedRandomSeeding;
    static State s_state;
};

/// Shorthands for the shared generator.
inline int randomInt(int lo, int hi) { return SharedRandom::randomInt(lo, hi); }
inline float randomReal(float lo, float hi) { return SharedRandom::randomReal(lo, hi); }
inline double randomReal(double lo, double hi) { return SharedRandom::randomReal(lo, hi); }

}  // namespace eng
