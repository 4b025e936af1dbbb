// Window runs under Xvfb, each in a child process of its own: the window's
// keys pushed as SDL events (F3, F12, F11, Alt+Return), its title through a
// mode switch, its icon, the size it opens at and remembers, and the pacing
// of its frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "XvfbChild.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Png.h"
#include "engine/scene/Director.h"
#include "platform/desktop/runner/Runner.h"
#include "platform/desktop/runner/RunnerOptions.h"
#include "platform/desktop/runner/Script.h"
#include "platform/desktop/support/PlatformTestSupport.h"
#include "platform/desktop/support/ScriptSession.h"
#include "platform/desktop/window/DesktopWindow.h"

#ifdef ARENA_EXE

namespace eng {
inline void PrintTo(const Size2& size, std::ostream* out) { *out << size.width << " x " << size.height; }
}  // namespace eng

namespace {

using platformtest::inXvfbChild;
using platformtest::readFile;
using platformtest::runInXvfbChild;
using platformtest::TempDirectory;

constexpr const char* kEmDash = "\xE2\x80\x94";

/// A window run in this process: `args` as on the command line, `script`
/// as a script file's text.
std::unique_ptr<desktop::Runner> windowRunner(const std::vector<std::string>& args,
                                              const std::string& script = "") {
    desktop::OptionsParse options = desktop::parseRunnerOptions(args);
    EXPECT_TRUE(options.options) << options.error;
    desktop::ScriptParse commands = desktop::parseScript(script);
    EXPECT_TRUE(commands.commands) << commands.error;
    if (!options.options || !commands.commands) return nullptr;
    return std::make_unique<desktop::Runner>(std::move(*options.options), std::move(*commands.commands));
}

void pushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    event.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

/// Runs each action once, in a displayed frame at or after its step, one
/// action a frame: the window reads the events one pushed before the next
/// one runs, however many steps a slow frame took.
class Schedule {
public:
    void at(std::uint64_t frame, std::function<void()> action) {
        m_actions.emplace(frame, std::move(action));
    }
    void run(std::uint64_t frame) {
        if (m_actions.empty() || m_actions.begin()->first > frame) return;
        auto action = std::move(m_actions.begin()->second);
        m_actions.erase(m_actions.begin());
        action();
    }

private:
    std::multimap<std::uint64_t, std::function<void()>> m_actions;
};

SDL_Window* windowOf(const desktop::Runner& runner) {
    return runner.window() ? SDL_GetWindowFromID(runner.window()->windowId()) : nullptr;
}

eng::Size2 frameSize() { return eng::Director::getInstance()->getFrameSize(); }

/// The mean of one channel over a square of a decoded image.
double meanOf(const eng::Image& image, int x0, int y0, int side, int channel) {
    double sum = 0.0;
    for (int y = y0; y < y0 + side; ++y) {
        for (int x = x0; x < x0 + side; ++x) {
            sum += image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                 static_cast<std::size_t>(x)) *
                                    4 +
                                static_cast<std::size_t>(channel)];
        }
    }
    return sum / (side * side);
}

std::vector<std::string> picturesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().string());
    // In the order they were taken: the name without a count first.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

