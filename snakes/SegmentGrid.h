#pragma once

#include "framework/UniformGrid.h"

class BodyBallNode;
class PlayerNode;

/// What the world's segment grid keeps of each body segment besides its
/// position: its snake and its place in the body, neither of which changes
/// while the segment is in the grid.
struct SegmentOwner {
    const PlayerNode* snake = nullptr;
    int place = 0;
};

/// The world's index of body segments by position.
using SegmentGrid = UniformGrid<BodyBallNode, SegmentOwner>;
