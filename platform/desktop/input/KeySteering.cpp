/*
 * Maps each held key to its way and works the direction out afresh on each call, so a release has
 * nothing to undo.
 */
#include "platform/desktop/input/KeySteering.h"

namespace desktop {

// Pressing a held key again only overwrites its entry, so a single release is enough.
void KeySteering::press(int key, Way way) { m_held[key] = way; }

void KeySteering::release(int key) { m_held.erase(key); }

void KeySteering::releaseAll() { m_held.clear(); }

eng::Point2 KeySteering::direction() const {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    for (const auto& [key, way] : m_held) {
        up = up || way == Way::Up;
        down = down || way == Way::Down;
        left = left || way == Way::Left;
        right = right || way == Way::Right;
    }
    // Counted once per way: an arrow and its letter held together steer as one.
    const eng::Point2 sum{static_cast<float>(static_cast<int>(right) - static_cast<int>(left)),
                          static_cast<float>(static_cast<int>(down) - static_cast<int>(up))};
    // Up with Right sums to (1, -1) and gives about (0.71, -0.71).
    return sum.normalized();
}

}  // namespace desktop
