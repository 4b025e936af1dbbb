#include <gtest/gtest.h>

#include "catalogue/GameData.h"
#include "engine/core/RandomSources.h"
#include "engine/ui/TextField.h"
#include "frontend/HomeGui.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/SnakeSceneSupport.h"

namespace {

using snakes_test::SnakeScene;

TEST(GameLayerTest, ANewComputerSnakeNeverTakesTheNicknameTypedOnTheHomeScreen) {
    SnakeScene s;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        // No other snake around, so that some name is free whatever the list.
        s.world()->reset();
        // The name the next snake would draw, typed as the nickname.
        eng::seedRandomSources(seed);
        const std::string drawn = GameData::getInstance()->generateRandomName();
        s.layer->getHomeGui()->getNicknameField()->setString(drawn);
        eng::seedRandomSources(seed);
        s.world()->spawnEnemy(0);
        EXPECT_NE(s.world()->getEnemies().back()->getName(), drawn) << seed;
    }
}

TEST(GameLayerTest, LiftingAFingerEndsTheBoostItsWayOfSteeringStarted) {
    struct Case {
        const char* what;
        bool joypad;
        bool actionButton;
        int liftedId;
        bool stops;
    };
    // The joystick's finger is touch 0.
    for (const Case& c : {Case{"second finger, joystick on", true, true, 1, true},
                          Case{"second finger, joystick on, button off", true, false, 1, true},
                          Case{"joystick's finger, button off", true, false, 0, true},
                          Case{"joystick's finger, button on", true, true, 0, false},
                          Case{"pointing finger, joystick off", false, false, 0, false},
                          Case{"another finger, joystick off", false, false, 1, false}}) {
        SCOPED_TRACE(c.what);
        SnakeScene s({{"joypad_enabled", eng::Value(c.joypad)},
                      {"action_button_enabled", eng::Value(c.actionButton)}});
        s.layer->play();
        s.layer->onTouchBegan(SnakeScene::touchAt(0, {200.0f, 150.0f}).get(), nullptr);
        s.user()->hyperspeed();
        s.layer->onTouchEnded(SnakeScene::touchAt(c.liftedId, {50.0f, 150.0f}).get(), nullptr);
        EXPECT_EQ(s.user()->isHyperspeed(), !c.stops);
    }
}

}  // namespace
