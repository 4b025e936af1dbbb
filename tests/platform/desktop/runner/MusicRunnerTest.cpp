// The modes' music through the runner: each scene plays its own track, the
// mode switch changes it when the new scene runs, the application's background
// holds it, and the save data's music setting and the preference
// "music_volume" decide whether and how loud it plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/support/SaveDataAccess.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::parse;
using platformtest::positionOf;
using platformtest::readFile;
using platformtest::tap;

// The switch replaces the scene 12 frames after the tap; the cross-fade lasts 30 more.
constexpr int kSwitchTap = 20;
constexpr int kReplaced = kSwitchTap + 13 + 31 + 5;

class MusicSession : public platformtest::ScriptSession {
public:
    explicit MusicSession(eng::ValueMap preferences = {}, const std::string& mode = "snakes")
        : ScriptSession(std::move(preferences), 1, {"--mode", mode}) {}

    void dumpAt(int frame) {
        script +=
            std::to_string(frame) + " state " + m_dir.file("at" + std::to_string(frame) + ".json") + "\n";
    }
    /// The music member of the dump written at `frame`.
    Json::Value musicAt(int frame) {
        return parse(readFile(m_dir.file("at" + std::to_string(frame) + ".json")))["game"]["music"];
    }
};

/// The dump's music as text, the volume as a number whatever its JSON type.
std::string describe(const Json::Value& music) {
    return music["track"].asString() + (music["playing"].asBool() ? " playing" : " silent") + " at " +
           std::to_string(music["volume"].asDouble());
}
std::string music(const std::string& track, bool playing, double volume) {
    Json::Value value;
    value["track"] = track;
    value["playing"] = playing;
    value["volume"] = volume;
    return describe(value);
}

TEST(MusicRunnerTest, EachModeHasItsTrackTheSwitchChangesItAndTheBackgroundHoldsIt) {
    MusicSession session;
    const Json::Value home = session.run(1);
    EXPECT_EQ(describe(home["game"]["music"]), music("music_snakes.wav", true, 1.0));
    const Json::Value* button = findNode(
        home["scene"], [](const Json::Value& n) { return n["name"].asString() == "switchToCellsButton"; });
    ASSERT_NE(button, nullptr);

    session.script += tap(kSwitchTap, positionOf(*button));
    session.dumpAt(kSwitchTap + 2);
    session.dumpAt(kReplaced);
    session.script += "100 background\n";
    session.dumpAt(102);
    session.script += "110 foreground\n";
    session.dumpAt(112);
    const Json::Value end = session.run(120);
    ASSERT_EQ(end["game"]["mode"].asString(), "cells");
    // The leaving scene keeps its music until the new one runs.
    EXPECT_EQ(describe(session.musicAt(kSwitchTap + 2)), music("music_snakes.wav", true, 1.0));
    EXPECT_EQ(describe(session.musicAt(kReplaced)), music("music_cells.wav", true, 1.0));
    EXPECT_EQ(describe(session.musicAt(102)), music("music_cells.wav", false, 1.0));
    EXPECT_EQ(describe(session.musicAt(112)), music("music_cells.wav", true, 1.0));
}

TEST(MusicRunnerTest, TheStoredVolumeAndTheSaveDatasMusicSettingAreObeyed) {
    for (const std::string mode : {"snakes", "cells"}) {
        MusicSession quiet({{"music_volume", eng::Value(0.25f)}}, mode);
        EXPECT_EQ(describe(quiet.run(10)["game"]["music"]), music("music_" + mode + ".wav", true, 0.25))
            << mode;

        MusicSession off({}, mode);
        off.prepareData = [](const std::string& dataDir) {
            platformtest::withSaveData(dataDir, [](GameSaveData& save) {
                save.setMusicStatus(false);
                save.save(true);
            });
        };
        EXPECT_EQ(describe(off.run(10)["game"]["music"]), music("", false, 1.0)) << mode;
    }
}

/// A window run (offscreen, on SDL's dummy sound device) of 40 frames that goes
/// to the background at 20 and comes back at 30, on the resources in
/// `resources`: the music of its dumps at 10, 25 and 35, and its stderr.
std::pair<std::vector<std::string>, std::string> windowRun(const std::string& resources,
                                                           const platformtest::TempDirectory& dir) {
    const std::string script =
        dir.write("window.txt", "10 state " + dir.file("w10.json") + "\n20 background\n" + "25 state " +
                                    dir.file("w25.json") + "\n30 foreground\n" + "35 state " +
                                    dir.file("w35.json") + "\n");
    const platformtest::ProcessResult result = platformtest::runProgram(
        ARENA_EXE, {"--frames", "40", "--data-dir", dir.file("window-data"), "--script", script}, dir,
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ARENA_RESOURCE_DIR=" + resources,
         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> music;
    for (const char* name : {"w10.json", "w25.json", "w35.json"}) {
        music.push_back(describe(parse(readFile(dir.file(name)))["game"]["music"]));
    }
    return {music, result.err};
}

TEST(MusicRunnerTest, InAWindowTheSoundDevicePlaysTheTrackAndHoldsItInTheBackground) {
    platformtest::TempDirectory dir("music");
    const auto [heard, err] = windowRun(ARENA_RESOURCE_DIR, dir);
    EXPECT_EQ(heard, (std::vector<std::string>{music("music_snakes.wav", true, 1.0),
                                               music("music_snakes.wav", false, 1.0),
                                               music("music_snakes.wav", true, 1.0)}))
        << err;

    // The device, not the headless recorder, answers: without the track's file
    // it plays nothing (the recorder would go on "playing" it).
    namespace fs = std::filesystem;
    const fs::path partial = dir.path() / "resources";
    fs::create_directories(partial);
    for (const auto& entry : fs::directory_iterator(ARENA_RESOURCE_DIR)) {
        if (entry.path().filename() != "music_snakes.wav") {
            fs::create_symlink(entry.path(), partial / entry.path().filename());
        }
    }
    const auto [silent, said] = windowRun(partial.string() + "/", dir);
    EXPECT_EQ(silent[0], music("music_snakes.wav", false, 1.0)) << said;
    EXPECT_NE(said.find("music_snakes.wav"), std::string::npos) << said;
}

}  // namespace
