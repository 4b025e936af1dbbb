/*
 * Checks how the mouse mode is settled: the command line may name one, and the preferences
 * remember it for later runs. The first test covers only the parsing of the option. The second
 * passes choices straight to MouseModeSetting::resolve() and resets UserDefault between calls to
 * stand for separate runs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/UserDefault.h"
#include "persistence/ServicesTestSupport.h"
#include "platform/desktop/input/MouseModeSetting.h"
#include "platform/desktop/runner/RunnerOptions.h"

namespace {

using desktop::MouseMode;
using desktop::MouseModeSetting;

TEST(MouseModeSettingTest, TheOptionNamesDesktopOrTouch) {
    struct Case {
        std::vector<std::string> args;
        std::optional<MouseMode> mode;
        std::string error;
    };
    // The last --mouse wins, the names are case-sensitive, and an empty value is told apart from a
    // missing one. No option at all leaves the mode unset instead of filling in a default.
    const std::vector<Case> cases{
        {{}, std::nullopt, ""},
        {{"--mouse", "touch"}, MouseMode::Touch, ""},
        {{"--mouse", "desktop"}, MouseMode::Desktop, ""},
        {{"--mouse", "touch", "--mouse", "desktop"}, MouseMode::Desktop, ""},
        {{"--mouse", "Touch"}, std::nullopt, "--mouse: 'Touch' is not desktop or touch"},
        {{"--mouse", ""}, std::nullopt, "--mouse needs a non-empty value"},
        {{"--mouse"}, std::nullopt, "--mouse needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        const desktop::OptionsParse parsed = desktop::parseRunnerOptions(c.args);
        if (!c.error.empty()) {
            EXPECT_FALSE(parsed.options);
            EXPECT_EQ(parsed.error, c.error);
            continue;
        }
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->mouseMode, c.mode);
    }
    EXPECT_NE(desktop::runnerHelpText().find("--mouse desktop|touch"), std::string::npos);
}

TEST(MouseModeSettingTest, AChosenModeIsRememberedForTheRunsThatChooseNone) {
    test_support::ServicesEnvironment services;
    EXPECT_EQ(MouseModeSetting::resolve(std::nullopt), MouseMode::Desktop);
    // Falling back to the default must not store it, or it would look like a choice.
    EXPECT_FALSE(eng::UserDefault::getInstance()->hasKey(MouseModeSetting::kPreferenceKey));

    struct Step {
        std::optional<MouseMode> chosen;
        MouseMode used;
    };
    // Touch is chosen once and holds for two runs without a choice, until Desktop replaces it in
    // the same way.
    const std::vector<Step> runs{{MouseMode::Touch, MouseMode::Touch},
                                 {std::nullopt, MouseMode::Touch},
                                 {std::nullopt, MouseMode::Touch},
                                 {MouseMode::Desktop, MouseMode::Desktop},
                                 {std::nullopt, MouseMode::Desktop}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        // Each run reads the preferences file afresh.
        eng::UserDefault::reset();
        EXPECT_EQ(MouseModeSetting::resolve(runs[i].chosen), runs[i].used);
    }
    eng::UserDefault::reset();
    // The key is spelled out here instead of using kPreferenceKey: renaming it would lose the
    // choice users have already stored.
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("desktop_mouse_mode"), "desktop");

    // A value this program does not know reads as no choice.
    eng::UserDefault::getInstance()->setStringForKey(MouseModeSetting::kPreferenceKey, "trackball");
    EXPECT_EQ(MouseModeSetting::resolve(std::nullopt), MouseMode::Desktop);
}

}  // namespace
