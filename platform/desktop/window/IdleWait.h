#pragma once

namespace desktop {

/// Whether a window frame may wait for input instead of being drawn: while
/// the game is held (paused, without the focus, minimised, under a dialog)
/// nothing on screen moves, so once a frame of the held game has been drawn
/// the next one waits until an event comes (or `kWaitMilliseconds` pass) and
/// is drawn only if one did. A frame drawn while the game goes on ends the
/// rest. Main thread only.
class IdleWait {
public:
    /// The longest wait for input; the frame then takes its steps undrawn.
    static constexpr int kWaitMilliseconds = 250;

    /// `held`: whether the game is held now.
    [[nodiscard]] bool mayWait(bool held) const { return held && m_heldOnScreen; }
    /// A frame was drawn; `held` says whether the game was held then.
    void drawn(bool held) { m_heldOnScreen = held; }

private:
    bool m_heldOnScreen = false;
};

}  // namespace desktop
