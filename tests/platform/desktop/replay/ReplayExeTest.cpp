// Recordings and replays through the `arena` executable: a hand-written
// recording replays as the direct run it describes, bad recordings are
// refused, and a game played in a window is recorded and replayed headless
// to the state it ended in, from the data it started with.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bridge/HostServices.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "persistence/GameSaveData.h"
#include "platform/desktop/host/DesktopHostServices.h"
#include "platform/desktop/input/MouseModeSetting.h"
#include "platform/desktop/replay/ReplayFolder.h"
#include "platform/desktop/support/SaveDataAccess.h"
#include "platform/desktop/support/ScriptSession.h"

#ifdef ARENA_EXE

namespace {

using platformtest::findNode;
using platformtest::fractions;
using platformtest::kDesignHeight;
using platformtest::kDesignWidth;
using platformtest::middleOfNearestBody;
using platformtest::parse;
using platformtest::Point;
using platformtest::positionOf;
using platformtest::ProcessResult;
using platformtest::readFile;
using platformtest::tap;
using platformtest::TempDirectory;
using platformtest::withSaveData;

// Mesa leaks a little at exit in runs that draw (see ArenaExeTest).
const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";

/// Every file below `dir` with its content, to see that nothing changed.
std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    // The keys are paths relative to `dir`, so two snapshots of one directory compare with `==`,
    // and a caller can look a file up by its bare name, as `startData.at("saveData")` does further
    // down.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = std::filesystem::relative(entry.path(), dir).string();
        // A folder has no content to read but still gets an entry, so an empty folder that appears
        // or goes also makes two snapshots differ.
        files[name] = entry.is_regular_file() ? readFile(entry.path().string()) : std::string("(folder)");
    }
    return files;
}

/// Byte for byte; on a difference, where it starts (a dump is too long to show whole).
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // The walk stops at the first differing byte or at the end of the shorter string. When one
    // string is a prefix of the other, `at` is therefore the shorter one's size.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // `at` is unsigned, so subtracting 80 from a smaller value would wrap round to a huge offset
    // and make `substr` throw. A difference at byte 200 shows bytes 120 to 279 of both strings;
    // one at byte 30 shows bytes 0 to 159. `from` is never past the end of either string, because
    // `at` is not.
    const std::size_t from = at < 80 ? 0 : at - 80;
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte " << at
           << ":\n  " << actual.substr(from, 160) << "\nexpected\n  " << expected.substr(from, 160);
}

/// The start of a game: a nickname typed (with a slip mended by the delete
/// key) and the play button pressed.
std::string startOfAGame(const Json::Value& home) {
    // The field is looked up in a state dump instead of being given fixed coordinates, so the tap
    // lands on it wherever the layout puts it.
    const Json::Value* field =
        findNode(home["scene"], [](const Json::Value& n) { return n["type"].asString() == "TextField"; });
    EXPECT_NE(field, nullptr);
    // EXPECT_NE reports the failure but does not leave the function, so this return is what keeps
    // the null pointer from being dereferenced below.
    if (!field) return {};
    // The typed name goes from "Zoë Bx" to "Zoë B" with the delete key and to "Zoë B R" with the
    // second text. Of the two spaces in "text  R", the first ends the verb and the second is
    // typed. The space after \xAB also ends the hex escape: a B directly behind it would be read
    // as another hex digit.
    return tap(5, positionOf(*field)) + "8 text Zo\xC3\xAB Bx\n9 key delete\n10 text  R\n11 key return\n" +
           tap(15, {kDesignWidth / 2.0, kDesignHeight / 2.0});
}

std::string headerFor(int seed, const std::string& size, const std::string& mode,
                      const std::string& version) {
    return "# seed " + std::to_string(seed) + "\n# size " + size + "\n# mode " + mode + "\n# version " +
           version + "\n";
}

