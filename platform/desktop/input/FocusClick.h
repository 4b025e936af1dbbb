#pragma once

#include <cstdint>

namespace desktop {

/// Recognises the click that gives the window its focus back: a press of
/// the mouse button that arrives with the focus (window managers pass it
/// on, just before or after the focus event) is the player's way back into
/// the game, not a touch on it. Times are SDL event timestamps in
/// milliseconds.
class FocusClick {
public:
    /// How long after gaining the focus a press still counts as the click that gave it.
    static constexpr std::uint32_t kWindowMs = 250;

    void focusGained(std::uint32_t timestamp);
    /// True for the one press that came with the focus; it is dropped with the rest of its click.
    bool swallows(std::uint32_t pressTimestamp);

private:
    bool m_armed = false;
    std::uint32_t m_gainedAt = 0;
};

}  // namespace desktop
