// Resizing the frame through the runner: the screens are laid out for the new
// shape exactly as a fresh start at that size lays them out, once the size has
// settled and the user is back on the plain home screen; until then the old
// layout stays, letterboxed in the new frame. A game under way takes the new
// frame at once, in the same world. What the user has (the nickname typed,
// the mode) survives, and the engine holds no more than before.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ScreenRelayout.h"
#include "engine/core/Value.h"
#include "engine/render/Png.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::parse;
using platformtest::Point;
using platformtest::positionOf;
using platformtest::readFile;

struct Frame {
    int width;
    int height;
};

constexpr Frame kPortrait{540, 960};
constexpr Frame kLandscape{1280, 720};
// The rebuild waits this long after the last resize, and is swapped in at
// the end of that step.
constexpr int kSettle = static_cast<int>(ScreenRelayout::kSettleFrames);
// Long enough after a rebuild for every fade of the new screens to be over.
constexpr int kAfterRebuild = 60;

std::string sizeText(Frame f) { return std::to_string(f.width) + "x" + std::to_string(f.height); }

std::string resize(int frame, Frame f) {
    return std::to_string(frame) + " resize " + std::to_string(f.width) + " " + std::to_string(f.height) +
           "\n";
}

/// Where design points are in a frame shown with a design size (centred and
/// scaled to fit, as the director shows it), as the script's frame fractions.
struct View {
    Frame frame;
    eng::Size2 design;

    /// The view a fresh start at `f` has.
    static View freshAt(Frame f) {
        return {f,
                AppDelegate::designSizeForFrame({static_cast<float>(f.width), static_cast<float>(f.height)})};
    }

    [[nodiscard]] std::string at(Point p) const {
        const double fw = frame.width;
        const double fh = frame.height;
        const double dw = design.width;
        const double dh = design.height;
        const double scale = std::min(fw / dw, fh / dh);
        const double left = (fw - dw * scale) / 2.0;
        const double top = (fh - dh * scale) / 2.0;
        char text[64];
        std::snprintf(text, sizeof text, "%.5f %.5f", (left + p.x * scale) / fw,
                      (top + (dh - p.y) * scale) / fh);
        return text;
    }
    [[nodiscard]] std::string tap(int when, Point p, int id = 0) const {
        const std::string finger = " " + std::to_string(id) + " " + at(p) + "\n";
        return std::to_string(when) + " down" + finger + std::to_string(when + 1) + " up" + finger;
    }
    [[nodiscard]] Point centre() const {
        return {static_cast<double>(design.width) / 2.0, static_cast<double>(design.height) / 2.0};
    }
};

/// The screens of a dump without the world (its content is random): each
/// node's place in the tree, type, name, position on screen and visibility.
/// The places of the minimap and the kill feed count; the marks and lines
/// inside them show what happens in the world. Without `rankArrow`, less the
/// arrow after the global rank, which stands wherever the rank's text ends
/// once a rank comes in.
std::vector<std::string> screens(const Json::Value& dump, bool rankArrow = true) {
    std::vector<std::string> lines;
    const std::function<void(const Json::Value&, const std::string&)> walk = [&](const Json::Value& node,
                                                                                 const std::string& path) {
        const std::string type = node["type"].asString();
        if (type == "GameNode" || type == "GameNodeCells") return;
        const std::string here = path + "/" + type + "'" + node["name"].asString() + "'";
        char place[96];
        std::snprintf(place, sizeof place, " %.3f %.3f %s", node["wx"].asDouble(), node["wy"].asDouble(),
                      node["visible"].asBool() ? "shown" : "hidden");
        lines.push_back(here + place);
        if (type == "Minimap" || type == "KillFeed") return;
        const Json::Value* previous = nullptr;
        for (const Json::Value& child : node["children"]) {
            const bool arrow = previous && (*previous)["text"].asString().rfind("Global Rank", 0) == 0 &&
                               child["type"].asString() == "Sprite";
            if (rankArrow || !arrow) walk(child, here);
            previous = &child;
        }
    };
    walk(dump["scene"], "");
    return lines;
}

/// Positions only: what a game changes on screen (the display shown, the
/// panel faded in, the dimming layer made at the first game over) is not the
/// layout.
std::vector<std::string> positions(const Json::Value& dump) {
    std::vector<std::string> lines;
    for (const std::string& line : screens(dump, false)) {
        if (line.find("/LayerColor''") != std::string::npos) continue;
        lines.push_back(line.substr(0, line.rfind(' ')));
    }
    return lines;
}

