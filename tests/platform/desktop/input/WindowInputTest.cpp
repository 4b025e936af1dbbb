/*
 * Queues hand-made SDL events, lets WindowInput::poll drain them and compares the strings the
 * recording sink collected, so the order and number of calls count as much as their content. SDL's
 * event queue belongs to the whole process, which is why the fixture empties it before a test body
 * runs. The id given to poll must match the window id in the queued window events. KeyboardFocus
 * is shared too: a test that attaches a field calls syncTextInput before queueing keys, and
 * detaches before the field goes out of scope.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/KeyboardFocus.h"
#include "engine/input/KeyboardFocusDelegate.h"
#include "platform/desktop/input/InputSink.h"
#include "platform/desktop/input/RecordingSink.h"
#include "platform/desktop/input/SdlEvents.h"
#include "platform/desktop/input/WindowInput.h"
#include "support/ScopedEnvironment.h"

namespace {

using platformtest::NullField;
using platformtest::RecordingSink;
using platformtest::sdl::finger;
using platformtest::sdl::mouseButton;
using platformtest::sdl::mouseMotion;
using platformtest::sdl::push;
using platformtest::sdl::text;
using platformtest::sdl::wheel;

class WindowInputTest : public ::testing::Test {
protected:
    // As a member it is set before SetUp runs and outlives TearDown, so SDL finds the driver name
    // when video starts and no display is needed.
    testsupport::ScopedEnvironment m_videoDriver{"SDL_VIDEODRIVER", "offscreen"};

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Events left over from starting video would otherwise be polled with the test's own and
        // could add calls to the expected list.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Queues a key press with no release after it. The window id stays 0, the id the key tests
    // hand to poll.
    static void key(SDL_Keycode code, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.repeat = repeat ? 1 : 0;
        push(event);
    }

    RecordingSink sink;
    // Finger positions are fractions of this size: (0.5, 0.25) becomes 0.5 * 540 = 270 and 0.25 *
    // 960 = 240.
    const eng::Size2 frame{540.0f, 960.0f};
};

TEST_F(WindowInputTest, TheMouseIsTouchZeroAndFingersGetTheirOwnIds) {
    desktop::WindowInput input;
    mouseMotion(5, 5);  // no button down: not a touch
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouseMotion(30, 40);
    // The mouse still holds 0, so finger 77 becomes touch 1 and finger 78 touch 2. Once 77 lifts,
    // 1 is the lowest free id.
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    // A freed id is given again to the next finger.
    finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f);
    mouseButton(SDL_MOUSEBUTTONUP, 30, 40);
    // The right button starts no touch, so this press leaves nothing in the expected list.
    mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT);
    // Mouse events SDL makes up from fingers would double every tap.
    mouseButton(SDL_MOUSEBUTTONDOWN, 2, 2, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    input.poll(sink, 0, frame);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"began 0 10,20", "moved 0 30,40", "began 1 270,240",
                                                    "began 2 54,96", "moved 1 270,480", "ended 1 270,480",
                                                    "began 1 540,960", "ended 0 30,40"}));
}

TEST_F(WindowInputTest, TheWheelTurnsWhereTheCursorIsAndNaturalScrollingIsTurnedBack) {
    desktop::WindowInput input;
    wheel(1.0f, 10, 20);
    wheel(-0.5f, 30, 40);
    // Flipped reverses the sign: 2.0 must arrive as -2.00, while the positions pass through
    // unchanged.
    wheel(2.0f, 50, 60, /*flipped=*/true);
    wheel(0.0f, 5, 5);                            // a sideways turn: nothing for the lists
    wheel(1.0f, 5, 5, false, SDL_TOUCH_MOUSEID);  // made up from fingers
    input.poll(sink, 0, frame);
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"wheel 1.00 10,20", "wheel -0.50 30,40", "wheel -2.00 50,60"}));
}

