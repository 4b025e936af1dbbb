/*
 * Checks the audio engine through its shared instance, with plays going either to a recorder or to
 * a sound device. Each play is listed with its name, clamped volume and frame until
 * takeRecordedPlays() hands the list over and empties it, while the music is a single state of
 * track, playing flag and volume. The fixture opens the engine headless and supplies the frame
 * number; tests that need a device reopen it with SDL's dummy driver and skip if that fails. As
 * the engine outlives each test, whatever a test changes in it or in the search paths has to be
 * put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/FileUtils.h"
#include "support/TempDirectory.h"

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio().open(/*headless=*/true);
        // The source is asked at play time, so a test moves to another frame just by assigning
        // m_frame.
        audio().setFrameSource([this] { return m_frame; });
    }
    void TearDown() override {
        // The source captures the fixture, so it is replaced before the test object goes away; the
        // engine itself lives on.
        audio().setFrameSource({});
        audio().close();
    }
    static eng::AudioEngine& audio() { return *eng::AudioEngine::getInstance(); }

    std::uint64_t m_frame = 0;
};

TEST_F(AudioEngineTest, HeadlessRecordsEveryPlayWithItsFrame) {
    EXPECT_TRUE(audio().isRecording());
    audio().preloadEffect("eat.wav");
    // The returned id is above zero for a play that was accepted.
    EXPECT_GT(audio().playEffect("eat.wav", false, 0.5f), 0u);
    m_frame = 7;
    audio().playEffect("point.wav", false, 1.0f);
    audio().playEffect("eat.wav", true, 0.25f);

    // Plays are listed in call order, with m_frame as it was at each call: 0 for the first and 7
    // for the two after it.
    std::vector<eng::RecordedPlay> expected{
        {"eat.wav", 0.5f, 0}, {"point.wav", 1.0f, 7}, {"eat.wav", 0.25f, 7}};
    EXPECT_EQ(audio().takeRecordedPlays(), expected);
    // Taken plays are gone: each one shows up in one state dump only.
    EXPECT_TRUE(audio().takeRecordedPlays().empty());
}

// Values outside 0 to 1 move to the nearer end, so 1.5 is recorded as 1 and -0.25 as 0. NaN has no
// nearer end and counts as silence.
TEST_F(AudioEngineTest, VolumeIsClampedToTheUnitRange) {
    struct Case {
        float given;
        float recorded;
    };
    const Case cases[] = {{0.0f, 0.0f},
                          {0.75f, 0.75f},
                          {1.5f, 1.0f},
                          {-0.25f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) audio().playEffect("bounce.wav", false, c.given);
    auto plays = audio().takeRecordedPlays();
    // Stops here if a play is missing, since the loop below uses one index for both lists.
    ASSERT_EQ(plays.size(), std::size(cases));
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].volume, cases[i].recorded) << "given " << cases[i].given;
    }
}

TEST_F(AudioEngineTest, ClosingForgetsWhatWasRecorded) {
    audio().playEffect("enemy.wav");
    audio().close();
    // A closed engine still accepts calls: it is back on a recorder, and a new one, so the list is
    // empty.
    EXPECT_TRUE(audio().isRecording());
    EXPECT_TRUE(audio().takeRecordedPlays().empty());
}

TEST_F(AudioEngineTest, PlaysOnASoundDeviceAreListedAsTheRecorderListsThem) {
    // SDL's dummy driver: a device that opens everywhere and plays into nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool device = audio().open(/*headless=*/false);
    // Cleared right after opening, and before the skip, so that later tests do not inherit the
    // driver.
    unsetenv("SDL_AUDIODRIVER");
    if (!device) GTEST_SKIP() << "no sound device opens, not even SDL's dummy one";
    EXPECT_FALSE(audio().isRecording());
    m_frame = 4;
    audio().playEffect("eat.wav", false, 0.5f);
    m_frame = 9;
    audio().playEffect("no-such-effect.wav", true, 2.0f);
    // The list holds what was asked for, not what sounded: the missing file is there too, with its
    // volume of 2 clamped to 1.
    const std::vector<eng::RecordedPlay> expected{{"eat.wav", 0.5f, 4}, {"no-such-effect.wav", 1.0f, 9}};
    EXPECT_EQ(audio().takeRecordedPlays(), expected);
    EXPECT_TRUE(audio().takeRecordedPlays().empty());
    audio().playEffect("eat.wav");
    audio().close();
    EXPECT_TRUE(audio().takeRecordedPlays().empty());
}

