#pragma once

namespace eng {

/// The keys the game distinguishes. The host maps Escape and the phone's back
/// key to `Back`, and Backspace to `Back` as well; `Backspace` is there for a
/// host that reports it separately. Tab, the arrows, Space and R are the
/// keyboard's way through a panel's buttons; the arrows also steer (the host
/// sends their direction too), and as keys they pick whom spectating follows,
/// as Tab does. `M` shows or hides the minimap. A host without a keyboard
/// never sends them.
enum class KeyCode { None, Back, Backspace, Return, Other, Tab, Left, Right, Up, Down, Space, R, M };

}  // namespace eng