TEST(WindowRunTest, F3ShowsTheFrameStatisticsAndF12SavesTheFrameToThePicturesFolder) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    const std::string pictures = dir.file("Pictures");
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    auto runner = windowRunner(
        {"--demo", "--frames", "40", "--size", "540x960", "--seed", "3", "--data-dir", dir.file("data")});
    ASSERT_TRUE(runner);
    Schedule schedule;
    std::vector<bool> showing;
    schedule.at(5, [] { pushKey(SDLK_F12); });
    schedule.at(8, [&] {
        showing.push_back(runner->window()->isShowingStats());
        pushKey(SDLK_F3);
    });
    schedule.at(12, [&] {
        showing.push_back(runner->window()->isShowingStats());
        pushKey(SDLK_F12);
    });
    schedule.at(20, [&] {
        pushKey(SDLK_F3);
        pushKey(SDLK_F12);
    });
    schedule.at(25, [&] { showing.push_back(runner->window()->isShowingStats()); });
    runner->setWindowFrameHook([&] { schedule.run(runner->frame()); });

    ::testing::internal::CaptureStderr();
    const int status = runner->run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(showing, (std::vector<bool>{false, true, false}));

    // Three shots in the same second of the run's clock: the second and third
    // get a count, none is written over.
    const std::vector<std::string> shots = picturesIn(pictures);
    ASSERT_EQ(shots.size(), 3u) << err;
    EXPECT_NE(shots[0].find("/arena-"), std::string::npos);
    EXPECT_EQ(shots[1], shots[0].substr(0, shots[0].size() - 4) + "-2.png");
    EXPECT_EQ(shots[2], shots[0].substr(0, shots[0].size() - 4) + "-3.png");
    std::vector<eng::Image> images;
    for (const std::string& shot : shots) {
        EXPECT_NE(err.find("arena: screenshot saved to " + shot + "\n"), std::string::npos) << err;
        auto image = eng::readPng(shot);
        ASSERT_TRUE(image) << shot;
        EXPECT_EQ(image->width, 540);
        EXPECT_EQ(image->height, 960);
        images.push_back(std::move(*image));
    }
    // The panel darkens the left edge a little above halfway of the second
    // shot only; the third (F3 again) is clear once more. Between its names
    // and its figures:
    const double before = meanOf(images[0], 56, 422, 6, 2);
    const double with = meanOf(images[1], 56, 422, 6, 2);
    const double after = meanOf(images[2], 56, 422, 6, 2);
    EXPECT_LT(with, before - 6.0) << before << " " << with;
    EXPECT_NEAR(after, before, 2.0);
    // Away from the panel the frames agree.
    EXPECT_NEAR(meanOf(images[1], 100, 920, 8, 2), meanOf(images[0], 100, 920, 8, 2), 2.0);
}

TEST(WindowRunTest, TheSoundDeviceOpensOnceTheFirstFrameIsShownAndTheMusicGoesOnToIt) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    // SDL's dummy driver: a device that opens everywhere and plays into nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto runner = windowRunner({"--frames", "10", "--size", "540x960", "--data-dir", dir.file("data")});
    ASSERT_TRUE(runner);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    struct Seen {
        bool deferred = false;
        bool recording = false;
        std::string track;
    };
    std::vector<Seen> seen;
    runner->setWindowFrameHook([&] {
        seen.push_back({audio->isOpenDeferred(), audio->isRecording(), audio->getMusicState().track});
    });
    const int status = runner->run();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(status, 0);
    ASSERT_GE(seen.size(), 2u);
    // Before the first frame: put off, the recorder taking the music the game set at its launch.
    EXPECT_TRUE(seen[0].deferred);
    EXPECT_TRUE(seen[0].recording);
    EXPECT_FALSE(seen[0].track.empty());
    // After it: the device, playing the same track.
    EXPECT_FALSE(seen[1].deferred);
    EXPECT_FALSE(seen[1].recording);
    EXPECT_EQ(seen[1].track, seen[0].track);
}

TEST(WindowRunTest, TheTitleFollowsTheRunningModeThroughAModeSwitch) {
    if (!inXvfbChild()) return runInXvfbChild();
    // Where the switch's buttons sit, from a headless run of the same frame size.
    platformtest::ScriptSession probe({}, 1, {"--mode", "snakes"});
    const Json::Value home = probe.run(1);
    auto button = [&](const std::string& name) {
        const Json::Value* node = platformtest::findNode(
            home["scene"], [&](const Json::Value& n) { return n["name"].asString() == name; });
        EXPECT_NE(node, nullptr) << name;
        return node ? platformtest::positionOf(*node) : platformtest::Point{0.0, 0.0};
    };
    const std::string script = platformtest::tap(20, button("switchToCellsButton")) +
                               platformtest::tap(100, button("switchToSnakeButton"));

    TempDirectory dir;
    auto runner = windowRunner(
        {"--size", "540x960", "--frames", "170", "--seed", "1", "--data-dir", dir.file("data")}, script);
    ASSERT_TRUE(runner);
    std::map<std::uint64_t, std::string> titles;
    runner->setWindowFrameHook([&] {
        if (SDL_Window* window = windowOf(*runner)) titles[runner->frame()] = SDL_GetWindowTitle(window);
    });
    ASSERT_EQ(runner->run(), 0);

    const std::string snakes = std::string("Arena ") + kEmDash + " Snakes";
    const std::string cells = std::string("Arena ") + kEmDash + " Cells";
    auto titleAt = [&](std::uint64_t frame) {
        auto it = titles.upper_bound(frame);
        return it == titles.begin() ? std::string() : std::prev(it)->second;
    };
    EXPECT_EQ(titleAt(10), snakes);
    EXPECT_EQ(titleAt(30), snakes);  // the switch waits before the new scene runs
    EXPECT_EQ(titleAt(90), cells);
    EXPECT_EQ(titleAt(165), snakes);
}

