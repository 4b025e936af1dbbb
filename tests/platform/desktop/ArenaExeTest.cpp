// The `arena` executable driven the way tests and scripted checks drive it.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "platform/desktop/support/PlatformTestSupport.h"

#ifdef ARENA_EXE

namespace {

using platformtest::parseJson;

using platformtest::ProcessResult;
using platformtest::readFile;
using platformtest::TempDirectory;

// Runs without extra environment, which keeps the leak check on. Runs that take a shot go through
// arenaDrawing instead.
ProcessResult arena(const TempDirectory& dir, const std::vector<std::string>& args) {
    return platformtest::runProgram(ARENA_EXE, args, dir);
}

// Mesa's GL driver leaks a little at exit, and SDL unloads it before the leak
// checker runs, so the report cannot even name the library to suppress it.
// Runs that draw therefore skip the leak check; runs that do not draw keep it.
const std::vector<std::string> kDrawingEnvironment{"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};

// Like arena, but for runs that draw: the added environment turns leak detection off while other
// sanitizer errors still abort.
ProcessResult arenaDrawing(const TempDirectory& dir, const std::vector<std::string>& args) {
    return platformtest::runProgram(ARENA_EXE, args, dir, kDrawingEnvironment);
}

/// The design position of the demo's "Tap me" button as fractions of a
/// 540 x 960 frame, origin top left.
constexpr const char* kButtonXY = "0.5 0.8";

// The landscape shot at frame 18 falls between the resizes at 16 and 20, and the state at 22 comes
// after the frame is upright again. Both output names are fixed, so a second run in the same
// directory overwrites the files of the first.
std::string demoScript(const TempDirectory& dir) {
    return std::string("# tap the button, touch elsewhere, press back\n") + "5 down 0 " + kButtonXY + "\n" +
           "7 up 0 " + kButtonXY + "\n" +
           "9 down 1 0.2 0.3\n"
           "10 move 1 0.25 0.35\n"
           "11 up 1 0.25 0.35\n"
           "12 key back\n"
           "14 host orientationChanged {\"orientation\": 4}\n"
           "16 resize 960 540\n"
           "18 shot " +
           dir.file("landscape.png") +
           "\n"
           "20 resize 540 960\n"
           "22 state " +
           dir.file("mid.json") + "\n";
}

// Exit status 2 stands for a refused command line or script. Every case starts from a valid
// command line that asks for each kind of output, so an unchanged directory shows that the refusal
// came before anything was created.
TEST(ArenaExeTest, BadInvocationsExitTwoWithOneLineAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string script;  // written to "bad.txt" when not empty
        std::string mentions;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "", "'--frobnicate'"},
        {{"--frames", "ten"}, "", "'ten'"},
        {{"--seed", "-5"}, "", "'-5'"},
        {{"--size", "540by960"}, "", "'540by960'"},
        {{"--shot", "12"}, "", "'12'"},
        {{"--shot", "2:missing/dir/a.png"}, "", "missing/dir/a.png"},
        {{"--script", "@DIR@/none.txt"}, "", "none.txt"},
        {{"--script", "@DIR@"}, "", "--script"},
        {{"--script", "@DIR@/bad.txt"}, "0 key back\n1 wave 0 0.5 0.5\n", "bad.txt:2: unknown verb 'wave'"},
        {{"--script", "@DIR@/bad.txt"}, "# ok\n\n3 down 0 2 0.5\n", "bad.txt:3:"},
        {{"--script", "@DIR@/bad.txt"}, "3 shot nowhere/x.png\n", "bad.txt:1:"},
        {{"--frames"}, "", "--frames"},
        {{"--script", "/dev/zero"}, "", "'/dev/zero' is longer than 4 MB"},
        {{"--script", "@DIR@/bad.txt"}, std::string(4 << 20, '#') + "\n", "bad.txt' is longer than 4 MB"},
        // Deeper than the JSON library reads without throwing.
        {{"--script", "@DIR@/bad.txt"},
         "0 host cb " + std::string(1001, '[') + std::string(1001, ']') + "\n",
         "bad.txt:1: host cb"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        // The case's arguments are appended after these. That puts a lone --frames at the very
        // end, where no value can follow it, and makes options such as --frames ten a second
        // mention after the valid one.
        std::vector<std::string> args{"--headless",  "--demo",
                                      "--frames",    "3",
                                      "--data-dir",  dir.file("data"),
                                      "--state-out", dir.file("state.json"),
                                      "--host-log",  dir.file("host.log"),
                                      "--shot",      "1:" + dir.file("shot.png")};
        for (std::string arg : c.args) {
            // The directory does not exist yet when the table is built, so its path is filled in
            // here. 5 is the length of "@DIR@", and one mark per argument is replaced.
            if (auto at = arg.find("@DIR@"); at != std::string::npos) arg.replace(at, 5, dir.path().string());
            args.push_back(arg);
        }
        if (!c.script.empty()) dir.write("bad.txt", c.script);
        // Taken after bad.txt is written, so the script itself does not count as a change.
        const std::vector<std::string> before = dir.entries();

        ProcessResult result = arena(dir, args);
        EXPECT_EQ(result.status, 2) << c.mentions;
        EXPECT_EQ(result.out, "") << c.mentions;
        // Needed before the next check: on an empty text, find gives npos and size() - 1 wraps
        // round to the same value, so the comparison would pass.
        ASSERT_FALSE(result.err.empty()) << c.mentions;
        // The first newline is also the last character, which means exactly one complete line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
        EXPECT_EQ(dir.entries(), before) << c.mentions;
    }
}

// The command line is fine here and the environment is not, so the status is 1 and not the 2 of a
// bad invocation. The real game and the demo both have to refuse.
TEST(ArenaExeTest, MissingOrEmptyResourcesExitOneNamingTheFolder) {
    TempDirectory dir;
    std::filesystem::create_directories(dir.file("empty"));
    for (const std::string& folder : {dir.file("empty"), dir.file("missing")}) {
        for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--demo"}}) {
            std::vector<std::string> args{"--headless",          "--frames",       "3",
                                          "--data-dir",          dir.file("data"), "--state-out",
                                          dir.file("state.json")};
            args.insert(args.end(), mode.begin(), mode.end());
            ProcessResult result =
                platformtest::runProgram(ARENA_EXE, args, dir, {"ARENA_RESOURCE_DIR=" + folder});
            EXPECT_EQ(result.status, 1) << folder;
            EXPECT_EQ(result.out, "");
            ASSERT_FALSE(result.err.empty()) << folder;
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
            // The folder was given without a slash; the message shows it in the form the program
            // uses, with one added.
            EXPECT_NE(result.err.find("'" + folder + "/'"), std::string::npos) << result.err;
            // The run has to end before the frames, so the state asked for at the end is not
            // written.
            EXPECT_FALSE(std::filesystem::exists(dir.file("state.json")));
        }
    }
}

