#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "snakes/online/SnakesView.h"

namespace online {

/// A head position at a server step.
struct PathPoint {
    std::uint32_t step = 0;
    eng::Point2 position;
};

/// A snake as the client knows it from the snapshots so far.
struct KnownSnake {
    std::uint32_t id = 0;
    std::string name;
    std::string skinKey;
    eng::RGB8 color;
    bool person = false;
    double mass = 0.0;
    float radius = 0.0f;
    std::uint16_t segmentCount = 0;
    bool boosting = false;
    /// The head's positions, oldest first, one per step without gaps, up to
    /// the newest step received; the decoder keeps at most a few seconds.
    std::deque<PathPoint> path;
    /// The newest whole body received (head first) and its step; the client
    /// measures its own followed body against it.
    std::vector<eng::Point2> keyframe;
    std::uint32_t keyframeStep = 0;
};

/// The room as the newest complete snapshot left it.
struct SnakesClientState {
    /// The newest complete snapshot (0: none yet), to acknowledge.
    std::uint32_t sequence = 0;
    std::uint32_t step = 0;
    std::uint32_t followedId = 0;
    std::uint32_t appliedInput = 0;
    eng::Rect area;
    /// The snakes in the area, by id; one that left the area or the world is gone.
    std::map<std::uint32_t, KnownSnake> snakes;
    /// The pellets and diamonds in the area, by id.
    std::map<std::uint32_t, PelletView> pellets;
};

}  // namespace online
