#pragma once

namespace eng {

/// The keys the game distinguishes. The host maps Escape and the phone's back
/// key to `Back`, and Backspace to `Back` as well; `Backspace` is there for a
/// host that reports it separately.
enum class KeyCode { None, Back, Backspace, Return, Other };

}  // namespace eng