TEST(WindowRunTest, F11AndAltReturnToggleFullScreenAndTheFrameFollows) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    auto runner =
        windowRunner({"--demo", "--frames", "60", "--size", "540x960", "--data-dir", dir.file("data")});
    ASSERT_TRUE(runner);
    struct Seen {
        bool fullScreen;
        eng::Size2 frame;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        SDL_Window* window = windowOf(*runner);
        seen.push_back(
            {window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0, frameSize()});
    };
    Schedule schedule;
    schedule.at(5, [&] {
        look();
        pushKey(SDLK_F11);
    });
    schedule.at(25, [&] {
        look();
        pushKey(SDLK_RETURN, KMOD_LALT);
    });
    schedule.at(45, look);
    runner->setWindowFrameHook([&] { schedule.run(runner->frame()); });
    ASSERT_EQ(runner->run(), 0);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].fullScreen);
    EXPECT_EQ(seen[0].frame, (eng::Size2{540.0f, 960.0f}));
    EXPECT_TRUE(seen[1].fullScreen);
    EXPECT_EQ(seen[1].frame, (eng::Size2{1280.0f, 1024.0f}));
    EXPECT_FALSE(seen[2].fullScreen);
    EXPECT_EQ(seen[2].frame, (eng::Size2{540.0f, 960.0f}));
    // Alt+Return toggled the window, not the game's Return.
    eng::ValueMap preferences;
    ASSERT_TRUE(eng::UserDefault::parse(readFile(dir.file("data/preferences")), preferences));
    EXPECT_EQ(preferences["desktop_fullscreen"].asBool(), false);
    EXPECT_EQ(preferences["desktop_window_width"].asInt(), 540);
    EXPECT_EQ(preferences["desktop_window_height"].asInt(), 960);
}

TEST(WindowRunTest, AResizeEventThatIsAlreadyStaleDoesNotResizeTheWindowBack) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    auto runner =
        windowRunner({"--demo", "--frames", "30", "--size", "540x960", "--data-dir", dir.file("data")});
    ASSERT_TRUE(runner);
    std::vector<eng::Size2> frames;
    std::vector<eng::Size2> windows;
    auto look = [&] {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(windowOf(*runner), &width, &height);
        windows.push_back({static_cast<float>(width), static_cast<float>(height)});
        frames.push_back(frameSize());
    };
    Schedule schedule;
    schedule.at(5, [&] {
        // What a drag leaves in the queue: a size the window had on the way.
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.windowID = runner->window()->windowId();
        event.window.data1 = 600;
        event.window.data2 = 650;
        SDL_PushEvent(&event);
    });
    schedule.at(20, look);
    runner->setWindowFrameHook([&] { schedule.run(runner->frame()); });
    ASSERT_EQ(runner->run(), 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(windows[0], (eng::Size2{540.0f, 960.0f}));
    EXPECT_EQ(frames[0], (eng::Size2{540.0f, 960.0f}));
}

