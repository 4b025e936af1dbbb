// The window's controls beyond the phone's: the mouse in each mode, the
// steering keys and Space, and gamepads (SDL's virtual joysticks stand in for
// real ones).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/KeyboardFocus.h"
#include "engine/input/KeyboardFocusDelegate.h"
#include "platform/desktop/input/GamepadInput.h"
#include "platform/desktop/input/InputSink.h"
#include "platform/desktop/input/MouseMode.h"
#include "platform/desktop/input/RecordingSink.h"
#include "platform/desktop/input/SdlEvents.h"
#include "platform/desktop/input/WindowInput.h"
#include "platform/desktop/support/VirtualPad.h"
#include "support/ScopedEnvironment.h"

namespace {

using desktop::MouseMode;
using Calls = std::vector<std::string>;

using platformtest::NullField;
using platformtest::RecordingSink;
using platformtest::VirtualPad;
using platformtest::sdl::mouseButton;
using platformtest::sdl::mouseMotion;
using platformtest::sdl::push;
using platformtest::sdl::text;

// Runs a WindowInput on SDL's real event queue without a visible window. A test pushes events,
// polls once and compares what reached the sink, so each expected list covers exactly the events
// pushed since the poll before it.
class WindowInputControlsTest : public ::testing::Test {
protected:
    // As a member it is set before SetUp() starts SDL's video, which is when SDL reads the
    // variable to pick its driver.
    testsupport::ScopedEnvironment m_videoDriver{"SDL_VIDEODRIVER", "offscreen"};

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The queue is shared by the whole process, so events from an earlier test or from the
        // start of the video would show up in the first poll.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The focus is shared as well: a field left attached would turn the next test's keys into
        // typing.
        eng::KeyboardFocus::getInstance().detach();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    /// A key by its place on the keyboard, with the symbol that place has.
    static void key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        event.key.repeat = repeat ? 1 : 0;
        push(event);
    }

    Calls poll(desktop::WindowInput& input) {
        input.poll(sink, 0, frame);
        // Taking empties the list of calls but not the sink's gameKeys, which a test that reads
        // them has to clear itself.
        return sink.take();
    }

    RecordingSink sink;
    const eng::Size2 frame{540.0f, 960.0f};
};

