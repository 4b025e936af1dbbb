// The desktop's controls driven through the runner's script verbs, as the
// window hands them over: the pointer aims and its button boosts, the stick
// steers and the action button boosts (snakes) or splits (cells), Return
// plays. Cells steering is planned from state dumps, each step replaying the
// script so far (runs are deterministic).

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/render/Png.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::Point;

Point headOf(const Json::Value& game) {
    return {game["player"]["x"].asDouble(), game["player"]["y"].asDouble()};
}
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string stickLine(int frame, double dx, double dy) {
    char text[64];
    std::snprintf(text, sizeof text, "%d stick %.4f %.4f\n", frame, dx, dy);
    return text;
}

class Session : public platformtest::ScriptSession {
public:
    explicit Session(std::vector<std::string> options = {}) : ScriptSession({}, 1, std::move(options)) {}

    /// The game's part of the dump after `frames` frames.
    Json::Value game(int frames) { return run(frames)["game"]; }
};

TEST(DesktopControlsRunnerTest, ReturnPlaysFromTheHomeScreen) {
    for (const char* mode : {"snakes", "cells"}) {
        SCOPED_TRACE(mode);
        Session session({"--mode", mode});
        session.script = "5 key return\n";
        EXPECT_EQ(session.game(4)["state"].asInt(), 1);
        const Json::Value game = session.game(8);
        EXPECT_EQ(game["state"].asInt(), 2);
        EXPECT_FALSE(game["home_shown"].asBool());
    }
}

TEST(DesktopControlsRunnerTest, ASnakeSteersWhileItBoostsByPointerOrByStickAndAction) {
    struct Case {
        const char* what;
        std::string script;
        double targetX;  // the sign of the target's x while boosting: -1, 0 or 1
    };
    const std::vector<Case> cases{
        {"pointer",
         "10 pointer move 0.8 0.5\n"  // aim to the right, no button
         "30 pointer down 0.8 0.5\n"  // boost
         "32 pointer move 0.3 0.3\n"  // and aim up and to the left while boosting
         "40 pointer up 0.3 0.3\n",
         -1.0},
        {"stick and action",
         "10 stick 1 0\n"
         "30 action down\n"
         "32 stick 0 -1\n"  // up on the screen
         "40 action up\n",
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        session.script = "5 key return\n" + c.script;

        const Json::Value cruising = session.game(28);
        ASSERT_EQ(cruising["state"].asInt(), 2);
        EXPECT_FALSE(cruising["player"]["hyperspeed"].asBool());
        EXPECT_GT(cruising["player"]["target"][0].asDouble(), 0.0);
        EXPECT_NEAR(cruising["player"]["target"][1].asDouble(), 0.0, 1e-3);
        const double cruise = distance(headOf(session.game(20)), headOf(cruising)) / 8.0;

        const Point turnStart = headOf(session.game(32));
        const Json::Value boosting = session.game(38);
        const Json::Value& player = boosting["player"];
        EXPECT_TRUE(player["hyperspeed"].asBool());
        // The boost needs mass to burn; the user starts with enough for these frames.
        EXPECT_GE(player["mass"].asDouble(), 15.0);
        EXPECT_GT(player["target"][1].asDouble(), 0.0);
        if (c.targetX < 0.0) {
            EXPECT_LT(player["target"][0].asDouble(), 0.0);
        } else {
            EXPECT_NEAR(player["target"][0].asDouble(), 0.0, 1e-3);
        }
        // Heading up (the world's y runs up), twice as fast as cruising.
        const Point boosted = headOf(boosting);
        EXPECT_GT(boosted.y, turnStart.y);
        EXPECT_GT(distance(turnStart, boosted) / 6.0, 1.8 * cruise);

        EXPECT_FALSE(session.game(42)["player"]["hyperspeed"].asBool());
    }
}

TEST(DesktopControlsRunnerTest, TheRestingPointerAimsAsSoonAsAGameStartsOrGoesOn) {
    // A pointer at 0.85 or 0.15 of the width, at half the height, aims this
    // far to the right or left of the screen centre, where the user's player is.
    const double kRight = 0.35 * platformtest::kDesignWidth;
    struct Case {
        const char* what;
        std::string script;
        Point target;
    };
    const std::vector<Case> cases{
        {"a game started under it", "3 pointer move 0.85 0.5\n5 key return\n", {kRight, 0.0}},
        {"the player's pause lifted",
         "5 key return\n10 pointer move 0.85 0.5\n20 pause\n25 pointer move 0.15 0.5\n30 pause\n",
         {-kRight, 0.0}},
        {"the quit dialog cancelled",
         "5 key return\n10 pointer move 0.85 0.5\n20 key back\n25 pointer move 0.15 0.5\n30 key back\n",
         {-kRight, 0.0}},
        {"the focus back",
         "5 key return\n10 pointer move 0.85 0.5\n20 focus out\n25 pointer move 0.15 0.5\n30 focus in\n",
         {-kRight, 0.0}},
        // The stick steered last: the pointer that did not move since is not what steers.
        {"a pause after the stick steered",
         "5 key return\n10 pointer move 0.85 0.5\n15 stick 0 -1\n16 stick 0 0\n20 pause\n30 pause\n",
         {0.0, 200.0}},
    };
    for (const char* mode : {"snakes", "cells"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.what);
            Session session({"--mode", mode});
            session.script = c.script;
            const Json::Value game = session.game(33);
            ASSERT_EQ(game["state"].asInt(), 2);
            EXPECT_NEAR(game["player"]["target"][0].asDouble(), c.target.x, 0.05);
            EXPECT_NEAR(game["player"]["target"][1].asDouble(), c.target.y, 0.05);
        }
    }
}

