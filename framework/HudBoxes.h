#pragma once

#include <optional>

#include "engine/core/Geometry.h"
#include "engine/core/Value.h"

namespace eng {
class Node;
}  // namespace eng

class HudNodeBase;

/// Where the display's elements stand on the screen, for the state dump: a
/// box in screen design units for each element shown now, so that a check can
/// tell two of them apart at any frame size. The kill feed counts with the
/// room its lines may take, shown or not; the leaderboard with the user's row
/// below it.
class HudBoxes {
public:
    /// "score", "rank", "rank_arrow", "diamonds", "leaderboard", "minimap",
    /// "feed", "settings_button", "action_button", "action_hint",
    /// "spectate_card", "spectate_hint": each {x, y, w, h}, only while shown.
    [[nodiscard]] static eng::ValueMap describe(const HudNodeBase& hud);

    /// The screen box of a shown node and of its shown descendants together;
    /// none while the node or every part of it is hidden or has no size.
    [[nodiscard]] static std::optional<eng::Rect> screenBox(const eng::Node& node);
};