TEST_F(WindowInputControlsTest, TheMouseInEachMode) {
    struct Case {
        MouseMode mode;
        Calls expected;
    };
    // Desktop mode reports the pointer even with no button held. Touch mode plays the left button
    // as finger 0, so the moves to 5,5 and 50,60, made with the button up, give nothing.
    const std::vector<Case> cases{
        {MouseMode::Desktop,
         {"pointer move 5,5", "pointer down 10,20", "pointer move 30,40", "pointer up 30,40",
          "pointer move 50,60"}},
        {MouseMode::Touch, {"began 0 10,20", "moved 0 30,40", "ended 0 30,40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == MouseMode::Desktop ? "desktop" : "touch");
        desktop::WindowInput input(c.mode);
        EXPECT_EQ(input.mouseMode(), c.mode);
        mouseMotion(5, 5);  // no button held
        mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20);
        mouseMotion(30, 40);  // held
        // The right button gives no call in either mode, and pressing it during a left drag does
        // not end the drag.
        mouseButton(SDL_MOUSEBUTTONDOWN, 31, 41, SDL_BUTTON_RIGHT);
        mouseButton(SDL_MOUSEBUTTONUP, 30, 40);
        mouseMotion(50, 60);
        // What SDL makes up from fingers is no mouse in either mode.
        mouseMotion(70, 80, SDL_TOUCH_MOUSEID);
        mouseButton(SDL_MOUSEBUTTONDOWN, 70, 80, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
        mouseButton(SDL_MOUSEBUTTONUP, 70, 80, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
        EXPECT_EQ(poll(input), c.expected);
    }
}

TEST_F(WindowInputControlsTest, ArrowsAndWasdSteerInEightDirectionsAndSpaceIsTheAction) {
    struct Step {
        const char* what;
        std::vector<std::pair<SDL_Scancode, bool>> keys;  // key, down
        Calls expected;
    };
    // The steps share one input, so keys stay down from step to step until a row lets them go. Up
    // is negative y, and a diagonal is scaled to length 1, hence 0.707 on each axis. The stick is
    // sent once a poll, after the keys, and only if the direction changed: with Up already held, W
    // adds nothing, and S pressed and released between two polls leaves no trace. The action
    // instead reports both edges of such a tap.
    const std::vector<Step> steps{
        // The arrows are keys of the game as well (WASD only steer).
        {"right", {{SDL_SCANCODE_RIGHT, true}}, {"key right", "stick 1.000,0.000"}},
        {"and up: diagonal", {{SDL_SCANCODE_UP, true}}, {"key up", "stick 0.707,-0.707"}},
        {"and left: across cancels", {{SDL_SCANCODE_LEFT, true}}, {"key left", "stick 0.000,-1.000"}},
        {"W steers up too", {{SDL_SCANCODE_W, true}}, {}},
        {"up let go, W still held", {{SDL_SCANCODE_UP, false}}, {}},
        {"right let go", {{SDL_SCANCODE_RIGHT, false}}, {"stick -0.707,-0.707"}},
        {"pressed and let go in one frame", {{SDL_SCANCODE_S, true}, {SDL_SCANCODE_S, false}}, {}},
        {"everything up", {{SDL_SCANCODE_W, false}, {SDL_SCANCODE_LEFT, false}}, {"stick 0.000,0.000"}},
        {"D and S", {{SDL_SCANCODE_D, true}, {SDL_SCANCODE_S, true}}, {"stick 0.707,0.707"}},
        {"up and down cancel to nothing",
         {{SDL_SCANCODE_D, false}, {SDL_SCANCODE_W, true}},
         {"stick 0.000,0.000"}},
        {"A",
         {{SDL_SCANCODE_W, false}, {SDL_SCANCODE_S, false}, {SDL_SCANCODE_A, true}},
         {"stick -1.000,0.000"}},
        // Space is a key of the game as well (a panel's focused button).
        {"space", {{SDL_SCANCODE_SPACE, true}}, {"action down", "key space"}},
        {"space again (held)", {{SDL_SCANCODE_SPACE, true}}, {"key space"}},
        {"space up", {{SDL_SCANCODE_SPACE, false}}, {"action up"}},
        {"a tap within a frame",
         {{SDL_SCANCODE_SPACE, true}, {SDL_SCANCODE_SPACE, false}},
         {"action down", "key space", "action up"}},
        {"A up", {{SDL_SCANCODE_A, false}}, {"stick 0.000,0.000"}},
        // P pauses, and neither it nor the function keys steer; Tab and M go to the game.
        {"others", {{SDL_SCANCODE_P, true}, {SDL_SCANCODE_F3, true}, {SDL_SCANCODE_Q, true}}, {"pause"}},
        {"tab and m", {{SDL_SCANCODE_TAB, true}, {SDL_SCANCODE_M, true}}, {"key tab", "key m"}},
    };
    desktop::WindowInput input(MouseMode::Desktop);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A step's keys are pushed together and then polled once, so they count as one frame.
        for (const auto& [code, down] : step.keys) key(code, down);
        EXPECT_EQ(poll(input), step.expected);
    }
    // A held key repeats: nothing new to send.
    key(SDL_SCANCODE_LEFT, true);
    EXPECT_EQ(poll(input), (Calls{"key left", "stick -1.000,0.000"}));
    key(SDL_SCANCODE_LEFT, true, /*repeat=*/true);
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_SPACE, true, /*repeat=*/true);
    // The repeats of Left and Space add neither a key nor a second action; only the fresh press of
    // Space is seen.
    EXPECT_EQ(poll(input), (Calls{"action down", "key space"}));
}

TEST_F(WindowInputControlsTest, TabTheArrowsSpaceAndRAlsoReachTheGameAsKeysOnceAPress) {
    using eng::KeyCode;
    desktop::WindowInput input(MouseMode::Desktop);
    // Each key is pressed, repeated and released, yet it is expected once: the repeat and the
    // release must add nothing.
    const struct {
        SDL_Scancode code;
        std::vector<KeyCode> expected;
    } cases[] = {
        {SDL_SCANCODE_TAB, {KeyCode::Tab}},
        {SDL_SCANCODE_LEFT, {KeyCode::Left}},
        {SDL_SCANCODE_RIGHT, {KeyCode::Right}},
        {SDL_SCANCODE_UP, {KeyCode::Up}},
        {SDL_SCANCODE_DOWN, {KeyCode::Down}},
        {SDL_SCANCODE_SPACE, {KeyCode::Space}},
        {SDL_SCANCODE_R, {KeyCode::R}},
        // WASD are letters: they steer only.
        {SDL_SCANCODE_A, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        key(c.code, true);
        key(c.code, true, /*repeat=*/true);
        key(c.code, false);
        // The returned calls are dropped because this test looks only at gameKeys.
        poll(input);
        EXPECT_EQ(sink.gameKeys, c.expected);
        sink.gameKeys.clear();
    }
    // While a field is edited they type instead.
    NullField field;
    eng::KeyboardFocus::getInstance().attach(&field);
    input.syncTextInput();
    for (const SDL_Scancode code :
         {SDL_SCANCODE_TAB, SDL_SCANCODE_LEFT, SDL_SCANCODE_SPACE, SDL_SCANCODE_R}) {
        key(code, true);
        key(code, false);
    }
    poll(input);
    EXPECT_TRUE(sink.gameKeys.empty());
    eng::KeyboardFocus::getInstance().detach();
}

TEST_F(WindowInputControlsTest, WhileAFieldIsEditedTheKeysTypeAndOnlyLetGo) {
    desktop::WindowInput input(MouseMode::Desktop);
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_SPACE, true);
    // Key and action calls come in the order of the events, while the stick is worked out from the
    // held keys after them.
    EXPECT_EQ(poll(input), (Calls{"key right", "action down", "key space", "stick 1.000,0.000"}));

    NullField field;
    // Right and Space are still down at this point, so the field takes the focus in the middle of
    // a steer and an action.
    eng::KeyboardFocus::getInstance().attach(&field);
    input.syncTextInput();
    for (const SDL_Scancode code :
         {SDL_SCANCODE_UP, SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_LEFT,
          SDL_SCANCODE_DOWN, SDL_SCANCODE_TAB, SDL_SCANCODE_M}) {
        key(code, true);
    }
    text("wasd ");
    // Only the text arrives. Had the steering keys above counted, the four directions together
    // would have cancelled out and a stick 0.000,0.000 would have come with it.
    EXPECT_EQ(poll(input), (Calls{"type wasd "}));
    // Keys held from before the field took the focus are let go as usual.
    key(SDL_SCANCODE_RIGHT, false);
    key(SDL_SCANCODE_SPACE, false);
    // Letting go of Space still ends the action begun before the edit, but pressing it again
    // starts no new one while the field has the focus.
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_BACKSPACE, true);
    EXPECT_EQ(poll(input), (Calls{"action up", "delete", "stick 0.000,0.000"}));

    eng::KeyboardFocus::getInstance().detach();
    input.syncTextInput();
    key(SDL_SCANCODE_UP, true);
    // Up steers alone, although the seven steering keys pressed during the edit were never
    // released: presses made while typing are not kept as held. Neither is the Space pressed then,
    // so no action starts.
    EXPECT_EQ(poll(input), (Calls{"key up", "stick 0.000,-1.000"}));
}