TEST(DesktopControlsRunnerTest, ThePointerBoostsDownToTheWindowsBottomEdge) {
    // The desktop shows no banner, so no strip along the bottom is kept from the game.
    Session session;
    session.script = "5 key return\n30 pointer down 0.5 0.995\n";
    EXPECT_FALSE(session.game(29)["player"]["hyperspeed"].asBool());
    EXPECT_TRUE(session.game(34)["player"]["hyperspeed"].asBool());
}

/// A cell of `mass` or more than `than` times the user's mass: a danger.
struct Threat {
    Point at;
    double radius;
};

std::vector<Threat> threats(const Json::Value& game, double userMass) {
    std::vector<Threat> found;
    for (const Json::Value& enemy : game["enemies"]) {
        for (const Json::Value& cell : enemy["cells"]) {
            if (cell["mass"].asDouble() <= userMass * 1.2) continue;
            found.push_back({{cell["x"].asDouble(), cell["y"].asDouble()}, cell["radius"].asDouble()});
        }
    }
    return found;
}

/// Steers the user's cell with the stick from pellet to pellet, away from the
/// cells that could eat it, until it weighs `mass`; the frame it does, or none.
std::optional<int> growTo(Session& session, double mass) {
    constexpr int kPlanFrames = 60;      // how far ahead each plan runs
    constexpr double kKeepAway = 300.0;  // pellets this near a danger are left
    constexpr double kFleeGap = 150.0;
    constexpr double kWarnGap = 600.0;
    int frame = 10;
    while (frame < 3000) {
        const Json::Value game = session.game(frame);
        if (game["state"].asInt() != 2) return std::nullopt;
        const Json::Value& player = game["player"];
        const double userMass = player["total_mass"].asDouble();
        if (userMass >= mass) return frame;
        const Point user{player["x"].asDouble(), player["y"].asDouble()};

        const std::vector<Threat> dangers = threats(game, userMass);
        Point away{0.0, 0.0};
        double closest = 1e9;
        for (const Threat& t : dangers) {
            const double d = distance(t.at, user);
            const double gap = std::max(d - t.radius, 1.0);
            closest = std::min(closest, d - t.radius);
            if (gap < kWarnGap) {
                away.x += (user.x - t.at.x) / d / gap;
                away.y += (user.y - t.at.y) / d / gap;
            }
        }
        if (closest < kFleeGap) {
            const double length = std::hypot(away.x, away.y);
            session.script += stickLine(frame, away.x / length, -away.y / length);
            frame += 30;
            continue;
        }

        std::vector<Point> pellets;
        for (const Json::Value& at : game["pellet_positions"]) {
            const Point p{at[0].asDouble(), at[1].asDouble()};
            bool safe = true;
            for (const Threat& t : dangers) safe = safe && distance(p, t.at) > t.radius + kKeepAway;
            if (safe) pellets.push_back(p);
        }
        if (away.x != 0.0 || away.y != 0.0) {
            std::vector<Point> ahead;
            for (const Point& p : pellets) {
                if ((p.x - user.x) * away.x + (p.y - user.y) * away.y > 0.0) ahead.push_back(p);
            }
            if (!ahead.empty()) pellets = ahead;
        }

        // A few pellets in turn, each reached at the cell's speed (7.5 / mass^0.2 a frame).
        const double speed = 7.5 / std::pow(userMass, 0.2);
        int at = frame;
        Point from = user;
        while (at - frame < kPlanFrames && !pellets.empty()) {
            auto nearest = pellets.begin();
            for (auto it = pellets.begin(); it != pellets.end(); ++it) {
                if (distance(*it, from) < distance(*nearest, from)) nearest = it;
            }
            const Point to = *nearest;
            pellets.erase(nearest);
            const double length = std::max(distance(to, from), 1.0);
            session.script += stickLine(at, (to.x - from.x) / length, -(to.y - from.y) / length);
            at += std::max(1, static_cast<int>(length / speed));
            from = to;
        }
        frame = std::min(at, frame + kPlanFrames);
    }
    return std::nullopt;
}