TEST(WindowRunTest, TheWindowShowsTheIconResourceAndTheTitleOnTheXWindow) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    // The built resources with an icon of their own.
    std::filesystem::create_directories(dir.file("res"));
    for (const auto& entry : std::filesystem::directory_iterator(ARENA_RESOURCE_DIR)) {
        if (entry.path().filename() == desktop::DesktopWindow::kIconResource) continue;
        std::filesystem::create_symlink(entry.path(), dir.path() / "res" / entry.path().filename());
    }
    constexpr int kSide = 48;
    std::vector<std::uint8_t> icon(kSide * kSide * 4, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2;
            const int dy = y - kSide / 2;
            std::uint8_t* p = &icon[static_cast<std::size_t>(y * kSide + x) * 4];
            p[0] = 60;
            p[1] = 200;
            p[2] = 120;
            p[3] = dx * dx + dy * dy < 20 * 20 ? 255 : 0;
        }
    }
    ASSERT_TRUE(eng::writePng(dir.file("res/app_icon.png"), kSide, kSide, icon.data()));
    setenv("ARENA_RESOURCE_DIR", dir.file("res").c_str(), 1);

    auto runner = windowRunner({"--frames", "20", "--size", "540x960", "--data-dir", dir.file("data")});
    ASSERT_TRUE(runner);
    std::string windowId;
    std::string properties;
    bool hasIcon = false;
    const bool haveXTools = std::system("command -v xprop xwininfo > /dev/null 2>&1") == 0;
    Schedule schedule;
    schedule.at(0, [&] {
        // Found while it still has its first, plain title; the game's title follows with the first frame.
        if (!haveXTools) return;
        const std::string info =
            platformtest::runProgram("/usr/bin/env", {"xwininfo", "-name", "Arena"}, dir).out;
        const std::size_t at = info.find("Window id: ");
        if (at != std::string::npos) windowId = info.substr(at + 11, info.find(' ', at + 11) - at - 11);
    });
    schedule.at(10, [&] {
        hasIcon = runner->window()->hasIcon();
        if (windowId.empty()) return;
        properties = platformtest::runProgram("/usr/bin/env",
                                              {"xprop", "-id", windowId, "_NET_WM_NAME", "_NET_WM_ICON"}, dir)
                         .out;
    });
    runner->setWindowFrameHook([&] { schedule.run(runner->frame()); });
    ASSERT_EQ(runner->run(), 0);
    unsetenv("ARENA_RESOURCE_DIR");

    EXPECT_TRUE(hasIcon);
    if (!haveXTools) GTEST_SKIP() << "xprop or xwininfo is missing: the X window's properties were not read";
    ASSERT_FALSE(windowId.empty());
    EXPECT_NE(properties.find("_NET_WM_NAME(UTF8_STRING) = \"Arena " + std::string(kEmDash) + " Snakes\""),
              std::string::npos)
        << properties;
    EXPECT_NE(properties.find("Icon (" + std::to_string(kSide) + " x " + std::to_string(kSide) + ")"),
              std::string::npos)
        << properties;
}

/// The size of the frame a window run of the `arena` executable ends with, from a shot.
eng::Size2 openedSize(const TempDirectory& dir, std::vector<std::string> args) {
    args.insert(args.end(), {"--demo", "--frames", "4", "--data-dir", dir.file("data"), "--shot",
                             "2:" + dir.file("s.png")});
    std::filesystem::remove(dir.file("s.png"));
    const platformtest::ProcessResult result = platformtest::runProgram(ARENA_EXE, args, dir);
    EXPECT_EQ(result.status, 0) << result.err;
    auto image = eng::readPng(dir.file("s.png"));
    return image ? eng::Size2{static_cast<float>(image->width), static_cast<float>(image->height)}
                 : eng::Size2{};
}

TEST(WindowRunTest, TheWindowOpensAtASizeThatFitsTheDisplayAndReopensAsItWasLeft) {
    if (!inXvfbChild()) return runInXvfbChild("1280x1024x24");
    TempDirectory dir;
    // First run: the game's shape at 85 % of the display's height.
    EXPECT_EQ(openedSize(dir, {}), (eng::Size2{489.0f, 870.0f}));
    // A size asked for is kept when it fits, shrunk (keeping its shape) when not.
    EXPECT_EQ(openedSize(dir, {"--size", "2000x800"}), (eng::Size2{1280.0f, 512.0f}));
    EXPECT_EQ(openedSize(dir, {"--size", "600x700"}), (eng::Size2{600.0f, 700.0f}));
    // Without --size: the size it was left at.
    EXPECT_EQ(openedSize(dir, {}), (eng::Size2{600.0f, 700.0f}));

    // Left in full screen: it reopens so, and leaving it returns to the size before.
    eng::ValueMap preferences;
    ASSERT_TRUE(eng::UserDefault::parse(readFile(dir.file("data/preferences")), preferences));
    preferences["desktop_fullscreen"] = eng::Value(true);
    dir.write("data/preferences", eng::UserDefault::serialize(preferences));
    EXPECT_EQ(openedSize(dir, {}), (eng::Size2{1280.0f, 1024.0f}));
    // A size asked for opens a window of it, full screen or not before.
    EXPECT_EQ(openedSize(dir, {"--size", "540x960"}), (eng::Size2{540.0f, 960.0f}));
}

