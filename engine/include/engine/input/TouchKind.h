#pragma once

namespace eng {

/// What a touch comes from. Widgets treat both alike; the game may not (a
/// desktop pointer's button is not a thumb on a joystick).
enum class TouchKind { Finger, Pointer };

}  // namespace eng