/// Equal lists, or the lines that differ.
::testing::AssertionResult sameLines(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << actual.size() << " lines, expected " << expected.size();
    int shown = 0;
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()) && shown < 12; ++i) {
        const std::string a = i < actual.size() ? actual[i] : "(none)";
        const std::string e = i < expected.size() ? expected[i] : "(none)";
        if (a == e) continue;
        failure << "\n  line " << i << ": " << a << "\n      expected: " << e;
        ++shown;
    }
    return failure;
}

const Json::Value* byType(const Json::Value& dump, const std::string& type) {
    return findNode(dump["scene"], [&](const Json::Value& n) { return n["type"].asString() == type; });
}

/// One scripted session of a mode, started at a frame size, that can write
/// dumps along the way.
class Session : public platformtest::ScriptSession {
public:
    Session(const std::string& mode, Frame start, eng::ValueMap preferences = {})
        : ScriptSession(std::move(preferences), 1, {"--mode", mode, "--size", sizeText(start)}) {}

    void dumpAt(int frame, const std::string& name) {
        script += std::to_string(frame) + " state " + m_dir.file(name + ".json") + "\n";
    }
    void shotAt(int frame, const std::string& name) {
        script += std::to_string(frame) + " shot " + m_dir.file(name + ".png") + "\n";
    }
    [[nodiscard]] Json::Value dump(const std::string& name) const {
        return parse(readFile(m_dir.file(name + ".json")));
    }
    [[nodiscard]] std::string file(const std::string& name) const { return m_dir.file(name); }

    /// How many scenes were built from frame `from` on (and before `to`):
    /// each new home screen tells the host to hide the banner as it shows up.
    [[nodiscard]] int scenesBuiltFrom(int from, int to = 1 << 30) const {
        int built = 0;
        std::istringstream lines(hostLog());
        for (std::string line; std::getline(lines, line);) {
            const Json::Value entry = parse(line);
            const int frame = entry["frame"].asInt();
            if (entry["dir"].asString() != "out" || frame < from || frame >= to) continue;
            built += parse(entry["envelope"].asString())["calling_method_name"].asString() == "hideBanner";
        }
        return built;
    }
};

/// The last dump of a fresh start of `mode` at `f` after `frames` frames.
Json::Value freshStart(const std::string& mode, Frame f, int frames, eng::ValueMap preferences = {}) {
    Session fresh(mode, f, std::move(preferences));
    return fresh.run(frames);
}

const char* const kModes[] = {"snakes", "cells"};

TEST(RelayoutRunnerTest, AtTheHomeScreenAResizeLaysTheScreensOutAsAFreshStartAtTheNewSize) {
    for (const std::string mode : kModes) {
        Session session(mode, kPortrait);
        session.script += resize(10, kLandscape);
        session.dumpAt(10 + kSettle + kAfterRebuild, "landscape");
        const int back = 10 + kSettle + kAfterRebuild + 10;
        session.script += resize(back, kPortrait);
        session.dumpAt(back + kSettle + kAfterRebuild, "portrait");
        const Json::Value end = session.run(back + kSettle + kAfterRebuild + 1);

        const Json::Value landscape = freshStart(mode, kLandscape, kAfterRebuild);
        const Json::Value portrait = freshStart(mode, kPortrait, kAfterRebuild);
        ASSERT_NE(screens(landscape), screens(portrait)) << mode;
        EXPECT_TRUE(sameLines(screens(session.dump("landscape")), screens(landscape))) << mode;
        EXPECT_TRUE(sameLines(screens(session.dump("portrait")), screens(portrait))) << mode;
        EXPECT_EQ(end["game"]["mode"].asString(), mode);
        EXPECT_EQ(end["game"]["state"].asInt(), 1) << mode;
        EXPECT_EQ(end["scene"]["children"].size(), 1u) << mode;
    }
}

TEST(RelayoutRunnerTest, SeveralResizesInARowAreLaidOutOnceForTheLastSize) {
    const Frame square{1000, 1000};
    Session session("snakes", kPortrait);
    session.dumpAt(9, "before");
    session.script += resize(10, kLandscape) + resize(12, {800, 600}) + resize(14, square);
    // Still the old layout while the size settles.
    session.dumpAt(14 + kSettle - 1, "settling");
    session.dumpAt(14 + kSettle + kAfterRebuild, "after");
    session.run(14 + kSettle + kAfterRebuild + 1);

    EXPECT_TRUE(sameLines(screens(session.dump("settling")), screens(session.dump("before"))));
    EXPECT_TRUE(
        sameLines(screens(session.dump("after")), screens(freshStart("snakes", square, kAfterRebuild))));
    EXPECT_EQ(session.scenesBuiltFrom(10), 1);
}

