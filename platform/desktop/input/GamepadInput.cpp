/*
 * Follows game controllers through SDL's events, keeping one record per pad under its instance id.
 * handle() opens and closes pads and stores their latest stick, trigger and A state; direction()
 * and isActionHeld() work out their answers from those records whenever they are asked. Start and
 * B leave no state behind, as they are passed on at the press alone. Erasing a pad's record is
 * what lets go of everything it held.
 */
#include "platform/desktop/input/GamepadInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/desktop/input/InputSink.h"

namespace desktop {

namespace {

// Sint16 reaches down to -32768, which divides to just below -1; the clamp brings it back into
// range.
float axisValue(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

// The result is remembered so that the destructor gives back only a start that succeeded; SDL
// counts the starts of a subsystem.
GamepadInput::GamepadInput() { m_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

GamepadInput::~GamepadInput() {
    // Controllers are closed while the subsystem they belong to is still running.
    for (auto& [instance, pad] : m_pads) SDL_GameControllerClose(pad.controller);
    m_pads.clear();
    if (m_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

eng::Point2 GamepadInput::withoutDeadZone(eng::Point2 raw) {
    const float length = raw.length();
    // Written as a negated comparison so that a NaN length reads as centred too. It also keeps the
    // division by `length` below away from zero.
    if (!(length > kDeadZone)) return {};
    // Radial: the stick's reach, not each axis on its own, so that a diagonal
    // starts to steer as soon as a straight push does.
    const float stretched = std::min((length - kDeadZone) / (1.0f - kDeadZone), 1.0f);
    // For example, (0.625, 0) has length 0.625, which stretches to (0.625 - 0.25) / 0.75 = 0.5 and
    // gives (0.5, 0). A corner push of (1, 1) is longer than 1 and is cut to length 1.
    return raw * (stretched / length);
}

void GamepadInput::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Pads present when the subsystem started may be announced more than once.
    if (instance < 0 || m_pads.contains(instance)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    // The record is made only once opening has worked, so each entry in the map holds a controller
    // to close.
    m_pads[instance].controller = controller;
}

void GamepadInput::close(std::int32_t instance) {
    const auto found = m_pads.find(instance);
    if (found == m_pads.end()) return;
    SDL_GameControllerClose(found->second.controller);
    m_pads.erase(found);
}

bool GamepadInput::handle(const SDL_Event& event, InputSink& sink) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event `which` is a device index; in the other controller events it is
            // the instance id that keys m_pads.
            open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const auto found = m_pads.find(event.caxis.which);
            if (found == m_pads.end()) return true;
            Pad& pad = found->second;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                case SDL_CONTROLLER_AXIS_LEFTY: {
                    // SDL reports the two axes in separate events, so the whole stick is compared
                    // before and after this one changes. Only leaving the dead zone counts as a
                    // new move; a stick already held over does not take the steering back by
                    // wavering.
                    const bool wasCentred = withoutDeadZone(pad.stick) == eng::Point2{};
                    (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? pad.stick.x : pad.stick.y) =
                        axisValue(event.caxis.value);
                    const bool centred = withoutDeadZone(pad.stick) == eng::Point2{};
                    if (wasCentred && !centred) pad.steeredAt = ++m_moves;
                    break;
                }
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    pad.trigger = event.caxis.value >= kTriggerPressed;
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto found = m_pads.find(event.cbutton.which);
            if (found == m_pads.end()) return true;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    found->second.a = down;
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    if (down) sink.returnKey();
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    if (down) sink.backKey();
                    break;
                default:
                    break;
            }
            return true;
        }
        default:
            return false;
    }
}

eng::Point2 GamepadInput::direction() const {
    const Pad* steering = nullptr;
    for (const auto& [instance, pad] : m_pads) {
        if (withoutDeadZone(pad.stick) == eng::Point2{}) continue;
        // If one pad left centre as move 1 and another as move 2, the second steers; once it is
        // centred again, the first takes over if it is still pushed.
        if (!steering || pad.steeredAt > steering->steeredAt) steering = &pad;
    }
    return steering ? withoutDeadZone(steering->stick) : eng::Point2{};
}

bool GamepadInput::isActionHeld() const {
    return std::any_of(m_pads.begin(), m_pads.end(),
                       [](const auto& entry) { return entry.second.a || entry.second.trigger; });
}

}  // namespace desktop
