#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "snakes/EnemyPlayerNode.h"

/// A snake of a room drawn on the client: it looks as a computer snake of
/// the world does (segments, skin, colour, name tag) but has no mind of its
/// own. Its head goes where the room's head path says and its body follows by
/// the world's following rules.
class PuppetSnakeNode : public EnemyPlayerNode {
public:
    /// A snake of skin `skinKey` (the catalogue's) and colour `color` named
    /// `name`, in the world of `layer`, its body not yet placed.
    static PuppetSnakeNode* create(GameLayer* layer, const std::string& name, const std::string& skinKey,
                                   eng::RGB8 color);

    /// Never steered here.
    void update(float /*dt*/) override {}

    /// The room's mass for the snake: radius and segment sizes follow, the
    /// number of segments does not (`setSegmentCount` says it).
    void takeMass(double mass);
    /// Segments, head included, added at the tail or taken from it.
    void setSegmentCount(int count);
    /// Boosting as the room says.
    void setBoosting(bool boosting);

    bool init(GameLayer* layer, const std::string& name, const std::string& skinKey, eng::RGB8 color);
};
