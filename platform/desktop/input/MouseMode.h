#pragma once

namespace desktop {

/// How the window reads the mouse.
/// - Desktop: the player aims with the cursor whether a button is held or not,
///   and the left button is the desktop pointer's touch (the action button in
///   a game, a tap on the screens).
/// - Touch: the left button is finger touch 0, as on a phone; the cursor
///   without a button does nothing.
enum class MouseMode { Desktop, Touch };

}  // namespace desktop
