// The home screen's mode switch driven through the runner: each change of
// the switch replaces the scene once, 0.2 s later and through a 0.5 s
// cross-fade, in either direction and any number of times; a tap on the mode
// that runs changes nothing. Every run ends with the sanitizers' checks when
// the suite runs under them, so nothing of an old scene may stay behind.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::parse;
using platformtest::positionOf;
using platformtest::readFile;
using platformtest::tap;

// The switch waits 12 frames before it replaces the scene; the cross-fade
// lasts 30 more.
constexpr int kReplaceFrames = 13;
constexpr int kFadeFrames = 31;

class ModeSwitchSession : public platformtest::ScriptSession {
public:
    explicit ModeSwitchSession(const std::string& mode) : ScriptSession({}, 1, {"--mode", mode}) {}

    /// Where the top bar's button of `name` sits on the home screen.
    platformtest::Point button(const std::string& name) {
        const Json::Value home = run(1);
        const Json::Value* found =
            findNode(home["scene"], [&](const Json::Value& n) { return n["name"].asString() == name; });
        EXPECT_NE(found, nullptr) << name;
        return found ? positionOf(*found) : platformtest::Point{0.0, 0.0};
    }

    /// The dump written at `frame`.
    Json::Value at(int frame) { return parse(readFile(m_dir.file("at" + std::to_string(frame) + ".json"))); }
    void dumpAt(int frame) {
        script +=
            std::to_string(frame) + " state " + m_dir.file("at" + std::to_string(frame) + ".json") + "\n";
    }
};

std::string sceneLayer(const Json::Value& dump) {
    const Json::Value& children = dump["scene"]["children"];
    return children.empty() ? std::string() : children[0]["type"].asString();
}

TEST(ModeSwitchRunnerTest, EachChangeReplacesTheSceneOnceAfterAPauseInBothDirections) {
    ModeSwitchSession session("snakes");
    const platformtest::Point cells = session.button("switchToCellsButton");
    const platformtest::Point snakes = session.button("switchToSnakeButton");
    struct Step {
        int frame;
        platformtest::Point button;
        const char* from;
        const char* to;
    };
    session.dumpAt(1);
    const Step steps[] = {{20, cells, "snakes", "cells"},
                          {100, snakes, "cells", "snakes"},
                          {180, cells, "snakes", "cells"},
                          {260, snakes, "cells", "snakes"}};
    for (const Step& step : steps) {
        session.script += tap(step.frame, step.button);
        session.dumpAt(step.frame + 2);
        session.dumpAt(step.frame + kReplaceFrames + kFadeFrames + 5);
    }
    const Json::Value end = session.run(340);
    // What the engine holds for the scenes: a scene that left anything behind
    // (an observer, a listener, a timer) would make these grow switch by switch.
    std::map<std::string, Json::Value> held;
    held["snakes"] = session.at(1)["game"]["engine"];
    for (const Step& step : steps) {
        // The old scene is leaving: its world stands still until it goes.
        const Json::Value leaving = session.at(step.frame + 2);
        EXPECT_EQ(leaving["game"]["mode"].asString(), step.from) << step.frame;
        EXPECT_EQ(leaving["game"]["state"].asInt(), 4) << step.frame;
        const Json::Value arrived = session.at(step.frame + kReplaceFrames + kFadeFrames + 5);
        EXPECT_EQ(arrived["game"]["mode"].asString(), step.to) << step.frame;
        EXPECT_EQ(arrived["game"]["state"].asInt(), 1) << step.frame;
        EXPECT_TRUE(arrived["game"]["home_shown"].asBool()) << step.frame;
        EXPECT_EQ(sceneLayer(arrived), std::string(step.to) == "cells" ? "GameLayerCells" : "GameLayer");
        // One layer, the new one: nothing of the old scene is left in the tree.
        EXPECT_EQ(arrived["scene"]["children"].size(), 1u) << step.frame;
        const Json::Value& engine = arrived["game"]["engine"];
        ASSERT_TRUE(engine.isObject());
        if (!held.contains(step.to)) held[step.to] = engine;
        for (const char* figure : {"observers", "listeners", "timers"}) {
            EXPECT_EQ(engine[figure], held[step.to][figure]) << figure << " at " << step.frame;
        }
    }
    EXPECT_EQ(end["game"]["mode"].asString(), "snakes");
}