TEST(WindowRunTest, TheGameLaunchesAtTheSizeTheWindowOpensAtFullScreenOrNot) {
    if (!inXvfbChild()) return runInXvfbChild("1280x1024x24");
    struct Case {
        bool fullScreen;
        const char* size;
        const char* resize;
    };
    for (const Case& c :
         {Case{false, "600x700", "resize 600 700"}, Case{true, "1280x1024", "resize 1280 1024"}}) {
        TempDirectory dir;
        std::filesystem::create_directories(dir.file("data"));
        eng::ValueMap preferences;
        preferences["desktop_window_width"] = eng::Value(600);
        preferences["desktop_window_height"] = eng::Value(700);
        preferences["desktop_fullscreen"] = eng::Value(c.fullScreen);
        dir.write("data/preferences", eng::UserDefault::serialize(preferences));
        const platformtest::ProcessResult result =
            platformtest::runProgram(ARENA_EXE, {"--frames", "3", "--data-dir", dir.file("data")}, dir);
        ASSERT_EQ(result.status, 0) << result.err;
        // The recording's size is the one the game was launched at, and no
        // resize to another size had to follow it (a full-screen window's
        // own notice of its size may).
        std::string replay;
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("data/replays"))) {
            if (entry.path().extension() == ".replay") replay = readFile(entry.path().string());
        }
        EXPECT_NE(replay.find(std::string("# size ") + c.size + "\n"), std::string::npos) << replay;
        std::string others = replay;
        for (std::size_t at; (at = others.find(c.resize)) != std::string::npos;) others.erase(at, 6);
        EXPECT_EQ(others.find("resize"), std::string::npos) << replay;
    }
}

/// A dump less the settings panel's mouse row, which names the mouse mode the
/// run was given (headless runs have none of their own).
std::string withoutMouseModeRow(const std::string& text) {
    Json::Value dump = platformtest::parse(text);
    const std::function<void(Json::Value&)> walk = [&walk](Json::Value& node) {
        Json::Value& children = node["children"];
        for (Json::ArrayIndex i = 0; i + 1 < children.size(); ++i) {
            if (children[i + 1]["name"].asString() == "mouseModeButton") children[i]["text"] = "";
        }
        for (Json::Value& child : children) walk(child);
    };
    walk(dump["scene"]);
    return Json::FastWriter().write(dump);
}

TEST(WindowRunTest, AWindowRunPlaysTheSameGameAsAHeadlessRunWhateverTheDisplayRate) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    // Into the game, steering while held, a turn, let go.
    const std::string script = dir.write("script.txt",
                                         "30 down 0 0.5 0.5\n31 up 0 0.5 0.5\n60 down 0 0.5 0.5\n"
                                         "80 move 0 0.7 0.4\n200 up 0 0.7 0.4\n");
    struct Case {
        const char* mode;
        std::vector<std::string> window;
    };
    // At the display's refresh, and paced at two steps to every displayed frame.
    // The X server's pointer rests over the window, where it would aim as a
    // desktop pointer does: the script's fingers alone steer here.
    for (const Case& c : {Case{"snakes", {"--size", "540x960", "--mouse", "touch"}},
                          Case{"cells", {"--size", "540x960", "--pace", "30", "--mouse", "touch"}}}) {
        auto dump = [&](const std::string& name, std::vector<std::string> args) {
            std::filesystem::remove_all(dir.file("data"));
            args.insert(args.end(), {"--mode", c.mode, "--seed", "7", "--frames", "240", "--script", script,
                                     "--data-dir", dir.file("data"), "--state-out", dir.file(name)});
            const platformtest::ProcessResult result = platformtest::runProgram(ARENA_EXE, args, dir);
            EXPECT_EQ(result.status, 0) << result.err;
            return readFile(dir.file(name));
        };
        const std::string headless = dump("headless.json", {"--headless"});
        ASSERT_FALSE(headless.empty());
        EXPECT_EQ(withoutMouseModeRow(dump("window.json", c.window)), withoutMouseModeRow(headless))
            << c.mode;
    }
}

