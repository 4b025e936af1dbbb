#pragma once

namespace eng {

/// The keys the game distinguishes. The host maps Escape and the phone's back
/// key to `Back`, and Backspace to `Back` as well; `Backspace` is there for a
/// host that reports it separately. The arrows also steer (the host sends
/// their direction too); as keys they pick whom spectating follows, as Tab
/// does. `M` shows or hides the minimap.
enum class KeyCode { None, Back, Backspace, Return, Tab, Left, Right, Up, Down, M, Other };

}  // namespace eng
