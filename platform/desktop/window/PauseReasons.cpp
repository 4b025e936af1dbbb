/*
 * Folds overlapping reasons into one bit mask and runs a hook when that mask leaves zero or
 * returns to it. Every edit goes through `change`, which compares the mask before and after.
 */
#include "platform/desktop/window/PauseReasons.h"

#include <utility>

namespace desktop {

PauseReasons::PauseReasons(Hook enterBackground, Hook enterForeground)
    : m_enterBackground(std::move(enterBackground)), m_enterForeground(std::move(enterForeground)) {}

void PauseReasons::add(Reason reason) { change(static_cast<std::uint8_t>(m_reasons | bit(reason))); }

void PauseReasons::remove(Reason reason) {
    change(static_cast<std::uint8_t>(m_reasons & static_cast<std::uint8_t>(~bit(reason))));
}

void PauseReasons::toggle(Reason reason) {
    if (has(reason)) {
        remove(reason);
    } else {
        add(reason);
    }
}

void PauseReasons::change(std::uint8_t reasons) {
    const bool wasPaused = m_reasons != 0;
    m_reasons = reasons;
    // Set before the hooks run: the application may ask what holds it while it is told.
    const bool paused = m_reasons != 0;
    // With User (1) held, adding Focus (2) makes 3 and runs nothing; an empty hook is skipped.
    if (paused && !wasPaused && m_enterBackground) m_enterBackground();
    if (!paused && wasPaused && m_enterForeground) m_enterForeground();
}

}  // namespace desktop
