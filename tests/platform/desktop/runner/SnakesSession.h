#pragma once

// The snake mode's scripted sessions through the runner, for its own tests
// and for the tests both modes share: a nickname, steering by pointing,
// planned from state dumps, and a user who steers into a body.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "platform/desktop/support/ScriptSession.h"

namespace snakes_runner {

using platformtest::findNode;
using platformtest::fractions;
using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::middleOfNearestBody;
using platformtest::Point;
using platformtest::positionOf;
using platformtest::tap;

constexpr int kFirstSteeringFrame = 30;
constexpr int kSteeringStep = 20;
constexpr double kPointerReach = 80.0;

/// One scripted session of the game with its own data folder, which every
/// run starts afresh (only the preferences are put back).
class SnakesSession : public platformtest::ScriptSession {
public:
    explicit SnakesSession(eng::ValueMap preferences = {}, int seed = 1)
        : ScriptSession(std::move(preferences), seed) {}

    /// Types a nickname; the Return that ends it plays.
    void startGame(const std::string& nick) {
        const Json::Value home = run(1);
        const Json::Value* field =
            findNode(home["scene"], [](const Json::Value& n) { return n["type"].asString() == "TextField"; });
        ASSERT_NE(field, nullptr);
        script += tap(5, positionOf(*field));
        script += "8 text " + nick + "\n9 key return\n";
    }

    /// Points the finger from the user's head towards what `pick` chooses in
    /// each dump, until `done` holds or `maxFrames` pass. The frame it held, or none.
    std::optional<int> steer(const std::function<std::optional<Point>(const Json::Value& game)>& pick,
                             const std::function<bool(const Json::Value& game)>& done, int maxFrames) {
        bool down = false;
        for (int frame = kFirstSteeringFrame; frame <= maxFrames; frame += kSteeringStep) {
            const Json::Value game = run(frame)["game"];
            if (done(game)) return frame;
            const std::optional<Point> target = pick(game);
            if (!target) return std::nullopt;
            const Point head{game["player"]["x"].asDouble(), game["player"]["y"].asDouble()};
            const double dx = target->x - head.x;
            const double dy = target->y - head.y;
            const double length = std::hypot(dx, dy);
            if (length <= 0.0) continue;
            const Point finger{kDesignWidth / 2.0 + dx / length * kPointerReach,
                               kDesignHeight / 2.0 + dy / length * kPointerReach};
            script += std::to_string(frame) + (down ? " move 1 " : " down 1 ") + fractions(finger) + "\n";
            down = true;
        }
        return std::nullopt;
    }

    [[nodiscard]] std::string file(const std::string& name) const { return m_dir.file(name); }
};

inline bool isOver(const Json::Value& game) { return game["state"].asInt() == 1; }

inline const eng::ValueMap kPointing{{"joypad_enabled", eng::Value(false)}};
// A game ends long before this when the user steers into a body.
constexpr int kDeathBound = 600;

/// A session whose user has steered into a body; the frame it died by.
inline int dieSteeringIntoABody(SnakesSession& session) {
    session.startGame("Runner");
    const std::optional<int> died = session.steer(middleOfNearestBody, isOver, kDeathBound);
    EXPECT_TRUE(died.has_value()) << "still alive after " << kDeathBound << " frames";
    return died.value_or(kDeathBound);
}

}  // namespace snakes_runner
