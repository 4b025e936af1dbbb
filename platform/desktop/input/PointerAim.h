#pragma once

#include <optional>

#include "engine/core/Geometry.h"

namespace desktop {

/// Where the desktop pointer rests, so that it aims again the moment a held
/// game goes on: while the game is held its moves are kept from it, and a
/// pointer that stays still afterwards sends none, so the game would keep
/// its old heading until the mouse moved. The same holds after the frame
/// changed size: the pointer's pixel is a new place in the game.
///
/// Places are fractions of the frame (0 to 1, origin top-left), so a resize
/// keeps the pointer on the same spot of the window. A direction from the
/// keys or a stick takes over from the pointer until it moves again. Main
/// thread only.
class PointerAim {
public:
    /// The pointer was seen at `fraction` of the frame.
    void seenAt(eng::Point2 fraction);
    /// A direction steered: the pointer no longer does.
    void steeredOtherwise() { m_steers = false; }
    /// The frame changed size: the pointer's place is to be sent again.
    void frameResized() { m_resend = true; }

    /// Called once a frame step with whether the game is held now; gives the
    /// place to aim at when the pointer steers and the hold has just ended
    /// or the frame changed size (and the game is not held).
    [[nodiscard]] std::optional<eng::Point2> due(bool held);

private:
    std::optional<eng::Point2> m_at;
    bool m_steers = false;
    bool m_wasHeld = false;
    bool m_resend = false;
};

}  // namespace desktop
