// Which music a mode's scene asks the audio engine for, from the save data's
// music setting and the preference "music_volume".

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/core/UserDefault.h"
#include "framework/ModeMusic.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace {

// GoogleTest builds a new fixture for each test, so `services` is in place before SetUp resets the
// shared singletons, and it goes only after TearDown has waited for the pending saves. The audio
// engine outlives the fixture, so it is closed on both sides and no test inherits another's track.
class ModeMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio().close();
        GameSaveData::getInstance()->resetData();
    }
    void TearDown() override {
        GameSaveData::getInstance()->waitForPendingSaves();
        audio().close();
    }
    static eng::AudioEngine& audio() { return *eng::AudioEngine::getInstance(); }

    test_support::ServicesEnvironment services;
};

TEST_F(ModeMusicTest, EachModeHasItsTrackAtTheStoredVolumeWhileTheMusicSettingIsOn) {
    struct Case {
        const char* label;
        bool snakeMode;
        bool musicOn;
        std::optional<float> storedVolume;
        eng::MusicState expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An expected state is the track, whether it plays, and the volume. Stored volumes are held to
    // 0..1: 4.0 gives 1.0, -0.5 gives 0.0, and NaN comes out as 0.0. With the music off the stored
    // 0.5 is not passed on, so the freshly closed engine still reports 1.0.
    const Case cases[] = {
        {"snakes, defaults", true, true, std::nullopt, {"music_snakes.wav", true, 1.0f}},
        {"cells, defaults", false, true, std::nullopt, {"music_cells.wav", true, 1.0f}},
        {"a volume set", true, true, 0.35f, {"music_snakes.wav", true, 0.35f}},
        {"volume 0 still holds the track", false, true, 0.0f, {"music_cells.wav", true, 0.0f}},
        {"above the range", true, true, 4.0f, {"music_snakes.wav", true, 1.0f}},
        {"below the range", true, true, -0.5f, {"music_snakes.wav", true, 0.0f}},
        {"not a number", false, true, nan, {"music_cells.wav", true, 0.0f}},
        {"music off", true, false, 0.5f, {"", false, 1.0f}},
    };
    for (const Case& c : cases) {
        // Each row starts from a closed engine and empty preferences; otherwise a row that stores
        // no volume would see the one stored by an earlier row.
        audio().close();
        eng::UserDefault::reset();
        if (c.storedVolume)
            eng::UserDefault::getInstance()->setFloatForKey(ModeMusic::kVolumeKey, *c.storedVolume);
        GameSaveData::getInstance()->setMusicStatus(c.musicOn);
        ModeMusic::follow(c.snakeMode);
        EXPECT_EQ(audio().getMusicState(), c.expected) << c.label;
    }
}

TEST_F(ModeMusicTest, FollowingAgainChangesOnlyWhatTheSettingsChanged) {
    ModeMusic::follow(true);
    ModeMusic::follow(true);
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_snakes.wav", true, 1.0f}));
    eng::UserDefault::getInstance()->setFloatForKey(ModeMusic::kVolumeKey, 0.5f);
    ModeMusic::follow(true);
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_snakes.wav", true, 0.5f}));
    // Turning the setting off drops the track but leaves the engine's volume at the 0.5 it already
    // had, unlike the closed engine's 1.0 in the table above.
    GameSaveData::getInstance()->setMusicStatus(false);
    ModeMusic::follow(true);
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"", false, 0.5f}));
    GameSaveData::getInstance()->setMusicStatus(true);
    ModeMusic::follow(false);
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_cells.wav", true, 0.5f}));
    // The background's pause is the application's, not the settings': following
    // does not undo it.
    audio().pauseBackgroundMusic();
    ModeMusic::follow(false);
    EXPECT_FALSE(audio().getMusicState().playing);
}

}  // namespace
