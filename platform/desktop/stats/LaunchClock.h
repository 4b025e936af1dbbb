#pragma once

namespace desktop {

/// Time since the program was loaded (its statics made, just before main),
/// on the host's steady clock: the start-up figure of the stats file. It
/// never reaches the game, whose clock is the engine's, nor any state dump.
class LaunchClock {
public:
    [[nodiscard]] static double secondsSinceStart();
};

}  // namespace desktop
