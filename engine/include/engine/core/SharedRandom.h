#pragma once

#include <cstdint>
#include <random>

namespace eng {

/// The shared Mersenne Twister that all game logic draws from. The
/// distributions are our own so a seed gives the same numbers with every
/// standard library.
class SharedRandom {
public:
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    static void seed(std::uint32_t seed);
    /// One raw 32-bit draw.
    static std::uint32_t next();
    /// Uniform on the closed range [lo, hi] (bounds given the other way round
    /// are swapped).
    static int randomInt(int lo, int hi);
    /// Uniform on the half-open range [lo, hi); lo when the range is empty.
    static float randomReal(float lo, float hi);
    static double randomReal(double lo, double hi);

    static std::mt19937& generator();
};

/// Shorthands for the shared generator.
inline int randomInt(int lo, int hi) { return SharedRandom::randomInt(lo, hi); }
inline float randomReal(float lo, float hi) { return SharedRandom::randomReal(lo, hi); }
inline double randomReal(double lo, double hi) { return SharedRandom::randomReal(lo, hi); }

}  // namespace eng