TEST(DesktopControlsRunnerTest, ACellSteeredByTheStickSplitsWhenTheActionButtonIsLetGo) {
    Session session({"--mode", "cells"});
    session.script = "5 key return\n";
    const std::optional<int> grown = growTo(session, 37.0);
    ASSERT_TRUE(grown.has_value()) << "the user did not grow heavy enough to split";
    const int frame = *grown;

    const Json::Value before = session.game(frame);
    ASSERT_EQ(before["player"]["cells"].size(), 1u);
    EXPECT_TRUE(before["split_button"]["lit"].asBool());
    // Let go of the stick: the cell keeps its heading.
    session.script += std::to_string(frame) + " stick 0 0\n";
    session.script += std::to_string(frame + 1) + " action down\n";
    session.script += std::to_string(frame + 4) + " action up\n";
    const Json::Value held = session.game(frame + 3);
    EXPECT_EQ(held["player"]["cells"].size(), 1u);
    EXPECT_EQ(held["player"]["target"], before["player"]["target"]);

    const Json::Value after = session.game(frame + 6);
    ASSERT_EQ(after["state"].asInt(), 2);
    ASSERT_EQ(after["player"]["cells"].size(), 2u);
    const Json::Value& cells = after["player"]["cells"];
    EXPECT_NEAR(cells[0]["mass"].asDouble(), cells[1]["mass"].asDouble(), 1e-6);
    EXPECT_NEAR(after["player"]["total_mass"].asDouble(), before["player"]["total_mass"].asDouble(), 0.5);
}

#ifdef ARENA_EXE

/// The preferences a run left in `dataDir`, as the game reads them.
eng::ValueMap preferencesIn(const std::string& dataDir) {
    eng::ValueMap values;
    const std::string file = dataDir + "/preferences";
    if (std::filesystem::exists(file)) {
        EXPECT_TRUE(eng::UserDefault::parse(platformtest::readFile(file), values));
    }
    return values;
}

std::string mouseModeIn(const std::string& dataDir) {
    const eng::ValueMap values = preferencesIn(dataDir);
    const auto found = values.find("desktop_mouse_mode");
    return found == values.end() ? "(none)" : found->second.asString();
}

TEST(DesktopControlsRunnerTest, AWindowSteersAndBoostsByThePointerAndRemembersTheMouseMode) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    platformtest::TempDirectory dir;
    const std::string data = dir.file("data");
    const std::vector<std::string> environment{"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    auto window = [&](std::vector<std::string> args) {
        std::vector<std::string> all{"xvfb-run", "-a",     "-s",      "-screen 0 1280x1024x24",
                                     ARENA_EXE,  "--size", "540x960", "--data-dir",
                                     data,       "--seed", "1"};
        all.insert(all.end(), args.begin(), args.end());
        return platformtest::runProgram("/usr/bin/env", all, dir, environment);
    };
    // Aim right, then hold the button and aim up and to the left: boosting
    // while steering, to the end of the run (short enough for the mass the
    // boost burns).
    const std::string script = dir.write("steer.txt",
                                         "5 key return\n"
                                         "10 pointer move 0.8 0.5\n"
                                         "33 pointer down 0.8 0.5\n"
                                         "35 pointer move 0.25 0.3\n");
    platformtest::ProcessResult result =
        window({"--frames", "40", "--script", script, "--shot", "39:" + dir.file("boost.png"), "--state-out",
                dir.file("end.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    const Json::Value player =
        platformtest::parse(platformtest::readFile(dir.file("end.json")))["game"]["player"];
    EXPECT_TRUE(player["hyperspeed"].asBool());
    EXPECT_LT(player["target"][0].asDouble(), 0.0);
    EXPECT_GT(player["target"][1].asDouble(), 0.0);
    const auto shot = eng::readPng(dir.file("boost.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 540);
    // The desktop mode is the window's own until another is chosen.
    EXPECT_EQ(mouseModeIn(data), "(none)");

    result = window({"--frames", "3", "--mouse", "touch"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(mouseModeIn(data), "touch");
    // A headless run has no mouse: it leaves the choice alone.
    result = platformtest::runProgram(
        ARENA_EXE, {"--headless", "--frames", "3", "--data-dir", data, "--mouse", "desktop"}, dir);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(mouseModeIn(data), "touch");
    result = window({"--frames", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(mouseModeIn(data), "touch");
    result = window({"--frames", "3", "--mouse", "desktop"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(mouseModeIn(data), "desktop");
}

#endif  // ARENA_EXE

}  // namespace
