/*
 * Checks the state dump: a frame number, a game member and the tree of the running scene, most of
 * it compared as the JSON text that JsonWriter makes of it. The game member starts from what the
 * game's reporter returns, and the engine adds sounds, music and its own figures beside it.
 * Director, audio engine and reporter are shared by the whole process, so the fixture resets all
 * three before and after each test. Taking a dump has an effect: it hands over the recorded
 * sounds, so the next dump lists only newer ones.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/automation/JsonWriter.h"
#include "engine/automation/StateReport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace statereporttest {

/// A node with a text, the way labels and buttons report theirs.
class CaptionNode : public eng::Node {
public:
    // The caption reaches the node through init(), the only place that sets it.
    static CaptionNode* create(std::string caption) {
        return eng::createAutoreleased<CaptionNode>(std::move(caption));
    }
    bool init(std::string caption) {
        m_caption = std::move(caption);
        return true;
    }
    // A node that gives a text here gets a "text" member in the dump; for a plain node the member
    // is absent rather than empty.
    [[nodiscard]] std::optional<std::string> stateText() const override { return m_caption; }

private:
    std::string m_caption;
};

class StateReportTest : public ::testing::Test {
protected:
    // Starts without a running scene, recorded sounds, music or reporter, whatever ran before in
    // this process.
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::AudioEngine::getInstance()->close();
        eng::StateReport::setGameReporter({});
    }
    void TearDown() override {
        // Drops the reporter first, so that nothing a test captured in it can be called after the
        // test.
        eng::StateReport::setGameReporter({});
        eng::AudioEngine::getInstance()->close();
        eng::Director::getInstance()->reset();
    }
};

// Only qualifiers in front of the name go: a::b::Holder<c::D, e::F> becomes Holder<c::D, e::F>,
// with its arguments untouched. An anonymous namespace is dropped like a named one.
TEST(StateReportNamesTest, StripsNamespacesOutsideTemplateArguments) {
    struct Case {
        const char* qualified;
        const char* stripped;
    };
    const Case cases[] = {
        {"GameLayer", "GameLayer"},
        {"eng::Sprite", "Sprite"},
        {"(anonymous namespace)::DemoScene", "DemoScene"},
        {"a::b::Holder<c::D, e::F>", "Holder<c::D, e::F>"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::StateReport::stripNamespaces(c.qualified), c.stripped);
    // Held as a plain Node, yet reported as Layer: the name comes from the object's actual type.
    eng::Node* node = eng::Layer::create();
    EXPECT_EQ(eng::StateReport::typeNameOf(*node), "Layer");
    EXPECT_EQ(eng::StateReport::typeNameOf(*CaptionNode::create("x")), "CaptionNode");
    // This test runs without the fixture, so it releases the nodes created above itself.
    eng::AutoreleasePool::instance().drain();
}

TEST_F(StateReportTest, DescribesTheTreeInDrawingOrderWithScreenPositions) {
    eng::Node* root = eng::Node::create();
    root->setPosition(100.0f, 50.0f);
    root->setScale(2.0f);
    eng::Node* back = eng::Node::create();
    back->setName("back");
    eng::Node* front = CaptionNode::create("Play");
    front->setTag(7);
    front->setPosition(10.0f, 5.0f);
    front->setOpacity(128);
    // A hidden node is still described, with its visible flag false, instead of being left out of
    // the tree.
    front->setVisible(false);
    // Added first but drawn last: the higher z-order wins over arrival.
    root->addChild(front, 3);
    root->addChild(back, -1);

    // x and y are relative to the parent, wx and wy are on the screen. For the front node the
    // root's position and scale give 100 + 2 * 10 = 120 and 50 + 2 * 5 = 60.
    eng::Value tree = eng::StateReport::describeNode(*root);
    const std::string json = eng::JsonWriter::write(tree);
    EXPECT_EQ(
        json,
        R"({"children":[)"
        R"({"children":[],"name":"back","opacity":255,"tag":-1,"type":"Node","visible":true,"wx":100,"wy":50,"x":0,"y":0,"z":-1},)"
        R"({"children":[],"name":"","opacity":128,"tag":7,"text":"Play","type":"CaptionNode","visible":false,"wx":120,"wy":60,"x":10,"y":5,"z":3}],)"
        R"("name":"","opacity":255,"tag":-1,"type":"Node","visible":true,"wx":100,"wy":50,"x":100,"y":50,"z":0})");
}

/// The game member without the engine's own figures and music, as JSON.
std::string gameWithoutEngine(const eng::Value& dump) {
    // Works on a copy, so the dump stays whole. Both members must be present before they are
    // dropped; otherwise a dump without them would pass unnoticed.
    eng::ValueMap game = dump.asValueMap().at("game").asValueMap();
    EXPECT_TRUE(game.contains("engine"));
    EXPECT_TRUE(game.contains("music"));
    game.erase("engine");
    game.erase("music");
    return eng::JsonWriter::write(eng::Value(std::move(game)));
}

// at() throws if a member on the way is missing, so a dump without music fails the test.
std::string musicOf(const eng::Value& dump) {
    return eng::JsonWriter::write(dump.asValueMap().at("game").asValueMap().at("music"));
}

TEST_F(StateReportTest, TheMusicIsReportedBesideTheSoundsUnlessTheGameReportsItsOwn) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->close();
    // After closing there is no track, and the volume is back at 1.
    EXPECT_EQ(musicOf(eng::StateReport::capture(0)), R"({"playing":false,"track":"","volume":1})");
    audio->playBackgroundMusic("music_cells.wav");
    audio->setBackgroundMusicVolume(0.5f);
    // Unlike the effects, the music shows in every dump, as it stands.
    EXPECT_EQ(musicOf(eng::StateReport::capture(1)),
              R"({"playing":true,"track":"music_cells.wav","volume":0.5})");
    audio->pauseBackgroundMusic();
    EXPECT_EQ(musicOf(eng::StateReport::capture(2)),
              R"({"playing":false,"track":"music_cells.wav","volume":0.5})");
    // A music member from the game's reporter takes the place of the engine's, even when it is
    // only a string.
    eng::StateReport::setGameReporter([] { return eng::Value(eng::ValueMap{{"music", eng::Value("own")}}); });
    EXPECT_EQ(musicOf(eng::StateReport::capture(3)), R"("own")");
    eng::StateReport::setGameReporter({});
    audio->close();
}

TEST_F(StateReportTest, CaptureHoldsFrameGameAndRunningScene) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::Node::create());
    eng::Director::getInstance()->runWithScene(scene);
    eng::StateReport::setGameReporter([] {
        return eng::Value(eng::ValueMap{{"mode", eng::Value("snakes")}});
    });
    // Listed below under frame 0, not 42: a sound carries the audio engine's frame, not the number
    // given to capture().
    eng::AudioEngine::getInstance()->playEffect("eat.wav", false, 0.5f);

    eng::Value dump = eng::StateReport::capture(42);
    const eng::ValueMap& map = dump.asValueMap();
    EXPECT_EQ(map.at("frame").asDouble(), 42.0);
    EXPECT_EQ(map.at("scene").asValueMap().at("type").asString(), "Scene");
    // The one child is the plain node added above; the scene brings none of its own into the tree.
    EXPECT_EQ(map.at("scene").asValueMap().at("children").asValueVector().size(), 1u);
    EXPECT_EQ(gameWithoutEngine(dump),
              R"({"mode":"snakes","sounds":[{"frame":0,"name":"eat.wav","volume":0.5}]})");

    // The sounds were handed to the first dump only.
    eng::Value again = eng::StateReport::capture(43);
    EXPECT_EQ(gameWithoutEngine(again), R"({"mode":"snakes","sounds":[]})");
}

TEST_F(StateReportTest, FramesAndTextsOfTheDumpReadAsJson) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(CaptionNode::create("nick\xff\xc3"));
    eng::Director::getInstance()->runWithScene(scene);
    // The frame is held as a floating-point number, and a value this large must still come out as
    // plain digits, not with an exponent.
    const std::string json = eng::JsonWriter::write(eng::StateReport::capture(200000));
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text. The frame comes first because members are sorted by key.
    EXPECT_EQ(json.rfind(R"({"frame":200000,)", 0), 0u) << json.substr(0, 40);
    // The stray FF and the C3 cut short at the end are each replaced, so the dump stays valid JSON
    // whatever bytes a nickname holds.
    EXPECT_NE(json.find("\"text\":\"nick\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos) << json;
}

TEST_F(StateReportTest, GameReportCasesForTheSoundsMember) {
    struct Case {
        const char* label;
        eng::StateReport::GameReporter reporter;
        std::string game;
    };
    // The recorded sounds are added unless the reporter gives a sounds member, which then stands
    // even if empty. A result that is no map, here the number 3, is dropped and the game member is
    // built as if there were no reporter.
    const Case cases[] = {
        {"no reporter", {}, R"({"sounds":[{"frame":0,"name":"point.wav","volume":1}]})"},
        {"reporter with its own sounds",
         [] {
             return eng::Value(eng::ValueMap{{"sounds", eng::Value(eng::ValueVector{})}});
         },
         R"({"sounds":[]})"},
        {"reporter giving no map", [] { return eng::Value(3); },
         R"({"sounds":[{"frame":0,"name":"point.wav","volume":1}]})"},
    };
    for (const Case& c : cases) {
        // Clears what an earlier case recorded, so each case starts with exactly one play.
        eng::AudioEngine::getInstance()->close();
        eng::AudioEngine::getInstance()->playEffect("point.wav");
        eng::StateReport::setGameReporter(c.reporter);
        eng::Value dump = eng::StateReport::capture(0);
        EXPECT_EQ(gameWithoutEngine(dump), c.game) << c.label;
        // No scene was started, so the member is there but null.
        EXPECT_TRUE(dump.asValueMap().at("scene").isNull()) << c.label;
    }
}

// Compares differences rather than fixed counts, since the engine may hold registrations of its
// own. No frame is stepped in between, so only the calls made here can change the figures.
TEST_F(StateReportTest, EngineFiguresCountWhatTheScenesHoldThere) {
    auto figures = [] {
        const eng::Value dump = eng::StateReport::capture(0);
        return dump.asValueMap().at("game").asValueMap().at("engine").asValueMap();
    };
    const eng::ValueMap before = figures();
    eng::Node* node = eng::Node::create();
    eng::NotificationCenter::getInstance()->addObserver(node, "x", [](eng::Ref*) {});
    eng::Director::getInstance()->getScheduler().schedule([](float) {}, node, "tick", 1.0f, 0, 0.0f);
    // Counted under updates, apart from the timer scheduled above, so each of the three figures
    // grows by exactly one.
    eng::Director::getInstance()->getScheduler().scheduleUpdate(node, 0, [](float) {});
    const eng::ValueMap held = figures();
    EXPECT_EQ(held.at("observers").asDouble(), before.at("observers").asDouble() + 1);
    EXPECT_EQ(held.at("timers").asDouble(), before.at("timers").asDouble() + 1);
    EXPECT_EQ(held.at("updates").asDouble(), before.at("updates").asDouble() + 1);
    // The node's registrations are removed by target: this drops its observer, and the call after
    // it drops both the timer and the update.
    eng::NotificationCenter::getInstance()->removeAllObservers(node);
    eng::Director::getInstance()->getScheduler().unscheduleAllForTarget(node);
    const eng::ValueMap after = figures();
    // All five figures must be back at their start, including the two that this test never
    // touched.
    for (const char* figure : {"observers", "timers", "updates", "listeners", "action_targets"}) {
        EXPECT_EQ(after.at(figure).asDouble(), before.at(figure).asDouble()) << figure;
    }
}

}  // namespace statereporttest
