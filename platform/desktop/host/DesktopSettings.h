#pragma once

#include <functional>

#include "engine/bridge/HostSettings.h"

namespace desktop {

/// The desktop host's answers to the game's settings panel: the mouse mode
/// (kept in the preferences, as `--mouse` keeps it), full screen, and the
/// hold of a panel opened during a game, each through a hook of the runner.
/// Without a window the mouse mode is still stored and full screen is only
/// remembered, so a headless run shows what a window would.
class DesktopSettings final : public eng::HostSettings {
public:
    struct Hooks {
        /// Switches the window's mouse (absent without a window).
        std::function<void(bool touch)> applyMouseTouch;
        /// The window's full screen (absent without a window).
        std::function<bool()> isFullScreen;
        std::function<void(bool fullScreen)> setFullScreen;
        /// The runner's pause for a panel.
        std::function<void(bool held)> hold;
    };

    /// `mouseTouch`: the mode the run started in.
    DesktopSettings(bool mouseTouch, Hooks hooks);

    [[nodiscard]] bool isMouseTouch() const override { return m_mouseTouch; }
    void setMouseTouch(bool touch) override;
    [[nodiscard]] bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    void holdGame(bool held) override;

private:
    bool m_mouseTouch;
    bool m_fullScreen = false;
    Hooks m_hooks;
};

}  // namespace desktop
