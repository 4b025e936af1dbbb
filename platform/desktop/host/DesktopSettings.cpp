/*
 * Keeps the mouse mode and full screen state for the settings panel and passes changes on through
 * hooks. Each hook is tested before it is called, so the same code serves a run without a window.
 */
#include "platform/desktop/host/DesktopSettings.h"

#include <utility>

#include "platform/desktop/input/MouseModeSetting.h"

namespace desktop {

DesktopSettings::DesktopSettings(bool mouseTouch, Hooks hooks)
    : m_mouseTouch(mouseTouch), m_hooks(std::move(hooks)) {}

void DesktopSettings::setMouseTouch(bool touch) {
    m_mouseTouch = touch;
    // Stored the way `--mouse` stores it, so the next run starts in it too.
    (void)MouseModeSetting::resolve(touch ? MouseMode::Touch : MouseMode::Desktop);
    if (m_hooks.applyMouseTouch) m_hooks.applyMouseTouch(touch);
}

bool DesktopSettings::isFullScreen() const {
    return m_hooks.isFullScreen ? m_hooks.isFullScreen() : m_fullScreen;
}

void DesktopSettings::setFullScreen(bool fullScreen) {
    m_fullScreen = fullScreen;
    // The window is asked first, so a request for the state it already has causes no switch.
    if (m_hooks.setFullScreen && m_hooks.isFullScreen && m_hooks.isFullScreen() != fullScreen) {
        m_hooks.setFullScreen(fullScreen);
    }
}

void DesktopSettings::holdGame(bool held) {
    if (m_hooks.hold) m_hooks.hold(held);
}

}  // namespace desktop