TEST(ArenaExeTest, ASoundThatCannotBeLoadedIsReportedOnceNotOncePerPlay) {
    TempDirectory dir;
    // The built resources, but for one sound.
    std::filesystem::create_directories(dir.file("res"));
    // Links every built resource except eat.wav into a folder of its own, which leaves the real
    // resources untouched and gives the run a single missing sound.
    for (const auto& entry : std::filesystem::directory_iterator(ARENA_RESOURCE_DIR)) {
        if (entry.path().filename() == "eat.wav") continue;
        std::filesystem::create_symlink(entry.path(), dir.path() / "res" / entry.path().filename());
    }
    // Every touch on the demo's open ground plays "eat.wav".
    const std::string script = dir.write("script.txt",
                                         "2 down 1 0.2 0.3\n3 up 1 0.2 0.3\n"
                                         "5 down 1 0.2 0.3\n6 up 1 0.2 0.3\n"
                                         "8 down 1 0.2 0.3\n9 up 1 0.2 0.3\n");
    ProcessResult result =
        platformtest::runProgram(ARENA_EXE,
                                 {"--headless", "--demo", "--frames", "12", "--script", script, "--data-dir",
                                  dir.file("data"), "--state-out", dir.file("end.json")},
                                 dir, {"ARENA_RESOURCE_DIR=" + dir.file("res")});
    ASSERT_EQ(result.status, 0) << result.err;
    // Plays are recorded even though the sound cannot be loaded, so the three touches leave three
    // entries. That proves there were three chances to report the failure.
    EXPECT_EQ(parseJson(readFile(dir.file("end.json")))["game"]["sounds"].size(), 3u);
    const std::size_t first = result.err.find("eat.wav");
    ASSERT_NE(first, std::string::npos) << result.err;
    // Searches on from just past the first mention: a second one would mean that the failure is
    // reported again for a later play.
    EXPECT_EQ(result.err.find("eat.wav", first + 1), std::string::npos) << result.err;
}

