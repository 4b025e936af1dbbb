#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Geometry.h"

// SDL's own names, declared so that this header needs none of SDL.
union SDL_Event;
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier)

namespace desktop {

class InputSink;

/// Gamepads through SDL's game-controller interface, any number at once and
/// plugged in or out at any time: the left stick steers (with a dead zone),
/// A and the right trigger are the action button, Start is the return key
/// and B the back key.
///
/// The stick of the pad that moved last steers; the action is held while any
/// pad holds A or its trigger. A pad that goes away lets go of both.
class GamepadInput {
public:
    /// Fraction of the stick's travel that reads as centred, so that a worn
    /// stick resting a little off centre does not steer.
    static constexpr float kDeadZone = 0.25f;
    /// The trigger counts as pressed past half its travel.
    static constexpr int kTriggerPressed = 16384;

    /// Starts SDL's game-controller subsystem (pads already plugged in then
    /// arrive as added events); without it, no pad is ever seen.
    GamepadInput();
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    /// Takes a controller event: opens and closes pads, follows sticks,
    /// triggers and buttons; Start and B go to `sink` at once. False for any
    /// other event.
    bool handle(const SDL_Event& event, InputSink& sink);

    /// The steering stick, each axis -1 to 1, y down; (0, 0) when centred.
    [[nodiscard]] eng::Point2 direction() const;
    [[nodiscard]] bool isActionHeld() const;
    [[nodiscard]] std::size_t padCount() const { return m_pads.size(); }

    /// A stick position (each axis -1 to 1) with the dead zone taken out:
    /// (0, 0) inside it, and beyond it the rest of the travel stretched to
    /// lengths 0 to 1 in the same direction.
    [[nodiscard]] static eng::Point2 withoutDeadZone(eng::Point2 raw);

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        eng::Point2 stick;  // as read, before the dead zone
        bool a = false;
        bool trigger = false;
        /// When its stick last moved off centre, in moves counted; 0 never.
        std::uint64_t steeredAt = 0;
    };

    void open(int deviceIndex);
    void close(std::int32_t instance);

    bool m_started = false;
    std::map<std::int32_t, Pad> m_pads;
    std::uint64_t m_moves = 0;
};

}  // namespace desktop
