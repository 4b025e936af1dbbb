// Playing in a real window as a new user would, under Xvfb: the mouse alone,
// the keyboard alone, a gamepad plugged in while the window runs. Real SDL
// events (and SDL's virtual gamepads) go through the whole window program;
// what the player would see is read from the game's state dump.
#include <SDL.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "XvfbChild.h"
#include "engine/automation/JsonWriter.h"
#include "engine/automation/StateReport.h"
#include "engine/scene/Director.h"
#include "platform/desktop/runner/Runner.h"
#include "platform/desktop/runner/RunnerOptions.h"
#include "platform/desktop/support/PlatformTestSupport.h"
#include "platform/desktop/support/ScriptSession.h"
#include "platform/desktop/support/VirtualPad.h"
#include "platform/desktop/window/DesktopWindow.h"

namespace {

using platformtest::inXvfbChild;
using platformtest::runInXvfbChild;
using platformtest::TempDirectory;
using platformtest::VirtualPad;

constexpr int kStatePlaying = 2;
constexpr int kStateHome = 1;

/// A window run of the game in this process at 540 x 960, seed 5, in its own
/// data folder; `frames` bounds it in case the run does not end by itself.
std::unique_ptr<desktop::Runner> playWindow(const TempDirectory& dir, std::uint64_t frames,
                                            std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--size",     "540x960",       "--seed",
                                  "5",          "--frames",      std::to_string(frames),
                                  "--data-dir", dir.file("data")};
    args.insert(args.end(), extra.begin(), extra.end());
    desktop::OptionsParse options = desktop::parseRunnerOptions(args);
    EXPECT_TRUE(options.options) << options.error;
    if (!options.options) return nullptr;
    return std::make_unique<desktop::Runner>(std::move(*options.options),
                                             std::vector<desktop::ScriptCommand>{});
}

/// The state dump as it would be written now.
Json::Value dumpNow(const desktop::Runner& runner) {
    return platformtest::parse(eng::JsonWriter::write(eng::StateReport::capture(runner.frame())));
}

/// What of the game moves while it runs.
Json::Value world(const Json::Value& game) {
    Json::Value moving;
    for (const char* member : {"state", "player", "enemies", "pellets"}) moving[member] = game[member];
    return moving;
}

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

/// Window coordinates of a point given as fractions of the 540 x 960 frame.
struct At {
    int x;
    int y;
};
At fraction(double x, double y) { return {static_cast<int>(x * 540.0), static_cast<int>(y * 960.0)}; }

void mouseMotion(const desktop::Runner& runner, At at, bool leftHeld) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = runner.window()->windowId();
    event.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    event.motion.x = at.x;
    event.motion.y = at.y;
    push(event);
}

void mouseButton(const desktop::Runner& runner, At at, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = runner.window()->windowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    push(event);
}

/// A key by its place on the keyboard, with the symbol that place has.
void key(const desktop::Runner& runner, SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = runner.window()->windowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    push(event);
}

void press(const desktop::Runner& runner, SDL_Scancode code) {
    key(runner, code, true);
    key(runner, code, false);
}

/// The sign of each part of the player's target, 0 for a part within 2 % of its length.
std::pair<int, int> targetWay(const Json::Value& game) {
    const double x = game["player"]["target"][0].asDouble();
    const double y = game["player"]["target"][1].asDouble();
    const double length = std::hypot(x, y);
    auto sign = [&](double v) { return std::abs(v) <= 0.02 * length ? 0 : (v > 0.0 ? 1 : -1); };
    return {sign(x), sign(y)};
}

/// Where on the window the home screen's play button sits: the button nearest the middle of the design area.
std::optional<At> playButton(const Json::Value& dump) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size2 visible = director->getVisibleSize();
    std::optional<eng::Point2> best;
    double bestDistance = 0.0;
    (void)platformtest::findNode(dump["scene"], [&](const Json::Value& node) {
        if (node["type"].asString() != "Button" || !node["visible"].asBool()) return false;
        const eng::Point2 at{node["wx"].asFloat(), node["wy"].asFloat()};
        const double d = std::hypot(static_cast<double>(at.x - visible.width / 2.0f),
                                    static_cast<double>(at.y - visible.height / 2.0f));
        if (!best || d < bestDistance) {
            best = at;
            bestDistance = d;
        }
        return false;
    });
    // Nothing near the middle is no play button.
    if (!best || bestDistance > static_cast<double>(visible.width) / 4.0) return std::nullopt;
    const eng::Point2 pixel = director->convertDesignToFrame(*best);
    return At{static_cast<int>(pixel.x), static_cast<int>(pixel.y)};
}

