// The snake scene's music: its own track from the moment it runs, following the
// music settings from one frame to the next.

#include <gtest/gtest.h>

#include "SnakeSceneSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "framework/ModeMusic.h"
#include "persistence/GameSaveData.h"

namespace snakes_test {
namespace {

TEST(GameLayerMusicTest, TheSceneEntersWithItsTrackAndFollowsTheSettingsFrameByFrame) {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->close();
    {
        SnakeScene scene;
        EXPECT_EQ(audio->getMusicState(), (eng::MusicState{"music_snakes.wav", true, 1.0f}));
        scene.step(5);
        eng::UserDefault::getInstance()->setFloatForKey(ModeMusic::kVolumeKey, 0.3f);
        scene.step();
        EXPECT_EQ(audio->getMusicState(), (eng::MusicState{"music_snakes.wav", true, 0.3f}));
        GameSaveData::getInstance()->setMusicStatus(false);
        scene.step();
        EXPECT_EQ(audio->getMusicState(), (eng::MusicState{"", false, 0.3f}));
        GameSaveData::getInstance()->setMusicStatus(true);
        scene.step();
        EXPECT_EQ(audio->getMusicState(), (eng::MusicState{"music_snakes.wav", true, 0.3f}));
        // A game does not change the music.
        scene.layer->play();
        scene.step(10);
        EXPECT_EQ(audio->getMusicState(), (eng::MusicState{"music_snakes.wav", true, 0.3f}));
    }
    audio->close();
}

}  // namespace
}  // namespace snakes_test
