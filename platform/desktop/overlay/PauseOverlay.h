#pragma once

#include <string>

#include "engine/core/RefPtr.h"

namespace eng {
class Label;
class Node;
class Renderer;
}  // namespace eng

namespace desktop {

class PauseReasons;

/// The "Paused" card the host draws over the dimmed, standing game while the
/// player paused it or the window lost the focus. It names what resumes: P
/// for the player's pause (which only P lifts), a click for the focus.
/// Minimised there is nothing to see, and a host dialog speaks for itself.
/// Main thread only.
class PauseOverlay {
public:
    PauseOverlay();
    ~PauseOverlay();
    PauseOverlay(const PauseOverlay&) = delete;
    PauseOverlay& operator=(const PauseOverlay&) = delete;

    /// The hint under "Paused" for these reasons, or "" when no card shows.
    [[nodiscard]] static std::string hintFor(const PauseReasons& reasons);

    /// Draws the card over the frame just drawn, if `reasons` call for it.
    void draw(eng::Renderer& renderer, const PauseReasons& reasons);

private:
    void build();

    eng::RefPtr<eng::Node> m_root;
    eng::RefPtr<eng::Node> m_veil;
    eng::RefPtr<eng::Node> m_card;
    eng::RefPtr<eng::Node> m_badge;
    eng::RefPtr<eng::Node> m_title;
    eng::RefPtr<eng::Label> m_hint;
};

}  // namespace desktop
