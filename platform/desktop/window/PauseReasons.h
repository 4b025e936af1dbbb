#pragma once

#include <cstdint>
#include <functional>

namespace desktop {

/// Why the game is held still on the desktop. Several reasons can hold at
/// once (the player paused, then the window lost the focus, then was
/// minimised); the application hears only the first one coming and the last
/// one going, through the same background and foreground calls a phone host
/// makes, so it sees exactly one background/foreground pair however they
/// overlap. Main thread only.
class PauseReasons {
public:
    enum class Reason : std::uint8_t {
        /// P or the script verb `pause`; only another P lifts it.
        User = 1,
        /// The window lost the keyboard focus.
        Focus = 2,
        /// The window is minimised, or the script sent the application to the background.
        Minimised = 4,
        /// A host dialog is up.
        Dialog = 8,
        /// The game's own panel is up in the middle of a game (its settings):
        /// the game holds still while the player reads it, but the panel
        /// takes the player's touches and keys.
        Panel = 16,
    };
    using Hook = std::function<void()>;

    PauseReasons(Hook enterBackground, Hook enterForeground);

    /// Adding a reason that holds already, or removing one that does not,
    /// changes nothing.
    void add(Reason reason);
    void remove(Reason reason);
    void toggle(Reason reason);

    [[nodiscard]] bool has(Reason reason) const { return (m_reasons & bit(reason)) != 0; }
    /// True while any reason holds: the application is in the background.
    [[nodiscard]] bool any() const { return m_reasons != 0; }
    /// True while the player's pause or the lost focus holds the game: what
    /// the player does then (touches, Return, typing) is not the game's. The
    /// back key still is: Escape always offers to quit.
    [[nodiscard]] bool holdsInput() const { return has(Reason::User) || has(Reason::Focus); }

private:
    static std::uint8_t bit(Reason reason) { return static_cast<std::uint8_t>(reason); }
    void change(std::uint8_t reasons);

    Hook m_enterBackground;
    Hook m_enterForeground;
    std::uint8_t m_reasons = 0;
};

}  // namespace desktop
