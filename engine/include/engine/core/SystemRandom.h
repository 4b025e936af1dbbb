#pragma once

#include <cstdint>

namespace eng {

/// The system's 32-bit random source (the C library's `arc4random`). Seeding
/// it switches to a deterministic generator of our own, so scripted runs
/// repeat exactly; `useSystemSource` switches back.
class SystemRandom {
public:
    static std::uint32_t next();
    /// Uniform in [0, bound) without modulo bias; 0 when bound is 0.
    static std::uint32_t uniformBelow(std::uint32_t bound);
    /// Uniform on [a, b], bounds included, as one draw modulo the span
    /// (unsigned arithmetic); b, with no draw, when a equals b. Callers pass a <= b.
    static int inRange(int a, int b);

    static void seed(std::uint32_t seed);
    static void useSystemSource();
    [[nodiscard]] static bool isSeeded();
};

}  // namespace eng
