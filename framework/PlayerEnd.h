#pragma once

#include <string>

/// A player taken out of a world by another: raised by the modes' collision
/// passes at the moment it happens, before the world lets the player go.
/// Transient: observers copy what they keep.
struct PlayerEnd {
    std::string victim;
    std::string killer;
    bool victimIsUser = false;
    bool killerIsUser = false;
};