TEST_F(AudioEngineTest, ADeviceOpenedLaterTakesOverTheMusicAndListsThePlaysMadeWhileItWaited) {
    struct Case {
        const char* driver;
        bool deviceExpected;
    };
    // SDL's dummy driver opens everywhere; a driver that does not exist never does.
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        // Until openDeferred() is called the engine works on a recorder, which collects the music,
        // its volume and the plays made below.
        audio().deferOpen();
        EXPECT_TRUE(audio().isRecording());
        EXPECT_TRUE(audio().isOpenDeferred());
        audio().playBackgroundMusic("menu-music.ogg");
        audio().setBackgroundMusicVolume(0.5f);
        audio().preloadEffect("eat.wav");
        m_frame = 2;
        audio().playEffect("eat.wav", false, 0.5f);
        audio().playEffect("no-such-effect.wav", true, 0.75f);

        setenv("SDL_AUDIODRIVER", c.driver, 1);
        // True only if a device opened. With the driver that does not exist the engine stays on
        // the recorder, and the request counts as settled all the same.
        const bool device = audio().openDeferred();
        unsetenv("SDL_AUDIODRIVER");
        if (c.deviceExpected && !device) {
            audio().close();
            GTEST_SKIP() << "no sound device opens, not even SDL's dummy one";
        }
        EXPECT_EQ(device, c.deviceExpected) << c.driver;
        EXPECT_EQ(audio().isRecording(), !device) << c.driver;
        EXPECT_FALSE(audio().isOpenDeferred()) << c.driver;
        // Opened once: a second call finds nothing put off.
        EXPECT_EQ(audio().openDeferred(), device) << c.driver;
        // Track and volume survive the call in both cases, whether a device took them over or the
        // recorder kept them.
        EXPECT_EQ(audio().getMusicState().track, "menu-music.ogg") << c.driver;
        EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.5f) << c.driver;

        m_frame = 5;
        audio().playEffect("point.wav", false, 1.0f);
        // The two plays made while waiting keep their frame 2 and come before the one made after
        // opening, so the change of backend neither loses nor repeats a play.
        const std::vector<eng::RecordedPlay> expected{
            {"eat.wav", 0.5f, 2}, {"no-such-effect.wav", 0.75f, 2}, {"point.wav", 1.0f, 5}};
        EXPECT_EQ(audio().takeRecordedPlays(), expected) << c.driver;
        audio().close();
    }
}

TEST_F(AudioEngineTest, ClosingForgetsADeviceThatWasPutOff) {
    audio().deferOpen();
    audio().playEffect("eat.wav");
    audio().close();
    EXPECT_FALSE(audio().isOpenDeferred());
    // With the request forgotten there is nothing to open, so this reports no device and the
    // engine keeps recording.
    EXPECT_FALSE(audio().openDeferred());
    EXPECT_TRUE(audio().isRecording());
    EXPECT_TRUE(audio().takeRecordedPlays().empty());
}

/// A wave file of one silent 8-bit sample.
std::string tinyWave() {
    // Writes the lowest byte first, as the wave format wants: 8000 is 0x1F40 and becomes 40 1F 00
    // 00 in four bytes.
    auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
        return out;
    };
    // The RIFF size counts all that follows it: 4 for WAVE, 8 + 16 for the format chunk and 8 + 1
    // for the data chunk make 37. The format is PCM, one channel, 8000 samples a second, one byte
    // each. Unsigned 8-bit samples rest at 0x80, so that byte is silence.
    return "RIFF" + le(37, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
           le(8000, 4) + le(1, 2) + le(8, 2) + "data" + le(1, 4) + std::string(1, '\x80');
}

