#pragma once

// The cells mode's scripted sessions through the runner, for its own tests and
// for the tests both modes share: steering by pointing, planned from state
// dumps, and a user who is eaten once its start protection is over.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Value.h"
#include "platform/desktop/support/ScriptSession.h"

namespace cells_runner {

using platformtest::findNode;
using platformtest::fractions;
using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::Point;
using platformtest::positionOf;
using platformtest::tap;

constexpr int kFirstSteeringFrame = 20;
constexpr int kSteeringStep = 20;
constexpr double kPointerReach = 80.0;

inline Point centreOf(const Json::Value& player) { return {player["x"].asDouble(), player["y"].asDouble()}; }
inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline bool isOver(const Json::Value& game) { return game["state"].asInt() == 1; }

/// One scripted session of the cells mode with its own data folder, which
/// every run starts afresh (only the preferences are put back).
class CellsSession : public platformtest::ScriptSession {
public:
    explicit CellsSession(eng::ValueMap preferences = {}, int seed = 1)
        : ScriptSession(std::move(preferences), seed, {"--mode", "cells"}) {}

    /// Presses play, or types a nickname and plays by the Return that ends it.
    void startGame(const std::string& nick = "") {
        if (nick.empty()) {
            script += tap(8, {kDesignWidth / 2.0, kDesignHeight / 2.0});
            return;
        }
        const Json::Value home = run(1);
        const Json::Value* field =
            findNode(home["scene"], [](const Json::Value& n) { return n["type"].asString() == "TextField"; });
        ASSERT_NE(field, nullptr);
        script += tap(3, positionOf(*field));
        // The Return that ends the nickname plays.
        script += "5 text " + nick + "\n6 key return\n";
    }

    /// Points the finger from the user's centre towards what `pick` chooses
    /// in each dump, until `done` holds or `maxFrames` pass. The frame it
    /// held, or none.
    std::optional<int> steer(const std::function<std::optional<Point>(const Json::Value& game)>& pick,
                             const std::function<bool(const Json::Value& game)>& done, int maxFrames,
                             int firstFrame = kFirstSteeringFrame) {
        for (int frame = firstFrame; frame <= maxFrames; frame += kSteeringStep) {
            const Json::Value game = run(frame)["game"];
            if (done(game)) return frame;
            if (isOver(game)) return std::nullopt;
            const std::optional<Point> target = pick(game);
            if (!target) return std::nullopt;
            point(frame, centreOf(game["player"]), *target);
        }
        return std::nullopt;
    }

    /// Puts the steering finger (touch 1) down or moves it so that the user
    /// heads from `from` towards `to`.
    void point(int frame, Point from, Point to) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        if (length <= 0.0) return;
        const Point finger{kDesignWidth / 2.0 + dx / length * kPointerReach,
                           kDesignHeight / 2.0 + dy / length * kPointerReach};
        script += std::to_string(frame) + (m_fingerDown ? " move 1 " : " down 1 ") + fractions(finger) + "\n";
        m_fingerDown = true;
    }

    [[nodiscard]] std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    bool m_fingerDown = false;
};

inline const eng::ValueMap kPointing{{"joypad_enabled", eng::Value(false)}};
// A user who heads for a heavy cell is eaten this many frames after its
// start protection at the latest.
constexpr int kDeathBound = 400;

struct Cell {
    Point at;
    double mass;
    double radius;
};

/// The computer cell heavy enough to eat the user that lies nearest to it.
inline std::optional<Cell> nearestEater(const Json::Value& game) {
    const Point user = centreOf(game["player"]);
    const double mass = game["player"]["total_mass"].asDouble();
    std::optional<Cell> best;
    for (const Json::Value& enemy : game["enemies"]) {
        for (const Json::Value& cell : enemy["cells"]) {
            const Cell c{{cell["x"].asDouble(), cell["y"].asDouble()},
                         cell["mass"].asDouble(),
                         cell["radius"].asDouble()};
            if (c.mass <= mass * 1.3) continue;
            if (!best || distance(c.at, user) - c.radius < distance(best->at, user) - best->radius) best = c;
        }
    }
    return best;
}

/// The frame a game started by `session` steers from when the user is to be
/// eaten: nothing eats it under its start protection, so it holds still until
/// that is nearly over.
inline int lastProtectedFrame(CellsSession& session) {
    const Json::Value game = session.run(kFirstSteeringFrame)["game"];
    EXPECT_EQ(game["state"].asInt(), 2);
    return kFirstSteeringFrame + game["player"]["start_protection"].asInt() - kSteeringStep;
}

/// A session whose user has steered into a heavy cell, steering from
/// `firstFrame` on; the frame it was over by.
inline std::optional<int> getEaten(CellsSession& session, int firstFrame) {
    return session.steer(
        [](const Json::Value& game) -> std::optional<Point> {
            const std::optional<Cell> eater = nearestEater(game);
            if (!eater) return std::nullopt;
            return eater->at;
        },
        isOver, firstFrame + kDeathBound, firstFrame);
}

}  // namespace cells_runner
