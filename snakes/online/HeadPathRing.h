#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Geometry.h"
#include "snakes/online/SnakesView.h"

namespace online {

/// The head positions of one snake over its last kHeadPathSteps steps, one a
/// step: the room adds the head after every step, the views copy the path.
class HeadPathRing {
public:
    void push(eng::Point2 head);
    /// Oldest first, the newest last; at most kHeadPathSteps.
    void copyTo(std::vector<eng::Point2>& out) const;
    [[nodiscard]] std::size_t size() const { return m_size; }

private:
    std::array<eng::Point2, kHeadPathSteps> m_points{};
    std::size_t m_next = 0;
    std::size_t m_size = 0;
};

}  // namespace online