TEST(RelayoutRunnerTest, AResizeBackToTheSizeInUseChangesNothing) {
    // Back before the size settled; and a larger frame of the same shape.
    Session resized("snakes", kPortrait);
    resized.script += resize(10, kLandscape) + resize(14, kPortrait) + resize(40, {1080, 1920});
    resized.dumpAt(15, "back");
    const Json::Value end = resized.run(100);
    Session still("snakes", kPortrait);
    still.dumpAt(15, "back");
    const Json::Value unresized = still.run(100);

    EXPECT_EQ(resized.scenesBuiltFrom(10), 0);
    // The same game to the last pellet, and nothing left waiting in the engine.
    EXPECT_EQ(resized.dump("back")["game"]["engine"], still.dump("back")["game"]["engine"]);
    EXPECT_EQ(end["game"], unresized["game"]);
    EXPECT_EQ(end["scene"], unresized["scene"]);
}

TEST(RelayoutRunnerTest, TheEngineHoldsNoMoreAfterTenRelayouts) {
    for (const std::string mode : kModes) {
        Session session(mode, kPortrait);
        session.dumpAt(9, "start");
        constexpr int kEvery = kSettle + 25;
        for (int i = 0; i < 10; ++i) {
            const int at = 10 + i * kEvery;
            session.script += resize(at, i % 2 == 0 ? kLandscape : kPortrait);
            session.dumpAt(at + kSettle + 20, "after" + std::to_string(i));
        }
        session.run(10 + 10 * kEvery + 1);

        EXPECT_EQ(session.scenesBuiltFrom(10), 10) << mode;
        const Json::Value start = session.dump("start")["game"]["engine"];
        const Json::Value landscapeStart = freshStart(mode, kLandscape, 5);
        const Json::Value landscapeBar = *byType(landscapeStart, "HomeGui");
        for (int i = 0; i < 10; ++i) {
            const Json::Value after = session.dump("after" + std::to_string(i));
            const Json::Value& engine = after["game"]["engine"];
            for (const char* figure : {"observers", "listeners", "timers"}) {
                EXPECT_EQ(engine[figure], start[figure]) << mode << " " << figure << " after relayout " << i;
            }
            // Each one was laid out for its own shape.
            const Json::Value* home = byType(after, "HomeGui");
            ASSERT_NE(home, nullptr);
            EXPECT_EQ((*home)["children"][0]["wx"] == landscapeBar["children"][0]["wx"], i % 2 == 0)
                << mode << " relayout " << i;
        }
    }
}

TEST(RelayoutRunnerTest, ANicknameTypedBeforeAResizeStaysAndNamesTheNextGame) {
    for (const std::string mode : kModes) {
        Session session(mode, kPortrait);
        const View portrait = View::freshAt(kPortrait);
        const View landscape = View::freshAt(kLandscape);
        const Json::Value first = session.run(1);
        const Json::Value* field = byType(first, "TextField");
        ASSERT_NE(field, nullptr);
        session.script += portrait.tap(3, positionOf(*field));
        // A touch elsewhere closes the keyboard without playing (Return would play).
        session.script +=
            "5 text Runner\n" + portrait.tap(6, {portrait.centre().x, 1.6 * portrait.centre().y});
        session.script += resize(20, kLandscape);
        session.dumpAt(20 + kSettle + 20, "relaid");
        session.script += landscape.tap(80, landscape.centre());
        const Json::Value playing = session.run(100);

        const Json::Value relaid = session.dump("relaid");
        EXPECT_EQ(session.scenesBuiltFrom(20), 1) << mode;
        EXPECT_EQ((*byType(relaid, "TextField"))["text"].asString(), "Runner") << mode;
        EXPECT_EQ(playing["game"]["state"].asInt(), 2) << mode;
        EXPECT_EQ(playing["game"]["player"]["name"].asString(), "Runner") << mode;
    }
}

