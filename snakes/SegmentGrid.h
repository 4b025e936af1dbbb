#pragma once

#include "framework/UniformGrid.h"

class BodyBallNode;
class PlayerNode;

/// What the world's segment grid keeps of each body segment besides its
/// position: its snake, its place in the body and the snake's slot in the
/// world's table of what a search needs of each snake (-1: none), none of
/// which changes while the segment is in the grid.
struct SegmentOwner {
    const PlayerNode* snake = nullptr;
    int place = 0;
    int slot = -1;
};

/// The world's index of body segments by position.
using SegmentGrid = UniformGrid<BodyBallNode, SegmentOwner>;
