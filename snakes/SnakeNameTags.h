#pragma once

#include <map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class Label;
}  // namespace eng
class PlayerNode;

/// The names of the snakes in the world, each just below its snake's head and
/// the same size on screen whatever the zoom, as the cells carry theirs.
/// Drawn above every snake, so a body crossing a name does not hide it.
class SnakeNameTags final : public eng::Node {
public:
    /// Scale of a name on screen: the world's zoom is divided out.
    static constexpr float kScreenScale = 0.6f;

    static SnakeNameTags* create();

    /// One tag for each of `snakes` (those taking part now), under its head;
    /// tags of snakes no longer listed go. `worldScale` is the camera's zoom.
    void refresh(const std::vector<PlayerNode*>& snakes, float worldScale);

    [[nodiscard]] std::size_t countTags() const { return m_tags.size(); }

    bool init();

private:
    struct Tag {
        eng::RefPtr<eng::Label> label;
        unsigned long long seen = 0;  // the refresh that last placed it
        int snakeId = 0;              // whose tag it is: the address alone may be a newcomer's
    };
    /// Keyed by the snake's address, compared for identity only: a tag
    /// outlives nothing. A snake that arrives where one left since the last
    /// refresh (the allocator hands out freed memory again) has the same
    /// address; its id tells it apart, so that it gets a tag of its own, as
    /// anywhere else, and the labels' order does not depend on the allocator.
    std::map<const PlayerNode*, Tag> m_tags;
    unsigned long long m_refresh = 0;
};