TEST(RelayoutRunnerTest, WhileANicknameIsBeingTypedTheLayoutWaitsAndKeepsEveryLetter) {
    Session session("snakes", kPortrait);
    const View portrait = View::freshAt(kPortrait);
    const Json::Value first = session.run(1);
    const Json::Value* field = byType(first, "TextField");
    ASSERT_NE(field, nullptr);
    session.script += portrait.tap(3, positionOf(*field));
    session.script += "5 text Ada\n";
    session.dumpAt(9, "before");
    session.script += resize(10, kLandscape);
    session.dumpAt(10 + kSettle + 20, "typing");
    session.script += std::to_string(10 + kSettle + 25) + " text  L.\n";
    // The old layout stays, letterboxed, while the keyboard is up; a touch
    // above the play button closes it without playing (Return would play).
    const View letterboxed{kLandscape, portrait.design};
    session.script += letterboxed.tap(10 + kSettle + 30, {portrait.centre().x, 1.6 * portrait.centre().y});
    const Json::Value end = session.run(10 + kSettle + 30 + kAfterRebuild);

    const Json::Value typing = session.dump("typing");
    EXPECT_TRUE(typing["game"]["home"]["keyboard_open"].asBool());
    EXPECT_TRUE(sameLines(positions(typing), positions(session.dump("before"))));
    EXPECT_EQ(session.scenesBuiltFrom(10), 1);
    EXPECT_EQ((*byType(end, "TextField"))["text"].asString(), "Ada L.");
    EXPECT_TRUE(sameLines(positions(end), positions(freshStart("snakes", kLandscape, kAfterRebuild))));
}

// ---- a resize during a game -------------------------------------------------------

constexpr int kSteerFrom = 30;
constexpr int kSteerEvery = 20;
constexpr double kPointerReach = 80.0;
constexpr int kDeathBound = 900;
const eng::ValueMap kPointing{{"joypad_enabled", eng::Value(false)}};

Point playerOf(const Json::Value& game) {
    return {game["player"]["x"].asDouble(), game["player"]["y"].asDouble()};
}

/// Cells: the nearest computer cell heavy enough to eat the user.
std::optional<Point> cellToBeEatenBy(const Json::Value& game) {
    const Point user = playerOf(game);
    const double mass = game["player"]["total_mass"].asDouble();
    std::optional<Point> target;
    double best = 0.0;
    for (const Json::Value& enemy : game["enemies"]) {
        for (const Json::Value& cell : enemy["cells"]) {
            if (cell["mass"].asDouble() <= mass * 1.3) continue;
            const Point at{cell["x"].asDouble(), cell["y"].asDouble()};
            const double d = std::hypot(at.x - user.x, at.y - user.y) - cell["radius"].asDouble();
            if (!target || d < best) {
                best = d;
                target = at;
            }
        }
    }
    return target;
}

/// Steers the user (touch 1, pointing) through `view` towards what `pick`
/// chooses in each dump until the game is over; the frame it was over by.
std::optional<int> steerToTheEnd(Session& session, const View& view,
                                 const std::function<std::optional<Point>(const Json::Value&)>& pick) {
    bool down = false;
    for (int frame = kSteerFrom; frame <= kDeathBound; frame += kSteerEvery) {
        const Json::Value game = session.run(frame)["game"];
        if (game["state"].asInt() == 1) return frame;
        const std::optional<Point> target = pick(game);
        if (!target) return std::nullopt;
        const Point from = playerOf(game);
        const double dx = target->x - from.x;
        const double dy = target->y - from.y;
        const double length = std::hypot(dx, dy);
        if (length <= 0.0) continue;
        const Point finger{view.centre().x + dx / length * kPointerReach,
                           view.centre().y + dy / length * kPointerReach};
        session.script += std::to_string(frame) + (down ? " move 1 " : " down 1 ") + view.at(finger) + "\n";
        down = true;
    }
    return std::nullopt;
}

/// The lines of `lines` that are (`inside` true) or are not part of what play
/// shows over the world: the display, the settings panel (it opens during a
/// game too) and the game-over panel.
std::vector<std::string> display(const std::vector<std::string>& lines, bool inside = true) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        const bool part = line.find("/HudNode'") != std::string::npos ||
                          line.find("/HudNodeCells'") != std::string::npos ||
                          line.find("/SettingsNode'") != std::string::npos ||
                          line.find("/GameOverNode'") != std::string::npos;
        if (part == inside) kept.push_back(line);
    }
    return kept;
}

