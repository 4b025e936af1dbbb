#include "platform/desktop/input/WindowInput.h"

#include <SDL.h>

#include <optional>

#include "engine/input/KeyboardFocus.h"
#include "platform/desktop/input/GamepadInput.h"
#include "platform/desktop/input/InputSink.h"

namespace desktop {

namespace {

constexpr int kMouseTouchId = 0;

// By physical place, so that WASD lies under the same fingers on every layout.
std::optional<KeySteering::Way> steeringWay(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
            return KeySteering::Way::Up;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
            return KeySteering::Way::Down;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
            return KeySteering::Way::Left;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
            return KeySteering::Way::Right;
        default:
            return std::nullopt;
    }
}

// The arrows also step through a panel's buttons; WASD only steer, as they are letters.
std::optional<eng::KeyCode> arrowKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return eng::KeyCode::Up;
        case SDLK_DOWN:
            return eng::KeyCode::Down;
        case SDLK_LEFT:
            return eng::KeyCode::Left;
        case SDLK_RIGHT:
            return eng::KeyCode::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace

WindowInput::WindowInput(MouseMode mouseMode)
    : m_mouseMode(mouseMode), m_gamepads(std::make_unique<GamepadInput>()) {
    // Fingers arrive as finger events; SDL's synthetic mouse events for them
    // would make every tap two touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL turns text input on with the video subsystem; it belongs to text fields only.
    SDL_StopTextInput();
}

WindowInput::~WindowInput() = default;

void WindowInput::sendAction(InputSink& sink) {
    const bool held = m_spaceHeld || m_gamepads->isActionHeld();
    if (held == m_sentAction) return;
    m_sentAction = held;
    sink.actionButton(held);
}

void WindowInput::sendDirection(InputSink& sink) {
    eng::Point2 direction = m_keys.direction();
    if (direction == eng::Point2{}) direction = m_gamepads->direction();
    if (direction == m_sentDirection) return;
    m_sentDirection = direction;
    sink.stick(direction);
}

int WindowInput::touchIdFor(std::int64_t finger, bool create) {
    if (auto it = m_fingers.find(finger); it != m_fingers.end()) return it->second;
    if (!create) return -1;
    int id = kMouseTouchId + 1;
    // The lowest free id, so ids stay small however many taps come.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& entry : m_fingers) {
            if (entry.second == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    m_fingers.emplace(finger, id);
    return id;
}

void WindowInput::syncTextInput() {
    bool wanted = eng::KeyboardFocus::getInstance().isTextInputActive();
    if (wanted == m_textInput) return;
    m_textInput = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void WindowInput::poll(InputSink& sink, std::uint32_t windowId, eng::Size2 frameSize) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    // Window coordinates may differ from frame pixels on scaled displays.
    auto toFrame = [&](int x, int y) {
        int w = 0;
        int h = 0;
        if (window) SDL_GetWindowSize(window, &w, &h);
        float sx = w > 0 ? frameSize.width / static_cast<float>(w) : 1.0f;
        float sy = h > 0 ? frameSize.height / static_cast<float>(h) : 1.0f;
        return eng::Point2{static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                sink.quit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID != windowId) break;
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        sink.quit();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // The size now, not the event's: events queued during
                        // a drag or a full-screen toggle are already stale.
                        int width = event.window.data1;
                        int height = event.window.data2;
                        if (window) SDL_GetWindowSize(window, &width, &height);
                        sink.frameResized(width, height);
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                        sink.enterBackground();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        sink.enterForeground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        sink.focusChanged(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m_focusClick.focusGained(event.window.timestamp);
                        sink.focusChanged(true);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                if (m_focusClick.swallows(event.button.timestamp)) break;
                m_mouseDown = true;
                if (m_mouseMode == MouseMode::Desktop) {
                    sink.pointer(eng::TouchPhase::Began, toFrame(event.button.x, event.button.y));
                    break;
                }
                sink.touch(eng::TouchPhase::Began, kMouseTouchId, toFrame(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                if (m_mouseMode == MouseMode::Desktop) {
                    sink.pointer(eng::TouchPhase::Moved, toFrame(event.motion.x, event.motion.y));
                    break;
                }
                if (!m_mouseDown) break;
                sink.touch(eng::TouchPhase::Moved, kMouseTouchId, toFrame(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                    !m_mouseDown) {
                    break;
                }
                m_mouseDown = false;
                if (m_mouseMode == MouseMode::Desktop) {
                    sink.pointer(eng::TouchPhase::Ended, toFrame(event.button.x, event.button.y));
                    break;
                }
                sink.touch(eng::TouchPhase::Ended, kMouseTouchId, toFrame(event.button.x, event.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
                // Natural scrolling reports the turn the other way round;
                // turned back, a positive turn is always away from the user.
                float steps = event.wheel.preciseY;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                if (steps != 0.0f) sink.wheel(toFrame(event.wheel.mouseX, event.wheel.mouseY), steps);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const bool down = event.type == SDL_FINGERDOWN;
                int id = touchIdFor(event.tfinger.fingerId, down);
                if (id < 0) break;
                eng::Point2 pixel{event.tfinger.x * frameSize.width, event.tfinger.y * frameSize.height};
                eng::TouchPhase phase = down                             ? eng::TouchPhase::Began
                                        : event.type == SDL_FINGERMOTION ? eng::TouchPhase::Moved
                                                                         : eng::TouchPhase::Ended;
                if (event.type == SDL_FINGERUP) m_fingers.erase(event.tfinger.fingerId);
                sink.touch(phase, id, pixel);
                break;
            }
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool editing = eng::KeyboardFocus::getInstance().isTextInputActive();
                if (key == SDLK_BACKSPACE && editing) {
                    sink.deleteBackward();  // repeats while held, like a keyboard should
                    // A repeat stops here, as a key typed into a field does below: the
                    // keys in between must not repeat.
                    // NOLINTNEXTLINE(bugprone-branch-clone)
                } else if (event.key.repeat) {
                    break;
                } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE) {
                    sink.backKey();
                } else if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) &&
                                               (event.key.keysym.mod & KMOD_ALT) != 0)) {
                    sink.toggleFullScreen();
                } else if (key == SDLK_F3) {
                    sink.toggleFrameStats();
                } else if (key == SDLK_F12) {
                    sink.saveScreenshot();
                } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                    sink.returnKey();
                } else if (editing) {
                    break;  // letters and Space type; the arrows are the field's
                } else if (const auto way = steeringWay(event.key.keysym.scancode)) {
                    m_keys.press(event.key.keysym.scancode, *way);
                    if (const auto arrow = arrowKey(key)) sink.gameKey(*arrow);
                } else if (key == SDLK_TAB) {
                    sink.gameKey(eng::KeyCode::Tab);
                } else if (key == SDLK_m) {
                    sink.gameKey(eng::KeyCode::M);  // while editing, M is a letter (it comes as text)
                } else if (event.key.keysym.scancode == SDL_SCANCODE_SPACE) {
                    m_spaceHeld = true;
                    sendAction(sink);
                    sink.gameKey(eng::KeyCode::Space);
                } else if (key == SDLK_p) {
                    sink.togglePause();  // while editing, P is a letter (it comes as text)
                } else if (key == SDLK_r) {
                    sink.gameKey(eng::KeyCode::R);
                }
                break;
            }
            // Let go even while a field is edited: a key pressed before the
            // field took the focus must not stay held.
            case SDL_KEYUP:
                if (steeringWay(event.key.keysym.scancode)) {
                    m_keys.release(event.key.keysym.scancode);
                } else if (event.key.keysym.scancode == SDL_SCANCODE_SPACE) {
                    m_spaceHeld = false;
                    sendAction(sink);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                m_gamepads->handle(event, sink);
                sendAction(sink);
                break;
            case SDL_TEXTINPUT:
                if (eng::KeyboardFocus::getInstance().isTextInputActive()) sink.typeText(event.text.text);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                sink.enterBackground();
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                sink.enterForeground();
                break;
            default:
                break;
        }
    }
    // Once a frame: a stick sends many small moves, and the game steers by
    // where it ends up.
    sendDirection(sink);
}

}  // namespace desktop