TEST(ModeSwitchRunnerTest, NoOtherControlActsWhileTheSceneIsLeaving) {
    constexpr int kSwitchAt = 20;
    constexpr int kLeavingAt = kSwitchAt + 9;
    constexpr int kEndAt = kSwitchAt + kReplaceFrames + kFadeFrames + 5;
    // Named buttons are found in the dump; the others sit where the home screen puts them.
    struct Control {
        const char* name;
        platformtest::Point at;
    };
    const auto runWith = [&](const Control* control, Json::Value& leaving, std::vector<std::string>& sent) {
        ModeSwitchSession session("snakes");
        const platformtest::Point cells = session.button("switchToCellsButton");
        session.script += tap(kSwitchAt, cells);
        if (control) {
            const bool named = std::string(control->name).ends_with("Button");
            session.script += tap(kSwitchAt + 3, named ? session.button(control->name) : control->at);
        }
        session.dumpAt(kLeavingAt);
        const Json::Value end = session.run(kEndAt);
        leaving = session.at(kLeavingAt);
        sent = session.sentMessages(true);
        return end;
    };
    Json::Value quietLeaving;
    std::vector<std::string> quietSent;
    runWith(nullptr, quietLeaving, quietSent);
    ASSERT_EQ(quietLeaving["game"]["state"].asInt(), 4);
    const Control controls[] = {
        {"play", {142.2, 252.8}},    {"diamond counter", {142.2, 379.2}}, {"settings", {17.1, 17.1}},
        {"spectate", {267.3, 17.1}}, {"nickname", {142.2, 204.8}},        {"skinsStoreButton", {}},
        {"worldsStoreButton", {}},   {"colorsStoreButton", {}},           {"switchToSnakeButton", {}}};
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        Json::Value leaving;
        std::vector<std::string> sent;
        const Json::Value end = runWith(&control, leaving, sent);
        // While leaving the screen is what the switch alone makes of it.
        EXPECT_EQ(leaving["scene"], quietLeaving["scene"]);
        EXPECT_EQ(leaving["game"]["home"], quietLeaving["game"]["home"]);
        EXPECT_TRUE(leaving["game"]["store"].isNull());
        EXPECT_FALSE(leaving["game"]["settings_shown"].asBool());
        EXPECT_FALSE(leaving["game"]["spectating"].asBool());
        // No game started, no banner asked for: the host hears only the switch.
        EXPECT_EQ(sent, quietSent);
        // And the new scene arrives at home, as after the switch alone.
        EXPECT_EQ(end["game"]["mode"].asString(), "cells");
        EXPECT_EQ(end["game"]["state"].asInt(), 1);
        EXPECT_TRUE(end["game"]["home_shown"].asBool());
    }
}

TEST(ModeSwitchRunnerTest, TappingTheModeThatRunsAndTheFirstSettingChangeNothing) {
    for (const std::string mode : {"snakes", "cells"}) {
        ModeSwitchSession session(mode);
        const platformtest::Point same =
            session.button(mode == "cells" ? "switchToCellsButton" : "switchToSnakeButton");
        session.script += tap(20, same);
        const Json::Value end = session.run(120);
        EXPECT_EQ(end["game"]["mode"].asString(), mode);
        EXPECT_EQ(end["game"]["state"].asInt(), 1) << mode;
        EXPECT_EQ(sceneLayer(end), mode == "cells" ? "GameLayerCells" : "GameLayer");
    }
}

}  // namespace