/// The player's moves in order, run from the window's frame hook one a
/// displayed frame: each waits `gap` steps after the one before and, when it
/// has a condition, until the game (as the dump shows it) meets it. A real
/// window takes a varying number of steps a frame, so what the game does in
/// between (the snake eating on its way) is only known from the dumps.
class Moves {
public:
    using Condition = std::function<bool(const Json::Value& game)>;

    explicit Moves(desktop::Runner& runner) : m_runner(runner) {
        runner.setWindowFrameHook([this] { run(); });
    }
    Moves& then(std::uint64_t gap, std::function<void()> action, Condition until = {}) {
        m_moves.push_back({gap, std::move(action), std::move(until)});
        return *this;
    }
    /// The game's part of the dump, kept with the moves' looks.
    void look() { seen.push_back(dumpNow(m_runner)["game"]); }
    /// Moves not made when the run ended.
    [[nodiscard]] std::size_t left() const { return m_moves.size() - m_next; }

    std::vector<Json::Value> seen;

private:
    struct Move {
        std::uint64_t gap;
        std::function<void()> action;
        Condition until;
    };
    void run() {
        if (m_next == m_moves.size()) return;
        const Move& move = m_moves[m_next];
        if (m_runner.frame() < m_last + move.gap) return;
        if (move.until && !move.until(dumpNow(m_runner)["game"])) return;
        m_last = m_runner.frame();
        ++m_next;
        move.action();
    }

    desktop::Runner& m_runner;
    std::vector<Move> m_moves;
    std::size_t m_next = 0;
    std::uint64_t m_last = 0;
};

/// A snake boosts only while it has the mass to burn: a fresh one is too
/// short, so each test steers it over pellets first and waits for this.
constexpr double kBoostableMass = 16.0;
bool longEnough(const Json::Value& game) {
    return game["state"].asInt() == kStatePlaying && game["player"]["mass"].asDouble() >= kBoostableMass;
}
bool playing(const Json::Value& game) { return game["state"].asInt() == kStatePlaying; }

/// A pad must be pulled out before SDL's game controllers shut down with
/// the window; one still plugged in then (a run that ended early) is left
/// alone rather than closed after SDL let go of it.
bool pulledOut(std::unique_ptr<VirtualPad>& pad) {
    if (!pad) return true;
    (void)pad.release();
    return false;
}

TEST(DesktopPlayWindowTest, TheMouseAloneAimsPlaysAndBoostsWhileItSteers) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    auto runner = playWindow(dir, 600, {"--mouse", "desktop"});
    ASSERT_TRUE(runner);
    desktop::Runner& r = *runner;
    Moves moves(r);
    std::optional<At> play;
    moves
        .then(30,
              [&] {
                  moves.look();  // 0: home
                  play = playButton(dumpNow(r));
                  if (!play) return;
                  mouseMotion(r, *play, false);
                  mouseButton(r, *play, true);
              })
        .then(2,
              [&] {
                  if (play) mouseButton(r, *play, false);
              })
        // Aimed to the right, no button held: over the pellets there.
        .then(
            1, [&] { mouseMotion(r, fraction(0.85, 0.5), false); }, playing)
        .then(10, [&] { moves.look(); })  // 1: aimed
        .then(
            1,
            [&] {
                moves.look();  // 2: long enough
                mouseButton(r, fraction(0.85, 0.5), true);
                mouseMotion(r, fraction(0.25, 0.3), true);  // up and to the left, held
            },
            longEnough)
        .then(6, [&] { moves.look(); })  // 3: boosting
        .then(2, [&] { mouseButton(r, fraction(0.25, 0.3), false); })
        .then(4, [&] {
            moves.look();  // 4: let go
            r.quit();
        });
    ASSERT_EQ(r.run(), 0);

    ASSERT_TRUE(play) << "no play button near the middle of the home screen";
    ASSERT_EQ(moves.left(), 0u) << "the snake did not grow long enough to boost";
    const std::vector<Json::Value>& seen = moves.seen;
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0]["state"].asInt(), kStateHome);
    // Clicked play; aiming steers without a button and does not boost.
    EXPECT_EQ(seen[1]["state"].asInt(), kStatePlaying);
    EXPECT_EQ(targetWay(seen[1]), (std::pair{1, 0}));
    EXPECT_FALSE(seen[1]["player"]["hyperspeed"].asBool());
    EXPECT_FALSE(seen[2]["player"]["hyperspeed"].asBool());
    // Held: boosting, and steering up and to the left at the same time.
    EXPECT_EQ(seen[3]["state"].asInt(), kStatePlaying);
    EXPECT_TRUE(seen[3]["player"]["hyperspeed"].asBool());
    EXPECT_EQ(targetWay(seen[3]), (std::pair{-1, 1}));
    EXPECT_GT(seen[3]["player"]["y"].asDouble(), seen[2]["player"]["y"].asDouble());
    // Let go: the boost ends, the aim stays.
    EXPECT_FALSE(seen[4]["player"]["hyperspeed"].asBool());
    EXPECT_EQ(targetWay(seen[4]), (std::pair{-1, 1}));
}