TEST(WindowRunTest, APausedWindowWaitsForInputInsteadOfDrawingAndDrawsAgainWhenItGoesOn) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    // No script and no frame limit: nothing is due at a later frame, so the
    // paused window may wait; the run ends when it is closed.
    auto runner = windowRunner({"--size", "540x960", "--seed", "3", "--data-dir", dir.file("data")});
    ASSERT_TRUE(runner);
    using Clock = std::chrono::steady_clock;
    enum class Phase { Starting, Paused, Going, Done };
    Phase phase = Phase::Starting;
    Clock::time_point since{};
    int pausedFrames = 0;
    int goingFrames = 0;
    runner->setWindowFrameHook([&] {
        const Clock::time_point now = Clock::now();
        switch (phase) {
            case Phase::Starting:
                if (runner->frame() < 10) return;
                pushKey(SDLK_p);
                phase = Phase::Paused;
                since = now;
                return;
            case Phase::Paused:
                ++pausedFrames;
                if (now - since < std::chrono::milliseconds(1500)) return;
                pushKey(SDLK_p);
                phase = Phase::Going;
                since = now;
                return;
            case Phase::Going:
                ++goingFrames;
                if (now - since < std::chrono::milliseconds(1000)) return;
                phase = Phase::Done;
                {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
                return;
            case Phase::Done:
                return;
        }
    });
    ASSERT_EQ(runner->run(), 0);
    ASSERT_EQ(phase, Phase::Done);
    // Paused, a frame comes only at the end of each wait for input (a quarter
    // of a second) or for an event; going on, at the display's pace again.
    // (Six waits at most, and the frame of each key; a busy machine still
    // shows far more than ten frames a second.)
    EXPECT_LE(pausedFrames, 12);
    EXPECT_GE(goingFrames, 10);
}

#ifndef __SANITIZE_ADDRESS__
// How fast the program runs under the sanitizers says nothing about its pacing.

struct PacedRun {
    int frames = 0;
    int steps = 0;
    double seconds = 0.0;
    int mostSteps = 0;
};

PacedRun pacedRun(const TempDirectory& dir, int pace) {
    const std::string stats = dir.file("stats-" + std::to_string(pace) + ".txt");
    const platformtest::ProcessResult result =
        platformtest::runProgram(ARENA_EXE,
                                 {"--demo", "--frames", "150", "--pace", std::to_string(pace), "--stats-out",
                                  stats, "--data-dir", dir.file("data")},
                                 dir);
    EXPECT_EQ(result.status, 0) << result.err;
    std::istringstream lines(readFile(stats));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line + "\n", desktop::StatsFile::kHeader);
    PacedRun run;
    double first = -1.0;
    double time = 0.0;
    int steps = 0;
    std::string last;
    while (std::getline(lines, line)) {
        // After the frames, a comment line: how long the window took to show
        // its first one.
        if (line.rfind('#', 0) == 0) {
            last = line;
            continue;
        }
        EXPECT_TRUE(last.empty()) << "a frame line after the closing comment: " << line;
        std::istringstream fields(line);
        double stepMs = 0.0;
        double drawMs = 0.0;
        std::uint64_t calls = 0;
        std::uint64_t triangles = 0;
        double pixels = -1.0;
        fields >> time >> steps >> stepMs >> drawMs >> calls >> triangles >> pixels;
        EXPECT_TRUE(fields && fields.eof()) << line;
        // The demo always draws something.
        EXPECT_GT(calls, 0U) << line;
        EXPECT_GT(triangles, 0U) << line;
        EXPECT_GT(pixels, 0.0) << line;
        if (first < 0.0) first = time;
        // The first frame's step stands for the time before it.
        if (run.frames > 0) run.steps += steps;
        run.mostSteps = std::max(run.mostSteps, steps);
        ++run.frames;
        run.seconds = time - first;
    }
    EXPECT_EQ(last.rfind("# launch_to_first_frame_ms ", 0), 0u) << last;
    return run;
}

TEST(WindowRunTest, PacedAt144Or30FramesASecondTheGameStillSteps60TimesASecond) {
    if (!inXvfbChild()) return runInXvfbChild();
    TempDirectory dir;
    for (int pace : {144, 30}) {
        const PacedRun run = pacedRun(dir, pace);
        ASSERT_GT(run.seconds, 1.5) << pace;
        const double stepsPerSecond = run.steps / run.seconds;
        const double framesPerSecond = (run.frames - 1) / run.seconds;
        EXPECT_NEAR(stepsPerSecond, 60.0, 7.0) << pace << " fps asked, " << framesPerSecond << " shown";
        EXPECT_LE(run.mostSteps, desktop::FixedStepper::kMaxStepsPerFrame);
        // Never faster than asked; at 30 a second, the frames keep up.
        EXPECT_LT(framesPerSecond, pace * 1.05) << pace;
        if (pace == 30) {
            EXPECT_GT(framesPerSecond, 24.0);
        }
    }
}

#endif  // __SANITIZE_ADDRESS__

}  // namespace

#endif  // ARENA_EXE
