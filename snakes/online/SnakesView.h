#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

/// What a room shows of its Snakes world, as values: built by the server from
/// its world, encoded per client against what that client has acknowledged,
/// and rebuilt by the client (`SnakesClientState`) from the packets.
namespace online {

/// Steps of head positions a room keeps per snake: a client whose newest
/// acknowledged snapshot is older than this gets the whole body again.
inline constexpr std::uint32_t kHeadPathSteps = 64;

/// One snake at one step.
struct SnakeView {
    /// Unique in the room for its whole life, never reused; a person's snake
    /// takes the id its Welcome gave.
    std::uint32_t id = 0;
    std::string name;
    std::string skinKey;
    eng::RGB8 color;
    bool person = false;
    double mass = 0.0;
    float radius = 0.0f;
    /// Segments, head included.
    std::uint16_t segmentCount = 0;
    bool boosting = false;
    /// The step of `headPath.back()`: the view's step.
    std::uint32_t step = 0;
    /// The head's position at each of the last steps, oldest first, at most
    /// kHeadPathSteps (fewer for a young snake); the last is the head now.
    std::vector<eng::Point2> headPath;
    /// Every segment's centre now, head first: what a keyframe sends.
    std::vector<eng::Point2> body;
};

/// A pellet or a diamond. Pellets do not move: sent once when they come into
/// view, then only their removal.
struct PelletView {
    std::uint32_t id = 0;
    eng::Point2 position;
    eng::RGB8 color;
    /// A pellet kind of the world (food, dead snake, hyperspeed), or kDiamond.
    std::uint8_t kind = 0;
    /// The drawn scale of the pellet's sprite.
    float scale = 1.0f;
    static constexpr std::uint8_t kDiamond = 255;
};

/// What one client is sent at one snapshot: everything within its area.
struct SnakesClientView {
    std::uint32_t step = 0;
    /// The client's snake while it plays, else the snake it spectates; 0: none.
    std::uint32_t followedId = 0;
    /// The newest input of the client the room has applied (0: none yet).
    std::uint32_t appliedInput = 0;
    /// The world rectangle sent: the client's view at its zoom plus a margin.
    eng::Rect area;
    /// Snakes with a segment in the area (pointers into the room's frame,
    /// valid while the view is encoded).
    std::vector<const SnakeView*> snakes;
    /// Pellets and diamonds whose centre lies in the area.
    std::vector<PelletView> pellets;
};

}  // namespace online
