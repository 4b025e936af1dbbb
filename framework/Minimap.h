#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/scene/Node.h"
#include "framework/Standing.h"

namespace eng {
class RoundedRect;
}  // namespace eng

/// The world in a corner of the display: its outline to scale, a dot for each
/// of the heaviest few players in their colours and a larger white dot with a
/// ring for the user. Its content size is the whole card, placed by its
/// bottom-left corner.
class Minimap final : public eng::Node {
public:
    /// Width of the world's outline in design units; the height follows the
    /// world's shape.
    static constexpr float kMapWidth = 64.0f;
    /// Space between the card's edge and the outline.
    static constexpr float kPadding = 4.0f;
    /// How many of the heaviest players (the user aside) get a dot.
    static constexpr int kMarkedPlayers = 5;

    static Minimap* create(eng::Size2 worldSize, eng::RGB8 guiColor);

    /// Dots for the first players of `standings` (heaviest first) and the
    /// user; `followed` (compared for identity), the player spectating
    /// follows, gets the user's ring in its own colour instead.
    void setMarks(const std::vector<Standing>& standings, const void* followed = nullptr);
    void setGuiColor(eng::RGB8 color);

    /// The world's outline inside the card, in the card's units.
    [[nodiscard]] eng::Rect getMapRect() const;
    /// Where a world point lands inside the card; points off the world stay on its edge.
    [[nodiscard]] eng::Point2 mapPoint(eng::Point2 world) const;
    [[nodiscard]] int countShownMarks() const;
    [[nodiscard]] const eng::RoundedRect* getUserMark() const { return m_userMark.get(); }

    bool init(eng::Size2 worldSize, eng::RGB8 guiColor);

private:
    eng::Size2 m_worldSize;
    eng::RefPtr<eng::RoundedRect> m_card;
    eng::RefPtr<eng::RoundedRect> m_outline;
    eng::RefVector<eng::RoundedRect> m_marks;
    eng::RefPtr<eng::RoundedRect> m_userMark;
};
