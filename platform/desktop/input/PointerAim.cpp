/*
 * Remembers the pointer's last place and hands it out once when a hold ends or a resize is
 * pending.
 */
#include "platform/desktop/input/PointerAim.h"

namespace desktop {

void PointerAim::seenAt(eng::Point2 fraction) {
    m_at = fraction;
    m_steers = true;
}

std::optional<eng::Point2> PointerAim::due(bool held) {
    const bool released = m_wasHeld && !held;
    m_wasHeld = held;
    // A resize during a hold stays pending until the hold is over.
    if (held || !(released || m_resend)) return std::nullopt;
    m_resend = false;
    if (!m_steers || !m_at) return std::nullopt;
    return m_at;
}

}  // namespace desktop
