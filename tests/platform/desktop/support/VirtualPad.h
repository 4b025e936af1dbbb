#pragma once

// A gamepad for tests: SDL's virtual joysticks stand in for real ones.

#include <SDL.h>

namespace platformtest {

/// A pad SDL believes in: a game controller with every standard button and axis.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        m_index = SDL_JoystickAttachVirtualEx(&desc);
        if (m_index >= 0) m_joystick = SDL_JoystickOpen(m_index);
        // Triggers rest at the bottom of their travel.
        if (m_joystick) {
            SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
            SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
        }
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    [[nodiscard]] bool ok() const { return m_joystick != nullptr; }
    void axis(SDL_GameControllerAxis which, float fraction) {
        SDL_JoystickSetVirtualAxis(m_joystick, which, static_cast<Sint16>(fraction * 32767.0f));
    }
    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(m_joystick, which, down ? 1 : 0);
    }
    void unplug() {
        if (!m_joystick) return;
        const SDL_JoystickID instance = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        // Device indexes shift as pads come and go: find this one's now.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};

}  // namespace platformtest
