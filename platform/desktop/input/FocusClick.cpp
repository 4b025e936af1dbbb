#include "platform/desktop/input/FocusClick.h"

namespace desktop {

void FocusClick::focusGained(std::uint32_t timestamp) {
    m_armed = true;
    m_gainedAt = timestamp;
}

bool FocusClick::swallows(std::uint32_t pressTimestamp) {
    if (!m_armed) return false;
    m_armed = false;
    // Unsigned difference: right across the wrap of the millisecond counter.
    return pressTimestamp - m_gainedAt <= kWindowMs;
}

}  // namespace desktop