// The zone is a circle of radius 0.25, measured on the stick's length and not on each axis:
// 0.15,0.15 is about 0.21 long and gives nothing.
TEST(GamepadDeadZoneTest, InsideNothingBeyondTheRestStretchedInTheSameDirection) {
    struct Case {
        eng::Point2 raw;
        eng::Point2 expected;
    };
    // Beyond the zone the length becomes (length - 0.25) / 0.75, at most 1, in the same direction.
    // So 0.625 gives 0.5, and 0.3,0.4 with length 0.5 gives a third, split as 0.2,0.26667. The
    // corner 1,1 is longer than 1 and is cut back to 0.70711 on each axis.
    const std::vector<Case> cases{
        {{0.0f, 0.0f}, {0.0f, 0.0f}},     {{0.2f, 0.0f}, {0.0f, 0.0f}},
        {{0.15f, 0.15f}, {0.0f, 0.0f}},   {{0.25f, 0.0f}, {0.0f, 0.0f}},
        {{0.625f, 0.0f}, {0.5f, 0.0f}},   {{0.0f, -1.0f}, {0.0f, -1.0f}},
        {{0.3f, 0.4f}, {0.2f, 0.26667f}}, {{1.0f, 1.0f}, {0.70711f, 0.70711f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw.x << "," << c.raw.y);
        const eng::Point2 out = desktop::GamepadInput::withoutDeadZone(c.raw);
        EXPECT_NEAR(out.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-4f);
    }
}

TEST_F(WindowInputControlsTest, GamepadsSteerActPlayAndGoBackAndComeAndGo) {
    desktop::WindowInput input(MouseMode::Desktop);
    // Stops the test here if there is no gamepad support, since the pointer is used below.
    ASSERT_NE(input.gamepads(), nullptr);
    EXPECT_EQ(poll(input), Calls{});

    // Plugged in while the window runs.
    VirtualPad first;
    ASSERT_TRUE(first.ok()) << SDL_GetError();
    // The new pad is picked up while polling, so this poll has to come before the count.
    // Connecting alone sends nothing to the game.
    EXPECT_EQ(poll(input), Calls{});
    EXPECT_EQ(input.gamepads()->padCount(), 1u);

    struct Step {
        const char* what;
        // Runs when the loop reaches its step; acting while the table is built would put every
        // change into the first poll.
        std::function<void()> act;
        Calls expected;
    };
    // The pad keeps its state from step to step. A and the right trigger feed one action, which
    // starts with the first of them and ends only when both are let go. Start and B act on the
    // press alone. The half push upwards stays in place to the end of the test and is not sent
    // again until something else has steered in between.
    const std::vector<Step> steps{
        {"a small push stays in the dead zone", [&] { first.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.2f); }, {}},
        {"full right", [&] { first.axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f); }, {"stick 1.000,0.000"}},
        {"half up",
         [&] {
             // Both axes change before one poll, so a single stick call comes out: -0.625 less the
             // dead zone is half a push.
             first.axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
             first.axis(SDL_CONTROLLER_AXIS_LEFTY, -0.625f);
         },
         {"stick 0.000,-0.500"}},
        {"A", [&] { first.button(SDL_CONTROLLER_BUTTON_A, true); }, {"action down"}},
        {"trigger too: still one action", [&] { first.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f); }, {}},
        {"A up, trigger held", [&] { first.button(SDL_CONTROLLER_BUTTON_A, false); }, {}},
        {"trigger under half", [&] { first.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -0.1f); }, {"action up"}},
        {"the left trigger is no action", [&] { first.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f); }, {}},
        {"Start", [&] { first.button(SDL_CONTROLLER_BUTTON_START, true); }, {"return"}},
        {"Start up", [&] { first.button(SDL_CONTROLLER_BUTTON_START, false); }, {}},
        {"B", [&] { first.button(SDL_CONTROLLER_BUTTON_B, true); }, {"back"}},
        {"B up", [&] { first.button(SDL_CONTROLLER_BUTTON_B, false); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(poll(input), step.expected);
    }

    // A second pad: the one that moved last steers; either one's A acts.
    VirtualPad second;
    ASSERT_TRUE(second.ok()) << SDL_GetError();
    EXPECT_EQ(poll(input), Calls{});
    EXPECT_EQ(input.gamepads()->padCount(), 2u);
    second.axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    // The first pad is still pushed half up, but the second one moved later and takes over.
    EXPECT_EQ(poll(input), (Calls{"action down", "stick -1.000,0.000"}));

    // Pulled out while held: its action and its stick go, the first pad's stick steers again.
    second.unplug();
    // Without the release the action would stay down for good, as an unplugged pad can send no
    // button up.
    EXPECT_EQ(poll(input), (Calls{"action up", "stick 0.000,-0.500"}));
    EXPECT_EQ(input.gamepads()->padCount(), 1u);

    // Keys held win over the pads.
    key(SDL_SCANCODE_RIGHT, true);
    EXPECT_EQ(poll(input), (Calls{"key right", "stick 1.000,0.000"}));
    key(SDL_SCANCODE_RIGHT, false);
    // Letting go of the key falls back to the pad's stick, which has not moved, and not to rest.
    EXPECT_EQ(poll(input), (Calls{"stick 0.000,-0.500"}));

    first.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(poll(input), (Calls{"action down"}));
    first.unplug();
    // With no pad and no key left to take over, the stick returns to rest along with the release
    // of the action.
    EXPECT_EQ(poll(input), (Calls{"action up", "stick 0.000,0.000"}));
    EXPECT_EQ(input.gamepads()->padCount(), 0u);
}

}  // namespace