TEST_F(AudioEngineTest, AnEffectThatCannotBeLoadedIsReportedOncePerName) {
    testsupport::TempDirectory dir("audio");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // engine looks for it.
    std::ofstream(dir.file("fine.wav"), std::ios::binary) << tinyWave();
    std::ofstream(dir.file("broken.wav"), std::ios::binary) << "not a wave file";
    const std::vector<std::string> savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
    // Only the temporary directory is searched, so the two names without a file cannot be found
    // elsewhere.
    eng::FileUtils::getInstance()->setSearchPaths({dir.slashed()});

    ::testing::internal::CaptureStderr();
    // A failed preload counts as the one report for this name; the plays of it below must add
    // none.
    audio().preloadEffect("gone-preloaded.wav");
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {"gone-played.wav", "broken.wav", "fine.wav", "gone-preloaded.wav"}) {
            audio().playEffect(name, false, 1.0f);
        }
    }
    audio().close();  // a new recorder must not repeat what was said
    audio().playEffect("gone-played.wav");
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Restored before the first assertion that can leave the test, or a failure would leave later
    // tests with these paths.
    eng::FileUtils::getInstance()->setSearchPaths(savedPaths);

    std::vector<std::string> lines;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Twelve plays and a preload give three lines, one for each bad name. The total also shows
    // that fine.wav was not reported.
    ASSERT_EQ(lines.size(), 3u) << said;
    for (const char* name : {"gone-preloaded.wav", "gone-played.wav", "broken.wav"}) {
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [name](const std::string& line) { return line.find(name) != std::string::npos; }),
            1)
            << name << " in:\n"
            << said;
    }
    // The game still hears of every play, loadable or not.
    EXPECT_EQ(audio().takeRecordedPlays().size(), 1u);
}

// A new track replaces the old one but keeps the volume set before. Stopping clears the track and
// still keeps the volume; only closing brings it back to 1.
TEST_F(AudioEngineTest, MusicIsOneTrackThatTheNextOneReplacesAndTheSameOneKeeps) {
    const eng::MusicState none{"", false, 1.0f};
    EXPECT_EQ(audio().getMusicState(), none);
    audio().playBackgroundMusic("music_snakes.wav");
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_snakes.wav", true, 1.0f}));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Music is no effect: the effects' list and their stop leave it alone.
    EXPECT_TRUE(audio().takeRecordedPlays().empty());
    audio().stopAllEffects();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().setBackgroundMusicVolume(0.4f);
    audio().playBackgroundMusic("music_cells.wav");
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_cells.wav", true, 0.4f}));
    audio().stopBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"", false, 0.4f}));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().close();
    EXPECT_EQ(audio().getMusicState(), none);
}

TEST_F(AudioEngineTest, MusicVolumeIsClampedToTheUnitRange) {
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {0.0f, 0.0f},
                                             {1.0f, 1.0f},   {2.0f, 1.0f},
                                             {-1.0f, 0.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    audio().playBackgroundMusic("music_snakes.wav");
    // The volume is read back both by its getter and from the music state, which must agree after
    // every change, while a track is playing.
    for (const auto& [given, kept] : cases) {
        audio().setBackgroundMusicVolume(given);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), kept) << "given " << given;
        EXPECT_EQ(audio().getMusicState().volume, kept) << "given " << given;
    }
}