// Asking for help is a success: the text goes to standard output, the status is 0 and standard
// error stays empty.
TEST(ArenaExeTest, HelpListsTheOptions) {
    TempDirectory dir;
    ProcessResult result = arena(dir, {"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("--state-out FILE"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

TEST(ArenaExeTest, ShotsAreFramesOfTheFrameSize) {
    struct Case {
        std::string size;
        int width;
        int height;
    };
    // Without --size the frame is 540 x 960. The second case is wider than high, so swapped width
    // and height would be noticed.
    const Case cases[] = {{"", 540, 960}, {"300x200", 300, 200}};
    for (const Case& c : cases) {
        TempDirectory dir;
        // The shot is asked for at frame 59 of a run of 60 frames.
        std::vector<std::string> args{
            "--headless", "--demo",         "--frames", "60",
            "--data-dir", dir.file("data"), "--shot",   "59:" + dir.file("out.png")};
        if (!c.size.empty()) {
            args.push_back("--size");
            args.push_back(c.size);
        }
        ProcessResult result = arenaDrawing(dir, args);
        ASSERT_EQ(result.status, 0) << result.err;
        auto image = eng::readPng(dir.file("out.png"));
        // Stops here if the picture could not be read, since the checks below dereference it.
        ASSERT_TRUE(image) << c.size;
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
    }
}

TEST(ArenaExeTest, SameSeedAndScriptGiveIdenticalOutput) {
    TempDirectory dir;
    const std::string script = dir.write("script.txt", demoScript(dir));
    // Each run gets its own data directory, so nothing saved by one can influence the next. The
    // script writes mid.json and landscape.png under the same names every time, which is why they
    // are read back before the lambda returns.
    auto run = [&](const std::string& name, const std::string& seed) {
        ProcessResult result =
            arenaDrawing(dir, {"--headless", "--demo", "--frames", "40", "--seed", seed, "--script", script,
                               "--data-dir", dir.file("data-" + name), "--shot",
                               "39:" + dir.file(name + ".png"), "--state-out", dir.file(name + ".json")});
        // An ASSERT cannot be used in a lambda that returns a value, so a failed run is noted and
        // the outputs are still collected.
        EXPECT_EQ(result.status, 0) << result.err;
        return std::vector<std::string>{readFile(dir.file(name + ".json")), readFile(dir.file(name + ".png")),
                                        readFile(dir.file("mid.json")), readFile(dir.file("landscape.png"))};
    };
    auto first = run("a", "11");
    auto second = run("b", "11");
    // Two runs that both produced nothing would also compare equal, so empty outputs are ruled out
    // first.
    for (const std::string& output : first) EXPECT_FALSE(output.empty());
    // Compared inside EXPECT_TRUE so that a difference prints the short message and not the bytes
    // of the pictures.
    EXPECT_TRUE(first == second) << "outputs differ between two runs with seed 11";
    // The demo places its sparkles with the shared generator: the seed shows.
    auto other = run("c", "12");
    // Only the final state dump is compared for the other seed.
    EXPECT_NE(first[0], other[0]);
}

TEST(ArenaExeTest, StateDumpShowsTheSceneTreeAndTheGame) {
    TempDirectory dir;
    const std::string script = dir.write("script.txt", demoScript(dir));
    ProcessResult result =
        arenaDrawing(dir, {"--headless", "--demo", "--frames", "30", "--script", script, "--data-dir",
                           dir.file("data"), "--state-out", dir.file("end.json")});
    ASSERT_EQ(result.status, 0) << result.err;

    const std::string midText = readFile(dir.file("mid.json"));
    ASSERT_FALSE(midText.empty());
    EXPECT_EQ(midText.back(), '\n');
    // Checked on the raw text, because parsing would hide spacing and member order: the dump is
    // compact and begins with the frame number.
    EXPECT_EQ(midText.rfind(R"({"frame":22,"game":{)", 0), 0u) << midText.substr(0, 80);
    Json::Value mid = parseJson(midText);
    EXPECT_EQ(mid.getMemberNames(), (std::vector<std::string>{"frame", "game", "scene"}));

    // Every play since the start, stamped with the frame it happened in.
    Json::Value sounds = mid["game"]["sounds"];
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0]["name"].asString(), "point.wav");
    // Frame 7 is where the script lifts the finger, not frame 5 where it goes down: the button
    // acts on release.
    EXPECT_EQ(sounds[0]["frame"].asInt(), 7);
    EXPECT_DOUBLE_EQ(sounds[0]["volume"].asDouble(), 0.8);
    EXPECT_EQ(sounds[1]["name"].asString(), "eat.wav");
    EXPECT_EQ(sounds[2]["name"].asString(), "bounce.wav");
    // The touch at 0.2, 0.3 is off the button and does not count as a tap.
    EXPECT_EQ(mid["game"]["taps"].asInt(), 1);

    const Json::Value& scene = mid["scene"];
    EXPECT_EQ(scene["type"].asString(), "DemoScene");
    const std::vector<std::string> members{"children", "name", "opacity", "tag", "type", "visible",
                                           "wx",       "wy",   "x",       "y",   "z"};
    std::map<std::string, Json::Value> byName;
    for (const Json::Value& child : scene["children"]) {
        std::vector<std::string> names = child.getMemberNames();
        // Text is the one optional member, so it is removed before the comparison; every other
        // member must be there for each child, with nothing extra.
        std::erase(names, "text");
        EXPECT_EQ(names, members) << child["name"].asString();
        byName[child["name"].asString()] = child;
    }
    EXPECT_EQ(byName["taps"]["text"].asString(), "Taps: 1");
    EXPECT_EQ(byName["taps"]["type"].asString(), "Label");
    // The script sends orientation 4 at frame 14, but the resizes that follow send their own.
    // Going back to 540 x 960 at frame 20 gives 1, and the label shows the latest.
    EXPECT_EQ(byName["status"]["text"].asString(), "orientation 1");
    EXPECT_FALSE(byName["ring"].isMember("text"));
    EXPECT_EQ(byName["ring"]["type"].asString(), "SpriteBatchNode");
    EXPECT_EQ(byName["ground"]["z"].asInt(), -10);
    // Drawing order: the ground (z -10) first.
    EXPECT_EQ(scene["children"][0]["name"].asString(), "ground");
    // The caption sits inside the button: screen position = button + offset.
    const Json::Value& caption = byName["button"]["children"][0];
    EXPECT_EQ(caption["text"].asString(), "Tap me");
    // wx is a screen position, so a caption centred in its button has the same wx as the button;
    // the tolerance of 1.0 allows for rounding.
    EXPECT_NEAR(caption["wx"].asDouble(), byName["button"]["wx"].asDouble(), 1.0);

    // The end dump lists only what played after the mid one.
    Json::Value end = parseJson(readFile(dir.file("end.json")));
    // The final dump carries the number given to --frames.
    EXPECT_EQ(end["frame"].asInt(), 30);
    EXPECT_EQ(end["game"]["sounds"].size(), 0u);
}

// Four script lines give three log lines. The first resize turns the frame to landscape and
// reports orientation 3, 800 x 600 is still landscape and reports nothing, and 540 x 960 reports
// 1.
TEST(ArenaExeTest, HostLogHasEveryMessageOnItsOwnLine) {
    TempDirectory dir;
    const std::string script = dir.write("script.txt",
                                         "3 host unityAdsRewardCallback {\"reward\": 2}\n"
                                         "5 resize 960 540\n"
                                         "6 resize 800 600\n"
                                         "8 resize 540 960\n");
    ProcessResult result = arena(dir, {"--headless", "--demo", "--frames", "10", "--script", script,
                                       "--data-dir", dir.file("data"), "--host-log", dir.file("host.log")});
    ASSERT_EQ(result.status, 0) << result.err;
    // The envelope is logged as a string inside the JSON line, hence the escaped quotes. Comparing
    // the whole file also fixes the member order and the newline after each entry.
    EXPECT_EQ(
        readFile(dir.file("host.log")),
        R"({"dir":"in","envelope":"{\"calling_method_name\":\"unityAdsRewardCallback\",\"calling_method_params\":{\"reward\":2}}","frame":3})"
        "\n"
        R"({"dir":"in","envelope":"{\"calling_method_name\":\"orientationChanged\",\"calling_method_params\":{\"orientation\":3}}","frame":5})"
        "\n"
        R"({"dir":"in","envelope":"{\"calling_method_name\":\"orientationChanged\",\"calling_method_params\":{\"orientation\":1}}","frame":8})"
        "\n");
}

