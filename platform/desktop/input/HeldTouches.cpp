#include "platform/desktop/input/HeldTouches.h"

namespace desktop {

bool HeldTouches::keep(eng::TouchPhase phase, int id, bool holding) {
    if (phase == eng::TouchPhase::Began) {
        // A new touch under a reused id starts afresh.
        m_kept.erase(id);
        if (holding) m_kept.insert(id);
        return holding;
    }
    if (!m_kept.contains(id)) return false;
    if (phase != eng::TouchPhase::Moved) m_kept.erase(id);
    return true;
}

}  // namespace desktop