TEST(DesktopPlayWindowTest, TheKeyboardAlonePlaysSteersBoostsAndQuitsThroughTheQuitDialog) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    constexpr std::uint64_t kLimit = 1000;
    auto runner = playWindow(dir, kLimit);
    ASSERT_TRUE(runner);
    desktop::Runner& r = *runner;
    Moves moves(r);
    std::uint64_t quitAsked = 0;
    moves
        .then(30,
              [&] {
                  moves.look();  // 0: home
                  press(r, SDL_SCANCODE_RETURN);
              })
        .then(
            1, [&] { key(r, SDL_SCANCODE_RIGHT, true); }, playing)
        .then(10, [&] { moves.look(); })  // 1: right
        .then(
            1,
            [&] {
                key(r, SDL_SCANCODE_RIGHT, false);
                key(r, SDL_SCANCODE_LEFT, true);
            },
            longEnough)
        .then(6,
              [&] {
                  moves.look();  // 2: left
                  key(r, SDL_SCANCODE_UP, true);
              })
        .then(6,
              [&] {
                  moves.look();  // 3: up and left
                  key(r, SDL_SCANCODE_LEFT, false);
                  key(r, SDL_SCANCODE_UP, false);
                  key(r, SDL_SCANCODE_S, true);
              })
        .then(6,
              [&] {
                  moves.look();  // 4: down, by S
                  key(r, SDL_SCANCODE_S, false);
                  key(r, SDL_SCANCODE_SPACE, true);
              })
        .then(6,
              [&] {
                  moves.look();  // 5: Space held
                  key(r, SDL_SCANCODE_SPACE, false);
              })
        .then(4,
              [&] {
                  moves.look();  // 6: let go
                  press(r, SDL_SCANCODE_ESCAPE);
              })
        .then(6, [&] { moves.look(); })  // 7: the dialog is up
        .then(30,
              [&] {
                  moves.look();                  // 8: still up, nothing moved
                  key(r, SDL_SCANCODE_D, true);  // the dialog takes the keys
              })
        .then(4,
              [&] {
                  key(r, SDL_SCANCODE_D, false);
                  press(r, SDL_SCANCODE_ESCAPE);
              })
        .then(6, [&] { moves.look(); })  // 9: closed, going on
        .then(10,
              [&] {
                  moves.look();  // 10
                  press(r, SDL_SCANCODE_ESCAPE);
              })
        .then(6, [&] {
            quitAsked = r.frame();
            press(r, SDL_SCANCODE_RETURN);
        });
    ASSERT_EQ(r.run(), 0);

    ASSERT_EQ(moves.left(), 0u) << "the snake did not grow long enough to boost";
    // Escape and Return quit at once, long before the frame limit.
    EXPECT_LE(r.frame(), quitAsked + 5);
    const std::vector<Json::Value>& seen = moves.seen;
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen[0]["state"].asInt(), kStateHome);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i]["state"].asInt(), kStatePlaying) << i;
    EXPECT_EQ(targetWay(seen[1]), (std::pair{1, 0}));
    EXPECT_EQ(targetWay(seen[2]), (std::pair{-1, 0}));
    EXPECT_EQ(targetWay(seen[3]), (std::pair{-1, 1}));
    EXPECT_NEAR(seen[3]["player"]["target"][0].asDouble(), -seen[3]["player"]["target"][1].asDouble(), 1e-3);
    EXPECT_EQ(targetWay(seen[4]), (std::pair{0, -1}));
    EXPECT_FALSE(seen[4]["player"]["hyperspeed"].asBool());
    EXPECT_TRUE(seen[5]["player"]["hyperspeed"].asBool());
    EXPECT_FALSE(seen[6]["player"]["hyperspeed"].asBool());
    // The quit dialog holds the game: nothing moves, D does not steer.
    EXPECT_EQ(world(seen[8]), world(seen[7]));
    EXPECT_EQ(targetWay(seen[8]), (std::pair{0, -1}));
    // Escape again closes it and the game goes on.
    EXPECT_NE(world(seen[10])["player"], world(seen[9])["player"]);
    EXPECT_EQ(targetWay(seen[10]), (std::pair{0, -1}));
}