// Each case runs the same input twice: once as a script with the seed, size and mode given as
// options, and once as a recording whose header carries those three values. The two state dumps
// must then be the same byte for byte.
TEST(ReplayExeTest, AHandWrittenRecordingReplaysTheRunItDescribes) {
    struct Case {
        std::string mode;
        std::string size;
        std::string version;
        bool warned;
    };
    // The recording's version is looked at, not trusted: another one is
    // played with a warning.
    const Case cases[] = {{"snakes", "540x960", ARENA_VERSION, false},
                          {"cells", "600x800", "0.0.1-old", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDirectory dir;
        // The last input comes at frame 90 but the run lasts 150 frames, so the dumps also compare
        // 60 frames that play on without input. Finger 1 is not lifted, and so is still down at
        // the end.
        const std::string script =
            "5 down 0 0.5 0.5\n6 up 0 0.5 0.5\n30 down 1 0.8 0.3\n60 move 1 0.2 0.6\n"
            "90 move 1 0.7 0.9\n";
        dir.write("script.txt", script);
        const ProcessResult direct = platformtest::runProgram(
            ARENA_EXE,
            {"--headless", "--frames", "150", "--seed", "5", "--size", c.size, "--mode", c.mode, "--script",
             dir.file("script.txt"), "--data-dir", dir.file("data"), "--state-out", dir.file("direct.json")},
            dir);
        ASSERT_EQ(direct.status, 0) << direct.err;

        // The seed has to match the `--seed 5` of the direct run. The closing `# frames 150` line
        // carries the replay past frame 90, where the last input would otherwise end it.
        dir.write("game.replay", headerFor(5, c.size, c.mode, c.version) + script + "# frames 150\n");
        const ProcessResult replay = platformtest::runProgram(
            ARENA_EXE,
            {"--headless", "--replay", dir.file("game.replay"), "--state-out", dir.file("replay.json")}, dir);
        ASSERT_EQ(replay.status, 0) << replay.err;
        // The text searched for is the same in both cases: it must be there for the cells case and
        // must be missing for the snakes one.
        EXPECT_EQ(replay.err.find("recorded by version 0.0.1-old") != std::string::npos, c.warned)
            << replay.err;
        // Without a version warning the replay must print nothing at all on its error stream,
        // which also rules out messages the search above does not look for.
        if (!c.warned) {
            EXPECT_EQ(replay.err, "");
        }
        const std::string dump = readFile(dir.file("replay.json"));
        EXPECT_TRUE(sameBytes(dump, readFile(dir.file("direct.json"))));
        // Two equal dumps could both be of the wrong run, so the frame and the mode are checked on
        // their own as well.
        EXPECT_EQ(parse(dump)["frame"].asInt(), 150);
        EXPECT_EQ(parse(dump)["game"]["mode"].asString(), c.mode);
    }
}

// The recording has no `# frames` line, as when the program stops before it can write one. The
// frame of the last input, 40, then stands in for the missing length.
TEST(ReplayExeTest, ARecordingCutShortEndsAtItsLastInput) {
    TempDirectory dir;
    dir.write("crashed.replay",
              headerFor(2, "540x960", "snakes", "0.11.0") + "5 down 0 0.5 0.5\n40 up 0 0.5 0.5\n");
    const ProcessResult replay = platformtest::runProgram(
        ARENA_EXE,
        {"--headless", "--replay", dir.file("crashed.replay"), "--state-out", dir.file("end.json")}, dir);
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(parse(readFile(dir.file("end.json")))["frame"].asInt(), 40);
    // --frames wins over the recording's end.
    const ProcessResult longer =
        platformtest::runProgram(ARENA_EXE,
                                 {"--headless", "--replay", dir.file("crashed.replay"), "--frames", "70",
                                  "--state-out", dir.file("end.json")},
                                 dir);
    ASSERT_EQ(longer.status, 0) << longer.err;
    EXPECT_EQ(parse(readFile(dir.file("end.json")))["frame"].asInt(), 70);
}

// A refusal means exit status 2, a single line on the error stream, no new file beside the
// recording and nothing left in the temporary directory. `@DIR@` in a case stands for the test's
// own directory, whose path is not known until the case runs.
TEST(ReplayExeTest, BadRecordingsAreRefusedWithOneLineNamingThem) {
    const std::string good = headerFor(1, "540x960", "snakes", "0.11.0");
    struct Case {
        std::string recording;  // written to "bad.replay"; none when empty
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {"", {}, "cannot read '@DIR@/bad.replay'"},
        {"# size 540x960\n# mode snakes\n# version 1\n5 key back\n", {}, "bad.replay: no '# seed S' line"},
        {good + "# clock\n", {}, "bad.replay:5: '# clock' needs one value"},
        {"# seed 1\n# size 540x0\n", {}, "bad.replay:2: # size: '540x0'"},
        {good + "5 key back\n6 jump\n", {}, "bad.replay:6: unknown verb 'jump'"},
        {good + "5 key back\n9 key back\n# frames 8\n",
         {},
         "bad.replay:6: frame 9 comes after the recording's last"},
        {good + "5 key back\n", {"--seed", "3"}, "--seed cannot go with --replay"},
        {good + "5 key back\n", {"--mode", "cells"}, "--mode cannot go with --replay"},
        {good + "5 key back\n", {"--shot", "9:@DIR@/a.png"}, "--shot: frame 9 is never reached"},
        {good + "5 key back\n", {"--state-out", "@DIR@/none/x.json"}, "--state-out: no directory"},
        // A recording names no file to write: these would write over the player's save.
        {good + "5 key back\n6 state @DIR@/saveData\n",
         {},
         "bad.replay:6: state '@DIR@/saveData': a recording holds inputs only"},
        {good + "5 shot @DIR@/saveData.bak\n", {}, "bad.replay:5: shot '@DIR@/saveData.bak': a recording"},
        // Billions of frames would run for days.
        {good + "5 key back\n# frames 4000000000\n",
         {},
         "bad.replay:6: # frames: frame 4000000000 is past the longest replay, 5184000 frames"},
        {good + "4000000000 key back\n", {}, "bad.replay:5: frame 4000000000 is past the longest replay"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        TempDirectory temporary;
        // The cases are const, so the placeholder is replaced in copies. Each replacement handles
        // the first `@DIR@` in a string and no further ones, which is enough while a case string
        // holds at most one.
        std::string recording = c.recording;
        if (auto at = recording.find("@DIR@"); at != std::string::npos)
            recording.replace(at, 5, dir.path().string());
        // The first case has an empty recording and so writes no file: it tests a recording that
        // cannot be read, not one that is empty.
        if (!recording.empty()) dir.write("bad.replay", recording);
        // The case's own arguments go after these. The case with a missing directory thereby
        // passes `--state-out` a second time, and its expected message is about that later value.
        std::vector<std::string> args{"--headless", "--replay", dir.file("bad.replay"), "--state-out",
                                      dir.file("x.json")};
        for (std::string arg : c.args) {
            if (auto at = arg.find("@DIR@"); at != std::string::npos) arg.replace(at, 5, dir.path().string());
            args.push_back(arg);
        }
        std::string mentions = c.mentions;
        if (auto at = mentions.find("@DIR@"); at != std::string::npos)
            mentions.replace(at, 5, dir.path().string());
        // Listed after the recording is written, so that a difference after the run can come from
        // the run alone.
        const std::vector<std::string> before = dir.entries();
        // TMPDIR points at a directory of this case's own, so a data directory that a refused
        // replay left behind would show up there.
        const ProcessResult result =
            platformtest::runProgram(ARENA_EXE, args, dir, {"TMPDIR=" + temporary.path().string()});
        EXPECT_EQ(result.status, 2) << mentions;
        // The first newline must be the last character, which makes the message exactly one line.
        // An empty message would pass this check, since npos equals size 0 minus 1 in unsigned
        // arithmetic; the search for `mentions` below is what catches that.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_NE(result.err.find(mentions), std::string::npos) << result.err;
        EXPECT_EQ(dir.entries(), before) << mentions;
        EXPECT_TRUE(temporary.entries().empty()) << mentions;
    }
}

// A recording's start data lies in a folder named after it: `game.start` beside `game.replay`.
// Each case puts one oversized file there and expects the replay to stop before it fills its
// temporary directory.
TEST(ReplayExeTest, StartDataTooLargeToBeTheGamesIsRefusedBeforeAnythingIsCopied) {
    struct Case {
        std::string name;
        std::uintmax_t size;
        std::string mentions;
    };
    // Two of the sizes are one byte over their limit, 16777217 for 16 MB and 1048577 for 1 MB, so
    // a check that is off by one would show. The backup is given a full gigabyte. The type is
    // spelled out so that the shifts are done in the wide type.
    const Case cases[] = {{"saveData", (std::uintmax_t{16} << 20) + 1, "larger than 16 MB"},
                          {"saveData.bak", std::uintmax_t{1} << 30, "larger than 16 MB"},
                          {"preferences", (std::uintmax_t{1} << 20) + 1, "larger than 1 MB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        TempDirectory temporary;
        dir.write("game.replay", headerFor(1, "540x960", "snakes", ARENA_VERSION) + "5 key back\n");
        std::filesystem::create_directories(dir.file("game.start"));
        // Sparse: the size is there without the bytes.
        dir.write("game.start/" + c.name, "");
        std::filesystem::resize_file(dir.file("game.start/" + c.name), c.size);
        const ProcessResult result = platformtest::runProgram(
            ARENA_EXE, {"--headless", "--replay", dir.file("game.replay"), "--state-out", dir.file("x.json")},
            dir, {"TMPDIR=" + temporary.path().string()});
        EXPECT_EQ(result.status, 2);
        // The whole error stream is compared, not searched, so a second message or a changed path
        // would fail the test too.
        EXPECT_EQ(result.err, "arena: --replay: '" + dir.file("game.start/" + c.name) + "' is " + c.mentions +
                                  ", too large to be the game's\n");
        EXPECT_TRUE(temporary.entries().empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.json")));
    }
}

// The text goes from "Adå" to "Ad" at frame 7 and to "Ada" at frame 8. Return at frame 9 ends the
// typing, so the delete at frame 10 must leave "Ada" alone; if it still reached the field, the
// result would be "Ad". The run lasts 12 frames to get past that last key.
TEST(ReplayExeTest, TheDeleteKeyTakesBackTheLastCharacterTyped) {
    TempDirectory dir;
    // The demo's text field sits at 30 % of the height.
    const std::string script = dir.write("script.txt",
                                         "4 down 0 0.5 0.7\n5 up 0 0.5 0.7\n6 text Ad\xC3\xA5\n7 key delete\n"
                                         "8 text a\n9 key return\n10 key delete\n");
    const ProcessResult result =
        platformtest::runProgram(ARENA_EXE,
                                 {"--headless", "--demo", "--frames", "12", "--script", script, "--data-dir",
                                  dir.file("data"), "--state-out", dir.file("end.json")},
                                 dir);
    ASSERT_EQ(result.status, 0) << result.err;
    const Json::Value end = parse(readFile(dir.file("end.json")));
    const Json::Value* field =
        findNode(end["scene"], [](const Json::Value& n) { return n["name"].asString() == "name"; });
    ASSERT_NE(field, nullptr);
    // A whole character goes, not a byte of it; after Return the key reaches no field.
    EXPECT_EQ((*field)["text"].asString(), "Ada");
}

// --- A game played in a window, and its replay -------------------------------

constexpr int kSeed = 3;
// The balance the save starts with. A game may add to it but is not expected to end below it.
constexpr int kBalance = 500;
// The save is given the skin by this id, while the state dump shows the name in the next constant.
// The two must belong to the same skin.
constexpr const char* kWornSkin = "skin004";
constexpr const char* kWornSkinName = "Ocean Wave";
// Steering starts after the taps and typing of `startOfAGame`, whose play button tap is at frame
// 15.
constexpr int kFirstSteeringFrame = 40;
// The finger is aimed anew every 20 frames. Up to the bound of 900 that makes at most 44 planning
// runs, from frame 40 to frame 900. A smaller step follows the target more closely but costs more
// runs.
constexpr int kSteeringStep = 20;
constexpr int kDeathBound = 900;
// How far from the middle of the view the finger is put, in design units. It is the same for near
// and far targets, so the finger's place carries a direction and no distance.
constexpr double kPointerReach = 80.0;

// Used for the planning runs and for the window session alike. The plan holds for the window only
// while both start from the same save, so a change to the starting data belongs here and not in
// one of the two.
void prepareSave(const std::string& dataDir) {
    withSaveData(dataDir, [](GameSaveData& save) {
        save.setDiamonds(kBalance);
        save.addOwnedProduct(std::string("com.arena.game.") + kWornSkin);
        save.setActiveSkin(kWornSkin, true);
        save.save(true);
    });
}

/// Plans, with headless runs, a game that ends by steering into a body: the
/// script and the frame the game was over by.
std::optional<std::pair<std::string, int>> planAGameToDeath() {
    // The joypad is off here as it is in the preferences written for the window session. The seed
    // is shared as well; with either one different, the planned steering could lead to another
    // game.
    platformtest::ScriptSession session({{"joypad_enabled", eng::Value(false)}}, kSeed);
    session.prepareData = prepareSave;
    // The session has no script yet in this run, so its dump is of the home screen, where
    // `startOfAGame` finds the text field. What comes back becomes the start of the script that
    // the loop extends.
    session.script = startOfAGame(session.run(1));
    bool down = false;
    for (int frame = kFirstSteeringFrame; frame <= kDeathBound; frame += kSteeringStep) {
        const Json::Value game = session.run(frame)["game"];
        // State 1 is a finished game. In the first round no steering has been added yet, so a 1
        // there is not taken for the planned death. The frame returned is the one where the end
        // was noticed; the death itself may have come up to a step earlier.
        if (game["state"].asInt() == 1 && frame > kFirstSteeringFrame)
            return std::pair{session.script, frame};
        const std::optional<Point> target = middleOfNearestBody(game);
        if (!target) return std::nullopt;
        const double dx = target->x - game["player"]["x"].asDouble();
        const double dy = target->y - game["player"]["y"].asDouble();
        const double length = std::hypot(dx, dy);
        // With the player exactly on the target there is no direction to steer in, and the
        // division below would be by zero. The round adds no line, so the finger stays where it
        // was.
        if (length <= 0.0) continue;
        // The offset is scaled to the fixed reach. With dx 30 and dy 40 the length is 50, and the
        // finger goes 48 to the side and 64 along the height from the middle of the view.
        const Point finger{kDesignWidth / 2.0 + dx / length * kPointerReach,
                           kDesignHeight / 2.0 + dy / length * kPointerReach};
        // The finger goes down once and is moved from then on. A flag is needed instead of a test
        // for the first frame, because the first round may have been skipped for a zero length.
        session.script += std::to_string(frame) + (down ? " move 1 " : " down 1 ") + fractions(finger) + "\n";
        down = true;
    }
    return std::nullopt;
}

// `getline` drops the newline and gives no empty line after the last one, so `back()` on a
// recording's lines is its last line of text.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sorts script lines by the frame number they start with; `stol` stops at the space behind it.
// Each line must start with a number, as `stol` throws on anything else, such as an empty line or
// a `#` header. The sort is stable, so inputs of the same frame keep the order in which they take
// effect.
std::string inFrameOrder(const std::string& script) {
    std::vector<std::string> lines = linesOf(script);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return std::stol(a) < std::stol(b); });
    std::string ordered;
    for (const std::string& line : lines) ordered += line + "\n";
    return ordered;
}

// One planned game is played three times: in a window that records it, headless from the
// recording, and in a window from the recording. The state saved by the first is the reference for
// the other two. In between, the player's data is changed, to show that a replay starts from the
// data kept with the session.
TEST(ReplayExeTest, AGamePlayedInAWindowReplaysHeadlessToTheStateItEndedIn) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    const auto plan = planAGameToDeath();
    ASSERT_TRUE(plan.has_value()) << "no planned game ended by frame " << kDeathBound;
    const auto& [script, over] = *plan;

    TempDirectory dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    // The X server's pointer rests over the window, where a desktop pointer
    // would aim: the mouse is a finger here, so the planned fingers alone steer.
    dir.write("data/preferences", eng::UserDefault::serialize(
                                      {{"joypad_enabled", eng::Value(false)},
                                       {desktop::MouseModeSetting::kPreferenceKey, eng::Value("touch")}}));
    prepareSave(data);
    // Taken after the last preparation and before the window starts, so it holds just what the
    // session starts from. The copies kept beside the recording are compared with it.
    const std::map<std::string, std::string> startData = snapshot(data);
    // A dump in the middle takes the sounds so far: the end's dump must still match.
    const std::string played = dir.write(
        "play.txt",
        inFrameOrder(script + std::to_string(over / 2) + " state " + dir.file("middle.json") + "\n"));
    // The 60 frames after the planned end leave time for the game over display, which is checked
    // in the final state.
    const int frames = over + 60;

    // The dummy sound device: plays go to a device, as on a desktop with sound.
    const ProcessResult window = platformtest::runProgram(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ARENA_EXE, "--size", "540x960", "--frames",
         std::to_string(frames), "--seed", std::to_string(kSeed), "--script", played, "--data-dir", data},
        dir, {kNoLeakCheck, "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(window.status, 0) << window.err;

    const desktop::ReplayFolder folder(std::filesystem::path(data) / desktop::ReplayFolder::kName);
    const std::vector<std::string> sessions = folder.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    const std::string recording = folder.recording(sessions[0]).string();
    EXPECT_NE(window.err.find("replay is in '" + recording + "'"), std::string::npos) << window.err;

    const std::vector<std::string> lines = linesOf(readFile(recording));
    // An ASSERT, because the fixed indexes below would read past the end of a shorter list. Six is
    // the five header lines and the closing frame count.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "# seed " + std::to_string(kSeed));
    EXPECT_EQ(lines[1], "# size 540x960");
    EXPECT_EQ(lines[2], "# mode snakes");
    EXPECT_EQ(lines[3].rfind("# version ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("# clock ", 0), 0u) << lines[4];
    EXPECT_EQ(lines.back(), "# frames " + std::to_string(frames));
    // The typing must be recorded as it was entered, slip, delete key and double space included,
    // and not as the finished name.
    EXPECT_NE(readFile(recording).find("8 text Zo\xC3\xAB Bx\n9 key delete\n10 text  R\n"),
              std::string::npos);
    // The data the session started from is kept beside it, as it was.
    for (const char* name : {"saveData", "preferences"}) {
        EXPECT_EQ(readFile((folder.startData(sessions[0]) / name).string()), startData.at(name)) << name;
    }

    const std::string recorded = readFile(folder.state(sessions[0]).string());
    const Json::Value end = parse(recorded)["game"];
    EXPECT_EQ(end["state"].asInt(), 1) << "the game was not over";
    EXPECT_TRUE(end["game_over_shown"].asBool());
    EXPECT_EQ(end["player"]["name"].asString(), "Zo\xC3\xAB B R");
    EXPECT_EQ(end["player"]["skin"].asString(), kWornSkinName);
    EXPECT_GE(end["saved_diamonds"].asInt(), kBalance);
    // With an empty sound list the byte comparison would say nothing about whether a replay
    // repeats the sounds.
    EXPECT_FALSE(end["sounds"].empty());

    // The player's data changes after the session; the replay must not see
    // it, nor change it.
    withSaveData(data, [](GameSaveData& save) {
        // Both values differ from those the session started with, 500 diamonds and skin004. A
        // replay that read the live save would end with another balance and another skin, and its
        // dump would not match.
        save.setDiamonds(7);
        save.setActiveSkin("skin001", true);
        save.save(true);
    });
    // Taken after the change, so it is the state that both replays must leave alone. The folder of
    // recordings lies inside `data`, so a replay that added a session of its own would show up
    // here too.
    const std::map<std::string, std::string> before = snapshot(data);
    TempDirectory temporary;
    const ProcessResult replay = platformtest::runProgram(
        ARENA_EXE, {"--headless", "--replay", recording, "--state-out", dir.file("x.json")}, dir,
        {"TMPDIR=" + temporary.path().string()});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_TRUE(sameBytes(readFile(dir.file("x.json")), recorded));
    EXPECT_EQ(snapshot(data), before);
    EXPECT_TRUE(temporary.entries().empty());

    // Watched in a window, it plays out the same.
    const ProcessResult watched = platformtest::runProgram(
        "/usr/bin/env",
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ARENA_EXE, "--replay", recording, "--state-out",
         dir.file("y.json")},
        dir, {kNoLeakCheck, "SDL_AUDIODRIVER=dummy", "TMPDIR=" + temporary.path().string()});
    ASSERT_EQ(watched.status, 0) << watched.err;
    // A replay is not a session of its own: nothing recorded it.
    EXPECT_EQ(watched.err.find("replay is in"), std::string::npos) << watched.err;
    EXPECT_TRUE(sameBytes(readFile(dir.file("y.json")), recorded));
    EXPECT_EQ(snapshot(data), before);
    EXPECT_TRUE(temporary.entries().empty());
}

// The recording has to carry two things for the replay to match: the size the window chose for
// itself, and the pointer, stick, action, pause and focus inputs, which are not fingers.
TEST(ReplayExeTest, AWindowOfItsOwnSizePlayedWithTheDesktopControlsReplaysToItsEndState) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    TempDirectory dir;
    const std::string data = dir.file("data");
    // No --size: the window opens at a size that fits the display, which the
    // recording must name; the game is played with every desktop control.
    for (const char* mode : {"snakes", "cells"}) {
        SCOPED_TRACE(mode);
        // Both modes use the same data path. Without this the second one would find the first
        // one's session, the count of one below would fail, and its game would start from data the
        // first had left.
        std::filesystem::remove_all(data);
        const std::string played = dir.write("played.txt",
                                             "5 down 0 0.5 0.5\n6 up 0 0.5 0.5\n"
                                             "40 pointer move 0.9 0.2\n60 pointer down 0.9 0.2\n"
                                             "75 pointer move 0.1 0.6\n90 pointer up 0.1 0.6\n"
                                             "100 stick -1 0\n110 action down\n125 action up\n"
                                             "130 pause\n150 pause\n160 focus out\n170 focus in\n"
                                             "180 stick 0.7071 -0.7071\n");
        const ProcessResult window = platformtest::runProgram(
            "/usr/bin/env",
            {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", ARENA_EXE, "--frames", "220", "--seed", "6",
             "--mode", mode, "--script", played, "--data-dir", data},
            dir, {kNoLeakCheck, "SDL_AUDIODRIVER=dummy"});
        ASSERT_EQ(window.status, 0) << window.err;
        const desktop::ReplayFolder folder(std::filesystem::path(data) / desktop::ReplayFolder::kName);
        const std::vector<std::string> sessions = folder.sessions();
        ASSERT_EQ(sessions.size(), 1u);
        const std::string recording = (folder.path() / (sessions.front() + ".replay")).string();
        const std::string text = readFile(recording);
        // 540x960 is the size the other window test asks for by option. Finding it here would mean
        // that the recording names a stock size and not the one this window opened at.
        EXPECT_EQ(text.find("# size 540x960"), std::string::npos) << text.substr(0, 200);
        for (const char* line : {"60 pointer down 0.9 0.2", "100 stick -1 0", "110 action down", "130 pause",
                                 "160 focus out", "170 focus in", "# frames 220"}) {
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
        // No size, seed or mode is passed, so the replay has to take all three from the recording.
        const ProcessResult replay = platformtest::runProgram(
            ARENA_EXE, {"--headless", "--replay", recording, "--state-out", dir.file("x.json")}, dir, {});
        ASSERT_EQ(replay.status, 0) << replay.err;
        const std::string recorded = readFile((folder.path() / (sessions.front() + ".state.json")).string());
        // The snake is still out there; a cell steered this way may be eaten first.
        if (std::string(mode) == "snakes") {
            // State 2 is a game still running. The check makes sure that the inputs up to frame
            // 180 met a live game and not a game over screen.
            EXPECT_EQ(parse(recorded)["game"]["state"].asInt(), 2);
        }
        EXPECT_TRUE(sameBytes(readFile(dir.file("x.json")), recorded));
    }
}

TEST(ReplayExeTest, AWindowSessionThatCannotBeRecordedStillPlays) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    TempDirectory dir;
    std::filesystem::create_directories(dir.file("data"));
    // A plain file takes the place of the recordings folder, so creating the folder fails whatever
    // rights the test runs with. Taking away write permission would not stop a privileged user.
    dir.write("data/replays", "a file where the folder would go");
    const ProcessResult window =
        platformtest::runProgram("/usr/bin/env",
                                 {"xvfb-run", "-a", ARENA_EXE, "--frames", "30", "--data-dir",
                                  dir.file("data"), "--state-out", dir.file("end.json")},
                                 dir, {kNoLeakCheck});
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_NE(window.err.find("this session is not recorded: cannot create"), std::string::npos)
        << window.err;
    // The dump at frame 30 shows that the session ran its full length, and did not merely exit
    // with status 0 after the message.
    EXPECT_EQ(parse(readFile(dir.file("end.json")))["frame"].asInt(), 30);
}

}  // namespace

#endif  // ARENA_EXE
