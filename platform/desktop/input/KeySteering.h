#pragma once

#include <map>

#include "engine/core/Geometry.h"

namespace desktop {

/// Eight-way steering from the keys held down: the sum of their ways,
/// normalised, so that two keys at right angles steer diagonally and opposite
/// keys cancel out. Several keys may steer the same way (an arrow and its
/// letter); the way stays held until the last of them is up.
class KeySteering {
public:
    enum class Way { Up, Down, Left, Right };

    /// `key` names the physical key.
    void press(int key, Way way);
    void release(int key);
    void releaseAll();

    /// Length 1 or (0, 0); y down like the frame.
    [[nodiscard]] eng::Point2 direction() const;

private:
    std::map<int, Way> m_held;
};

}  // namespace desktop
