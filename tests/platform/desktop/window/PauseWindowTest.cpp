// Pausing a game in a real window: by P, and by the window losing its focus.
// One run is the `arena` program under Xvfb driven by a script; the other
// runs the program inside this test with SDL's offscreen video, so that the
// window's own events (focus, keys, clicks) can be pushed at exact frames.

#include <SDL.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Png.h"
#include "platform/desktop/ArenaMain.h"
#include "platform/desktop/support/PlatformTestSupport.h"
#include "support/ScopedEnvironment.h"

namespace {

using platformtest::readFile;
using platformtest::TempDirectory;

Json::Value parseDump(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value, false)) << text.substr(0, 200);
    return value;
}

/// What of the game moves while it runs, home screen included (its arena is live).
Json::Value world(const Json::Value& dump) {
    Json::Value moving;
    for (const char* member : {"state", "player", "enemies", "pellets"})
        moving[member] = dump["game"][member];
    return moving;
}

Json::Value dumpIn(const TempDirectory& dir, const std::string& name) {
    return parseDump(readFile(dir.file(name + ".json")));
}

TEST(PauseWindowTest, InAWindowPPausesTheGameAndPAgainLetsItGoOn) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    TempDirectory dir;
    auto state = [&](int frame, const std::string& name) {
        return std::to_string(frame) + " state " + dir.file(name + ".json") + "\n";
    };
    const std::string script =
        dir.write("script.txt", "5 down 0 0.5 0.5\n6 up 0 0.5 0.5\n60 pause\n" + state(61, "paused") +
                                    state(120, "still") + "120 pause\n" + state(160, "going"));
    const platformtest::ProcessResult result =
        platformtest::runProgram("/usr/bin/env",
                                 {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ARENA_EXE, "--size",
                                  "540x960", "--frames", "170", "--seed", "3", "--script", script,
                                  "--data-dir", dir.file("data"), "--shot", "90:" + dir.file("paused.png")},
                                 dir, {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Json::Value paused = dumpIn(dir, "paused");
    EXPECT_EQ(paused["game"]["state"].asInt(), 2);
    EXPECT_EQ(world(dumpIn(dir, "still")), world(paused));
    EXPECT_NE(world(dumpIn(dir, "going")), world(paused));

    // The "Paused" card lies over the middle of the frame: its night blue
    // at the card's left, beside the type.
    const auto image = eng::readPng(dir.file("paused.png"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 540);
    const std::size_t at = (static_cast<std::size_t>(480) * 540 + 70) * 4;
    const int r = image->pixels[at];
    const int g = image->pixels[at + 1];
    const int b = image->pixels[at + 2];
    EXPECT_GT(b, r + 20) << r << "," << g << "," << b;
    EXPECT_GT(b, 40);
}

/// Pushes window events into a run of the program in this process at exact
/// frames. The script has the run write two dumps into named pipes at each
/// such frame; the run waits at each pipe until it is read. Once the first
/// is read the run is stopped at the second, so events pushed then are
/// polled at the start of the next frame.
class PushedEvents {
public:
    explicit PushedEvents(const TempDirectory& dir) : m_dir(dir) {}

    /// The script lines of barrier `n`, to be put at its frame.
    std::string barrierLines(int n, int frame) {
        std::string lines;
        for (const char* half : {"a", "b"}) {
            const std::string pipe = m_dir.file("barrier" + std::to_string(n) + half);
            EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << pipe;
            lines += std::to_string(frame) + " state " + pipe + "\n";
        }
        return lines;
    }

    /// Waits for the run to reach barrier `n`, pushes `events` and lets it go on.
    void at(int n, const std::vector<SDL_Event>& events) {
        drain(m_dir.file("barrier" + std::to_string(n) + "a"));
        // The run now waits to open the second pipe: nothing of SDL's is in use.
        const Uint32 window = windowId();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window), &width, &height);
        for (SDL_Event event : events) {
            if (event.type == SDL_WINDOWEVENT) event.window.windowID = window;
            // The window opens at a size that fits the display: a click in its
            // middle is placed once the size is known.
            if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                event.button.x < 0) {
                event.button.x = width / 2;
                event.button.y = height / 2;
            }
            SDL_PushEvent(&event);
        }
        drain(m_dir.file("barrier" + std::to_string(n) + "b"));
    }

    static SDL_Event windowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        return event;
    }
    static SDL_Event key(SDL_Keycode code) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        return event;
    }
    static SDL_Event button(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    /// A click in the middle of the window, where the play button is.
    static std::vector<SDL_Event> clickOnPlay() {
        return {button(SDL_MOUSEBUTTONDOWN, -1, -1), button(SDL_MOUSEBUTTONUP, -1, -1)};
    }

private:
    static void drain(const std::string& pipe) {
        std::ifstream in(pipe, std::ios::binary);
        std::string ignored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static Uint32 windowId() {
        for (Uint32 id = 1; id < 64; ++id) {
            if (SDL_GetWindowFromID(id) != nullptr) return id;
        }
        return 0;
    }

    const TempDirectory& m_dir;
};

TEST(PauseWindowTest, LosingTheFocusPausesAndTheClickThatGivesItBackIsNoTouch) {
    TempDirectory dir;
    PushedEvents push(dir);
    auto state = [&](int frame, const std::string& name) {
        return std::to_string(frame) + " state " + dir.file(name + ".json") + "\n";
    };
    // On the home screen, whose arena runs behind it. The window reads its
    // events once a displayed frame, and a frame after the wait at a barrier
    // catches up with up to five steps: the dumps that show an event's effect
    // come six steps after its barrier.
    const std::string script = dir.write(
        "script.txt", push.barrierLines(1, 30) + state(37, "lost") + state(90, "stillLost") +
                          push.barrierLines(2, 90) + state(130, "regained") + push.barrierLines(3, 130) +
                          state(137, "paused") + state(170, "stillPaused") + push.barrierLines(4, 170));

    const testsupport::ScopedEnvironment videoDriver("SDL_VIDEODRIVER", "offscreen");
    // No sound card is needed, nor looked for.
    const testsupport::ScopedEnvironment audioDriver("SDL_AUDIODRIVER", "dummy");
    std::thread events([&] {
        using E = PushedEvents;
        // Focus lost, then a click on play: the game stands, and starts nothing.
        std::vector<SDL_Event> lost{E::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)};
        for (const SDL_Event& e : E::clickOnPlay()) lost.push_back(e);
        push.at(1, lost);
        // The focus back with the click that gave it: the game goes on, and that click is no touch.
        std::vector<SDL_Event> regained{E::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)};
        for (const SDL_Event& e : E::clickOnPlay()) regained.push_back(e);
        push.at(2, regained);
        // P pauses; P again resumes, and the next click plays.
        push.at(3, {E::key(SDLK_p)});
        std::vector<SDL_Event> resumed{E::key(SDLK_p)};
        for (const SDL_Event& e : E::clickOnPlay()) resumed.push_back(e);
        push.at(4, resumed);
    });
    const int status = desktop::arenaMain({"--frames", "220", "--seed", "5", "--script", script, "--data-dir",
                                           dir.file("data"), "--state-out", dir.file("end.json")});
    events.join();
    ASSERT_EQ(status, 0);

    const Json::Value lost = dumpIn(dir, "lost");
    EXPECT_EQ(lost["game"]["state"].asInt(), 1);
    EXPECT_EQ(world(dumpIn(dir, "stillLost")), world(lost));
    const Json::Value regained = dumpIn(dir, "regained");
    EXPECT_EQ(regained["game"]["state"].asInt(), 1);
    EXPECT_NE(world(regained), world(lost));
    const Json::Value paused = dumpIn(dir, "paused");
    EXPECT_EQ(world(dumpIn(dir, "stillPaused")), world(paused));
    EXPECT_EQ(dumpIn(dir, "end")["game"]["state"].asInt(), 2);
}

}  // namespace