TEST_F(AudioEngineTest, PausedMusicHoldsAndATrackStartedMeanwhileWaitsForTheResume) {
    audio().playBackgroundMusic("music_snakes.wav");
    audio().pauseBackgroundMusic();
    // Pauses do not add up: after two of them the single resume below is enough.
    audio().pauseBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_snakes.wav", false, 1.0f}));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The pause belongs to the music as a whole, not to the track, so the new track is taken in
    // but does not play yet.
    audio().playBackgroundMusic("music_cells.wav");
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_cells.wav", false, 1.0f}));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"music_cells.wav", true, 1.0f}));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    // Without a track, a pause and a resume start nothing.
    audio().stopBackgroundMusic();
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"", false, 1.0f}));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, TheRecorderKeepsTheMusicAsItWouldSound) {
    // A recorder used on its own, with an empty frame source; the shared engine takes no part in
    // these checks.
    eng::RecordingAudioBackend recorder({});
    EXPECT_TRUE(recorder.playMusic("music_cells.wav", true, 0.5f));
    EXPECT_EQ(recorder.music(), (eng::MusicState{"music_cells.wav", true, 0.5f}));
    EXPECT_TRUE(recorder.musicLoops());
    recorder.pauseMusic();
    // A volume change while paused is kept and does not start the music again.
    recorder.setMusicVolume(0.2f);
    EXPECT_EQ(recorder.music(), (eng::MusicState{"music_cells.wav", false, 0.2f}));
    recorder.resumeMusic();
    EXPECT_TRUE(recorder.isMusicPlaying());
    recorder.stopMusic();
    // Stopping drops the track, so the resume has nothing to bring back.
    recorder.resumeMusic();
    EXPECT_FALSE(recorder.isMusicPlaying());
    EXPECT_TRUE(recorder.takePlays().empty());
}

TEST_F(AudioEngineTest, TheMixerPlaysTheMusicLoopPausesItAndHandsItOverWhenTheDeviceOpens) {
    const std::vector<std::string> savedPaths = eng::FileUtils::getInstance()->getSearchPaths();
    // A device needs real files, so the search path points at the game's resources for this test.
    eng::FileUtils::getInstance()->setSearchPaths({std::string(ARENA_RESOURCE_DIR) + "/"});
    // Set on the recorder first, as before the host opens the device.
    audio().setBackgroundMusicVolume(0.5f);
    audio().playBackgroundMusic("music_snakes.wav");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const bool device = audio().open(/*headless=*/false);
    unsetenv("SDL_AUDIODRIVER");
    if (!device) {
        // The skip leaves the test at once, so the paths have to be restored here as well as at
        // the end.
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
        GTEST_SKIP() << "no sound device opens, not even SDL's dummy one";
    }
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "the device did not take the music over";
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Replaces the track while it is playing, without a stop in between.
    audio().playBackgroundMusic("music_cells.wav");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // A track the device cannot load plays nothing there, and the state says so.
    ::testing::internal::CaptureStderr();
    audio().playBackgroundMusic("no-such-music.wav");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no-such-music.wav"), std::string::npos) << said;
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The state keeps the name that was asked for and the volume set at the start, but reports
    // that nothing is playing.
    EXPECT_EQ(audio().getMusicState(), (eng::MusicState{"no-such-music.wav", false, 0.5f}));
    audio().close();
    eng::FileUtils::getInstance()->setSearchPaths(savedPaths);
}

// Since a real id is never zero, a caller can tell it from no sound; two plays of one name still
// get different ids.
TEST(RecordingAudioBackendTest, IdsAreNeverZeroAndPlaysWithoutFrameSourceAreFrameZero) {
    eng::RecordingAudioBackend recorder({});
    EXPECT_TRUE(recorder.preload("eat.wav"));
    EXPECT_TRUE(recorder.isPreloaded("eat.wav"));
    unsigned first = recorder.play("eat.wav", false, 1.0f);
    unsigned second = recorder.play("eat.wav", false, 1.0f);
    EXPECT_GT(first, 0u);
    EXPECT_NE(first, second);
    recorder.unload("eat.wav");
    // Unloading takes away the preloaded mark but not the plays already listed, which are read
    // below.
    EXPECT_FALSE(recorder.isPreloaded("eat.wav"));
    for (const auto& play : recorder.takePlays()) EXPECT_EQ(play.frame, 0u);
}

}  // namespace
