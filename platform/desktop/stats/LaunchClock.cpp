#include "platform/desktop/stats/LaunchClock.h"

#include <chrono>

namespace desktop {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Made with the other statics, before main.
const SteadyClock::time_point kLoaded = SteadyClock::now();

}  // namespace

double LaunchClock::secondsSinceStart() {
    return std::chrono::duration<double>(SteadyClock::now() - kLoaded).count();
}

}  // namespace desktop