/// The names of the computer players: a world built afresh would have others.
std::vector<std::string> enemyNames(const Json::Value& dump) {
    std::vector<std::string> names;
    for (const Json::Value& enemy : dump["game"]["enemies"]) names.push_back(enemy["name"].asString());
    return names;
}

TEST(RelayoutRunnerTest, DuringAGameTheGameAndItsPanelTakeTheNewFrameAtOnceAndTheScreensAroundWaitUntilHome) {
    struct Case {
        const char* mode;
        std::function<std::optional<Point>(const Json::Value&)> pick;
    };
    const Case cases[] = {{"snakes", platformtest::middleOfNearestBody}, {"cells", cellToBeEatenBy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Session session(c.mode, kPortrait, kPointing);
        const View portrait = View::freshAt(kPortrait);
        const View landscape = View::freshAt(kLandscape);
        session.script += portrait.tap(8, portrait.centre());
        session.dumpAt(19, "playing");
        session.script += resize(20, kLandscape);
        session.dumpAt(21, "resized");
        session.shotAt(22, "resized");
        const std::optional<int> over = steerToTheEnd(session, landscape, c.pick);
        ASSERT_TRUE(over.has_value()) << "still playing after " << kDeathBound << " frames";

        const Json::Value atPanel = session.run(*over + 90);
        EXPECT_TRUE(atPanel["game"]["game_over_shown"].asBool());
        const Json::Value* panel = byType(atPanel, "GameOverNode");
        ASSERT_NE(panel, nullptr);
        const Json::Value* homeButton = findNode(*panel, [&](const Json::Value& n) {
            return n["type"].asString() == "Button" && n["wx"].asDouble() < (*panel)["wx"].asDouble();
        });
        ASSERT_NE(homeButton, nullptr);
        // The panel lies in the middle of the new frame.
        EXPECT_NEAR((*panel)["wx"].asDouble(), landscape.centre().x, 1e-3);
        EXPECT_NEAR((*panel)["wy"].asDouble(), landscape.centre().y, 1e-3);
        const int home = *over + 90;
        session.script += std::to_string(home) + " up 1 " + landscape.at(landscape.centre()) + "\n";
        session.script += landscape.tap(home + 5, positionOf(*homeButton));
        session.dumpAt(home + 5, "before_home");
        const Json::Value end = session.run(home + 5 + kAfterRebuild);

        // The same game in the same world goes on, its display laid out as a
        // game started at the new size lays it out.
        // (The release on the home button is at home + 6.)
        EXPECT_EQ(session.scenesBuiltFrom(20, home + 6), 0);
        const Json::Value resized = session.dump("resized");
        EXPECT_EQ(resized["game"]["state"].asInt(), 2);
        EXPECT_EQ(enemyNames(resized), enemyNames(session.dump("playing")));
        Session fresh(c.mode, kLandscape, kPointing);
        fresh.script += landscape.tap(8, landscape.centre());
        EXPECT_TRUE(sameLines(display(positions(resized)), display(positions(fresh.run(21)))));
        // The screens around play (the home screen and its stores) keep the
        // layout they were built with until the user is back home.
        EXPECT_TRUE(sameLines(display(positions(session.dump("before_home")), false),
                              display(positions(session.dump("playing")), false)));
        // Back home: the fresh layout of the new size (the new scene came in at
        // the end of step home + 6, so it is two steps younger than the run).
        EXPECT_EQ(end["game"]["state"].asInt(), 1);
        EXPECT_TRUE(end["game"]["home_shown"].asBool());
        EXPECT_TRUE(
            sameLines(screens(end), screens(freshStart(c.mode, kLandscape, kAfterRebuild - 2, kPointing))));

        // The game fills the frame: no bars at its sides.
        const std::optional<eng::Image> shot = eng::readPng(session.file("resized.png"));
        ASSERT_TRUE(shot.has_value());
        ASSERT_EQ(shot->width, kLandscape.width);
        const auto pixel = [&](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot->width) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            return std::vector<int>{shot->pixels[at], shot->pixels[at + 1], shot->pixels[at + 2]};
        };
        const std::vector<int> letterbox{0, 0, 0};
        int black = 0;
        int looked = 0;
        for (int y = 0; y < shot->height; y += 4) {
            for (int x : {0, 40, 120, shot->width - 121, shot->width - 41, shot->width - 1}) {
                black += pixel(x, y) == letterbox;
                ++looked;
            }
        }
        EXPECT_LT(black, looked / 20);
    }
}

}  // namespace
