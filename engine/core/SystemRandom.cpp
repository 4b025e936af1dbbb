#include "engine/core/SystemRandom.h"

#include <stdlib.h>  // arc4random (glibc 2.36+)

#include <atomic>
#include <mutex>

namespace eng {

namespace {

// PCG32 (O'Neill's permuted congruential generator, XSH-RR output): a
// different algorithm from the shared Mersenne Twister, so one seed for both
// sources gives two unrelated streams.
class Pcg32 {
public:
    void seed(std::uint64_t seed, std::uint64_t stream) {
        m_state = 0;
        m_increment = (stream << 1u) | 1u;
        next();
        m_state += seed;
        next();
    }
    std::uint32_t next() {
        std::uint64_t old = m_state;
        m_state = old * 6364136223846793005ULL + m_increment;
        auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }

private:
    std::uint64_t m_state = 0;
    std::uint64_t m_increment = 1;
};

constexpr std::uint64_t kStream = 0xa5a5a5a5u;

// The save writer never draws, but nothing stops a helper thread from doing
// so; a lock keeps the seeded stream intact.
std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}
Pcg32& seededSource() {
    static Pcg32 source;
    return source;
}
std::atomic<bool> g_seeded{false};

}  // namespace

std::uint32_t SystemRandom::next() {
    if (!g_seeded.load(std::memory_order_acquire)) return ::arc4random();
    std::lock_guard lock(sourceMutex());
    return seededSource().next();
}

std::uint32_t SystemRandom::uniformBelow(std::uint32_t bound) {
    if (bound < 2) return 0;
    // Same rejection rule as arc4random_uniform, but through `next` so a seeded
    // run stays reproducible.
    const std::uint32_t minimum = (0u - bound) % bound;
    std::uint32_t draw = next();
    while (draw < minimum) draw = next();
    return draw % bound;
}

int SystemRandom::inRange(int a, int b) {
    if (a == b) return b;
    const std::uint32_t span = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a) + 1u;
    const std::uint32_t u = next();
    // A span of 0 means the whole 32-bit range: every draw is already in it.
    const std::uint32_t offset = span == 0 ? u : u % span;
    return static_cast<int>(static_cast<std::uint32_t>(a) + offset);
}

void SystemRandom::seed(std::uint32_t seed) {
    std::lock_guard lock(sourceMutex());
    seededSource().seed(seed, kStream);
    g_seeded.store(true, std::memory_order_release);
}

void SystemRandom::useSystemSource() { g_seeded.store(false, std::memory_order_release); }

bool SystemRandom::isSeeded() { return g_seeded.load(std::memory_order_acquire); }

}  // namespace eng