/// Snakes: a pad plugged in while the window runs plays, steers (not from
/// inside the dead zone), boosts with A and lets go when pulled out while A
/// is held; another pad's B asks to quit, B again goes on.
TEST(DesktopPlayWindowTest, AGamepadPluggedInWhileRunningPlaysSteersBoostsAndAsksToQuit) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    auto runner = playWindow(dir, 800);
    ASSERT_TRUE(runner);
    desktop::Runner& r = *runner;
    Moves moves(r);
    std::unique_ptr<VirtualPad> pad;
    bool plugged = false;
    auto onPad = [&](const std::function<void(VirtualPad&)>& use) {
        if (plugged) use(*pad);
    };
    auto plugIn = [&] {
        pad = std::make_unique<VirtualPad>();
        plugged = pad->ok();
    };
    moves.then(20, plugIn)
        .then(10,
              [&] {
                  moves.look();  // 0: home
                  onPad([](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, true); });
              })
        .then(2, [&] { onPad([](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, false); }); })
        .then(
            1,
            [&] {
                moves.look();  // 1: playing
                onPad([](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.2f); });
            },
            playing)
        .then(6,
              [&] {
                  moves.look();  // 2: the dead zone steers nowhere
                  onPad([](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f); });
              })
        .then(6, [&] { moves.look(); })  // 3: right
        .then(
            1,
            [&] {
                onPad([](VirtualPad& p) {
                    p.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
                    p.axis(SDL_CONTROLLER_AXIS_LEFTY, 1.0f);
                });
            },
            longEnough)
        .then(6,
              [&] {
                  moves.look();  // 4: down
                  onPad([](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_A, true); });
              })
        .then(6,
              [&] {
                  moves.look();  // 5: A held
                  onPad([](VirtualPad& p) { p.unplug(); });
              })
        .then(4,
              [&] {
                  moves.look();  // 6: pulled out while A was held
                  pad.reset();
                  plugIn();
              })
        .then(6, [&] { onPad([](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_B, true); }); })
        .then(2, [&] { onPad([](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_B, false); }); })
        .then(6, [&] { moves.look(); })  // 7: the dialog is up
        .then(30,
              [&] {
                  moves.look();  // 8: nothing moved
                  onPad([](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_B, true); });
              })
        .then(2, [&] { onPad([](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_B, false); }); })
        .then(6, [&] { moves.look(); })  // 9: closed
        .then(10, [&] {
            moves.look();  // 10: going on
            pad.reset();
            r.quit();
        });
    ASSERT_EQ(r.run(), 0);
    ASSERT_TRUE(pulledOut(pad));

    ASSERT_TRUE(plugged) << SDL_GetError();
    ASSERT_EQ(moves.left(), 0u) << "the snake did not grow long enough to boost";
    const std::vector<Json::Value>& seen = moves.seen;
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen[0]["state"].asInt(), kStateHome);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i]["state"].asInt(), kStatePlaying) << i;
    EXPECT_EQ(seen[2]["player"]["target"], seen[1]["player"]["target"]);
    EXPECT_EQ(targetWay(seen[3]), (std::pair{1, 0}));
    EXPECT_EQ(targetWay(seen[4]), (std::pair{0, -1}));
    EXPECT_FALSE(seen[4]["player"]["hyperspeed"].asBool());
    EXPECT_TRUE(seen[5]["player"]["hyperspeed"].asBool());
    EXPECT_FALSE(seen[6]["player"]["hyperspeed"].asBool());
    EXPECT_EQ(world(seen[8]), world(seen[7]));
    EXPECT_NE(world(seen[10])["player"], world(seen[9])["player"]);
}

/// Cells: the same pad steers the user's cell.
TEST(DesktopPlayWindowTest, AGamepadSteersACell) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    auto runner = playWindow(dir, 400, {"--mode", "cells"});
    ASSERT_TRUE(runner);
    desktop::Runner& r = *runner;
    Moves moves(r);
    std::unique_ptr<VirtualPad> pad;
    moves.then(20, [&] { pad = std::make_unique<VirtualPad>(); })
        .then(10,
              [&] {
                  if (pad->ok()) pad->button(SDL_CONTROLLER_BUTTON_START, true);
              })
        .then(2,
              [&] {
                  if (pad->ok()) pad->button(SDL_CONTROLLER_BUTTON_START, false);
              })
        .then(
            1,
            [&] {
                if (pad->ok()) pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
            },
            playing)
        .then(6,
              [&] {
                  moves.look();  // 0: right
                  if (!pad->ok()) return;
                  pad->axis(SDL_CONTROLLER_AXIS_LEFTX, -0.7f);
                  pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -0.7f);
              })
        .then(6, [&] {
            moves.look();  // 1: up and left
            pad.reset();
            r.quit();
        });
    ASSERT_EQ(r.run(), 0);
    ASSERT_TRUE(pulledOut(pad));

    const std::vector<Json::Value>& seen = moves.seen;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]["state"].asInt(), kStatePlaying);
    EXPECT_EQ(targetWay(seen[0]), (std::pair{1, 0}));
    EXPECT_EQ(targetWay(seen[1]), (std::pair{-1, 1}));
}

}  // namespace
