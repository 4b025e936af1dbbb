/*
 * Turns elapsed seconds into progress for update: 0.5 s of 2 s gives 0.25.
 */
#include "engine/actions/FiniteTimeAction.h"

#include <algorithm>

namespace eng {

void FiniteTimeAction::advanceTo(double elapsed) {
    // Without a duration there is nothing to divide by, so the end state applies at once.
    if (m_duration <= 0.0f) {
        update(1.0f);
        return;
    }
    const double t = std::clamp(elapsed / static_cast<double>(m_duration), 0.0, 1.0);
    update(static_cast<float>(t));
}

}  // namespace eng