TEST_F(WindowInputTest, KeysDependOnWhetherATextFieldIsEditing) {
    desktop::WindowInput input;
    key(SDLK_ESCAPE);
    key(SDLK_BACKSPACE);
    // A held Escape must not go back twice: the two "back" calls come from the first Escape and
    // from Backspace, which means back while no field edits.
    key(SDLK_ESCAPE, /*repeat=*/true);
    key(SDLK_RETURN);
    key(SDLK_a);
    text("ignored");  // text input is off while no field edits
    input.poll(sink, 0, frame);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"back", "back", "return"}));

    sink.calls.clear();
    NullField field;
    eng::KeyboardFocus::getInstance().attach(&field);
    // Tells the input that a field is now attached; the same keys are read differently from here
    // on.
    input.syncTextInput();
    key(SDLK_BACKSPACE);
    // Unlike Escape above, a repeated Backspace counts again, so holding it goes on deleting.
    key(SDLK_BACKSPACE, /*repeat=*/true);
    text("h\xc3\xa9");
    key(SDLK_ESCAPE);
    key(SDLK_KP_ENTER);
    input.poll(sink, 0, frame);
    // The focus outlives this test and holds a pointer to a local field, so it has to let go
    // before the field is destroyed.
    eng::KeyboardFocus::getInstance().detach();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"delete", "delete", "type h\xc3\xa9", "back", "return"}));
}

TEST_F(WindowInputTest, WindowEventsOfTheWindowOnly) {
    desktop::WindowInput input;
    auto windowEvent = [](Uint32 windowId, SDL_WindowEventID id, int a = 0, int b = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId;
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = a;
        event.window.data2 = b;
        return event;
    };
    // Window 7 is the one polled for. The close and the focus gain sent to window 8 must leave no
    // trace.
    push(windowEvent(7, SDL_WINDOWEVENT_SIZE_CHANGED, 960, 540));
    push(windowEvent(8, SDL_WINDOWEVENT_CLOSE));
    push(windowEvent(7, SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(7, SDL_WINDOWEVENT_RESTORED));
    push(windowEvent(7, SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(8, SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(7, SDL_WINDOWEVENT_FOCUS_GAINED));
    push(windowEvent(7, SDL_WINDOWEVENT_CLOSE));
    // SDL_QUIT carries no window id and is reported separately from the close of window 7, hence
    // two "quit" entries.
    SDL_Event quitEvent{};
    quitEvent.type = SDL_QUIT;
    push(quitEvent);
    input.poll(sink, 7, frame);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"resize 960x540", "background", "foreground", "no focus",
                                                    "focus", "quit", "quit"}));
}

TEST_F(WindowInputTest, PPausesUnlessATextFieldIsEditing) {
    desktop::WindowInput input;
    key(SDLK_p);
    key(SDLK_p, /*repeat=*/true);
    key(SDLK_p);
    input.poll(sink, 0, frame);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"pause", "pause"}));

    sink.calls.clear();
    NullField field;
    eng::KeyboardFocus::getInstance().attach(&field);
    input.syncTextInput();
    // Typing a letter yields both a key press and a text event; with a field editing, just the
    // text may count, or typing would pause the game.
    key(SDLK_p);
    text("p");
    input.poll(sink, 0, frame);
    eng::KeyboardFocus::getInstance().detach();
    EXPECT_EQ(sink.calls, std::vector<std::string>{"type p"});
}

TEST_F(WindowInputTest, TheClickThatGivesTheFocusBackIsNoTouch) {
    desktop::WindowInput input;
    SDL_Event gained{};
    gained.type = SDL_WINDOWEVENT;
    gained.window.windowID = 7;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(gained);
    // The press right after the focus gain is swallowed together with its motion and release, so
    // no touch is moved or ended that never began.
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouseMotion(30, 40);
    mouseButton(SDL_MOUSEBUTTONUP, 30, 40);
    // The next click is the game's.
    mouseButton(SDL_MOUSEBUTTONDOWN, 50, 60);
    mouseButton(SDL_MOUSEBUTTONUP, 50, 60);
    input.poll(sink, 7, frame);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"focus", "began 0 50,60", "ended 0 50,60"}));
}

}  // namespace