// /dev/full can be opened, but writes to it fail as on a full disk. The failure therefore shows
// only once the log is written, and the status is 1 instead of the 2 for a bad command line.
TEST(ArenaExeTest, AHostLogThatCannotBeWrittenEndsTheRunWithOneLine) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDirectory dir;
    const std::string script = dir.write("script.txt", "3 host unityAdsRewardCallback {\"reward\": 2}\n");
    ProcessResult result =
        arena(dir, {"--headless", "--demo", "--frames", "10", "--script", script, "--data-dir",
                    dir.file("data"), "--host-log", "/dev/full", "--state-out", dir.file("end.json")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "arena: --host-log: cannot write '/dev/full'\n");
    // The run ends on the failed log and does not go on to write its final state.
    EXPECT_FALSE(std::filesystem::exists(dir.file("end.json")));
}

// Script positions count from the top, so 0.7 reaches the field at 30 % from the bottom. "text
// L." loses one separating blank and keeps the other, so the two typed pieces join to "Ada L.".
TEST(ArenaExeTest, TypedTextReachesOnlyTheFieldThatHasTheKeyboard) {
    TempDirectory dir;
    // The demo's text field sits at 30 % of the height; typing before the tap
    // and after Return goes nowhere.
    const std::string script = dir.write("script.txt",
                                         "2 text early\n"
                                         "4 down 0 0.5 0.7\n"
                                         "5 up 0 0.5 0.7\n"
                                         "6 text Ada\n"
                                         "7 text  L.\n"
                                         "8 key return\n"
                                         "9 text late\n");
    ProcessResult result = arena(dir, {"--headless", "--demo", "--frames", "12", "--script", script,
                                       "--data-dir", dir.file("data"), "--state-out", dir.file("end.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    Json::Value end = parseJson(readFile(dir.file("end.json")));
    // Stays in place if no child is called "name", so a missing field reads differently from an
    // empty one in the failure message.
    std::string fieldText = "(no field)";
    for (const Json::Value& child : end["scene"]["children"]) {
        if (child["name"].asString() == "name") fieldText = child["text"].asString();
    }
    EXPECT_EQ(fieldText, "Ada L.");
}

// The byte ff never occurs in UTF-8, and c3 opens a two-byte character that the line end cuts off.
// Typed text ends up in the dump and the host message in the log, so both outputs are covered.
TEST(ArenaExeTest, DumpAndHostLogAreValidUtf8AndFramesAreWholeNumbers) {
    TempDirectory dir;
    // The UTF-8 bytes of U+FFFD, the replacement character.
    const std::string replacement = "\xEF\xBF\xBD";
    const std::string script = dir.write("script.txt",
                                         "4 down 0 0.5 0.7\n"
                                         "5 up 0 0.5 0.7\n"
                                         "6 text Bob\xff\xc3\n"
                                         "7 host nicknameCallback {\"nick\":\"Bob\xff\"}\n");
    ProcessResult result = arena(
        dir, {"--headless", "--demo", "--frames", "100000", "--script", script, "--data-dir",
              dir.file("data"), "--state-out", dir.file("end.json"), "--host-log", dir.file("host.log")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string dump = readFile(dir.file("end.json"));
    const std::string log = readFile(dir.file("host.log"));
    // The comma straight after the digits rules out forms such as 100000.0 or 1e+05.
    EXPECT_EQ(dump.rfind(R"({"frame":100000,)", 0), 0u) << dump.substr(0, 40);
    for (const std::string* text : {&dump, &log}) {
        EXPECT_EQ(text->find('\xff'), std::string::npos);
        // The replacement has to follow "Bob" directly: the bad byte is exchanged in place and the
        // readable text before it is kept.
        EXPECT_NE(text->find("Bob" + replacement), std::string::npos) << *text;
    }
}

// The frame number keeps counting in the background, so script lines for frames 12 and 20 still
// run, but the scene does not move. At frame 20 the state line stands before foreground, which
// makes b the last look at the stopped scene.
TEST(ArenaExeTest, BackgroundStopsTheFramesUntilForeground) {
    TempDirectory dir;
    const std::string script =
        dir.write("script.txt",
                  "10 background\n"
                  "12 state " +
                      dir.file("a.json") + "\n" + "20 state " + dir.file("b.json") + "\n" +
                      "20 foreground\n"
                      "25 state " +
                      dir.file("c.json") + "\n");
    ProcessResult result = arena(
        dir, {"--headless", "--demo", "--frames", "30", "--script", script, "--data-dir", dir.file("data")});
    ASSERT_EQ(result.status, 0) << result.err;
    Json::Value a = parseJson(readFile(dir.file("a.json")));
    Json::Value b = parseJson(readFile(dir.file("b.json")));
    Json::Value c = parseJson(readFile(dir.file("c.json")));
    EXPECT_EQ(a["frame"].asInt(), 12);
    EXPECT_EQ(b["frame"].asInt(), 20);
    EXPECT_EQ(a["scene"], b["scene"]);
    // Five frames after coming back the scene has changed, so the equality above is not just a
    // scene that never moves.
    EXPECT_NE(b["scene"], c["scene"]);
}

// The only run here without --headless: it opens a real window on a virtual display and is skipped
// where xvfb-run is not installed.
TEST(ArenaExeTest, WindowRunUnderXvfbDrawsAndReadsBack) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is missing";
    TempDirectory dir;
    const std::string script =
        dir.write("script.txt", std::string("3 down 0 ") + kButtonXY + "\n" + "4 up 0 " + kButtonXY + "\n");
    // A display that holds the whole 540 x 960 window.
    ProcessResult result =
        platformtest::runProgram("/usr/bin/env", {"xvfb-run",    "-a",
                                                  "-s",          "-screen 0 1280x1024x24",
                                                  ARENA_EXE,     "--demo",
                                                  "--size",      "540x960",
                                                  "--frames",    "20",
                                                  "--seed",      "3",
                                                  "--script",    script,
                                                  "--data-dir",  dir.file("data"),
                                                  "--shot",      "19:" + dir.file("win.png"),
                                                  "--state-out", dir.file("win.json")},
                                 dir, kDrawingEnvironment);
    ASSERT_EQ(result.status, 0) << result.err;
    auto image = eng::readPng(dir.file("win.png"));
    ASSERT_TRUE(image);
    // The pixel index below is worked out for this exact size, so any other size has to stop the
    // test.
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);
    // The green button is drawn at 80 % of the height, centred.
    const std::size_t at = (static_cast<std::size_t>(768) * 540 + 175) * 4;
    // Green only has to exceed red and blue, so the check does not depend on the exact shade.
    EXPECT_GT(image->pixels[at + 1], image->pixels[at]);
    EXPECT_GT(image->pixels[at + 1], image->pixels[at + 2]);
    // The scripted tap has to work in a window as it does in a headless run.
    EXPECT_EQ(parseJson(readFile(dir.file("win.json")))["game"]["taps"].asInt(), 1);
}

}  // namespace

#endif  // ARENA_EXE
