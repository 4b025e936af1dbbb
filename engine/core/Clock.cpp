/*
 * Answers the time from one shared state, either the system clock or a counter moved by advance.
 * The mutex keeps a reader from pairing one mode's flag with another's seconds.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <mutex>

namespace eng {

namespace {

// The save writer may read the time too; both fields change together.
struct ClockState {
    std::mutex mutex;
    bool isVirtual = false;
    double virtualSeconds = 0.0;
};

ClockState& state() {
    static ClockState clockState;
    return clockState;
}

}  // namespace

double Clock::now() {
    ClockState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.isVirtual) return s.virtualSeconds;
    }
    using namespace std::chrono;
    // Read after the lock is released, as the system clock needs none of the shared state.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::useVirtual(double startSeconds) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    s.isVirtual = true;
    s.virtualSeconds = startSeconds;
}

void Clock::advance(double seconds) {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.isVirtual) s.virtualSeconds += seconds;
}

void Clock::useWall() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    // The counter keeps its value, but useVirtual sets it afresh, so virtual time does not resume
    // where it stopped.
    s.isVirtual = false;
}

bool Clock::isVirtual() {
    ClockState& s = state();
    std::lock_guard lock(s.mutex);
    return s.isVirtual;
}

}  // namespace eng
