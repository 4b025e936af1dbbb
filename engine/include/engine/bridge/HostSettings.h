#pragma once

namespace eng {

/// The settings a desktop host offers that a phone host has no use for, and
/// the one favour a game's panel asks of it: to hold the game still while the
/// player reads the panel in the middle of a game.
///
/// The desktop host registers an implementation for as long as the game
/// runs; a phone host registers none, and then the game shows the phone's
/// settings only. Main thread only.
class HostSettings {
public:
    virtual ~HostSettings() = default;

    /// The mouse plays like a finger (true), or aims with the cursor and acts
    /// with its button (false, the desktop's own way).
    [[nodiscard]] virtual bool isMouseTouch() const = 0;
    /// Takes effect at once and is remembered for later runs.
    virtual void setMouseTouch(bool touch) = 0;
    [[nodiscard]] virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    /// Holds the game (true) or lets it go on (false). While held nothing of
    /// the game moves, but touches, keys and the drawing still reach it, so
    /// the panel can be read, used and closed. Holding twice is holding once.
    virtual void holdGame(bool held) = 0;

    /// The host's implementation (not owned), or null: it must unregister
    /// before it goes.
    static void setCurrent(HostSettings* settings);
    [[nodiscard]] static HostSettings* current();

protected:
    HostSettings() = default;
    HostSettings(const HostSettings&) = default;
    HostSettings& operator=(const HostSettings&) = default;
};

}  // namespace eng
