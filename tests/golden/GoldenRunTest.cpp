// Play pinned: each mode plays a whole scripted story through the `arena`
// executable (deaths, play again, pick-ups, a purchase, a mode switch), and
// its state dumps and shots must match the goldens committed beside the
// script. A change meant to alter play renews them with
// scripts/renew-goldens.sh, and its commit says why.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "golden/DumpListing.h"
#include "golden/GoldenListing.h"
#include "golden/ShotThumbnail.h"
#include "persistence/SaveHelper.h"
#include "platform/desktop/support/PlatformTestSupport.h"

#if defined(ARENA_EXE) && defined(ARENA_SAVE_KEY)

namespace {

namespace fs = std::filesystem;

using golden::DumpListing;
using golden::GoldenListing;
using golden::ShotThumbnail;
using platformtest::readFile;
using platformtest::TempDirectory;

const fs::path kGoldenDir = fs::path(ARENA_SOURCE_DIR) / "tests" / "golden";
constexpr const char* kListingName = "dumps.golden";
/// What the runner says on standard error when it cannot draw with OpenGL.
constexpr const char* kSoftwareFallbackNotice = "drawing with SDL's software renderer";
/// Set (to anything but 0) by scripts/renew-goldens.sh: write the goldens instead of comparing.
constexpr const char* kRenewVariable = "ARENA_RENEW_GOLDENS";

bool renewing() {
    const char* value = std::getenv(kRenewVariable);
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

/// What the story's leading comments give: "# seed S", "# frames N", "# size WxH".
struct StoryHeader {
    std::string seed;
    std::string frames;
    std::string size;
};

StoryHeader headerOf(const std::string& story) {
    StoryHeader header;
    std::istringstream lines(story);
    for (std::string line; std::getline(lines, line) && line.rfind('#', 0) == 0;) {
        std::istringstream words(line.substr(1));
        std::string key;
        std::string value;
        words >> key >> value;
        if (key == "seed") header.seed = value;
        if (key == "frames") header.frames = value;
        if (key == "size") header.size = value;
    }
    return header;
}

/// The files the story's `state` and `shot` lines write, in the order written.
std::vector<std::string> outputsOf(const std::string& story, const std::string& verb) {
    std::vector<std::string> files;
    std::istringstream lines(story);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string frame;
        std::string word;
        std::string file;
        if (words >> frame >> word >> file && frame[0] != '#' && word == verb) files.push_back(file);
    }
    return files;
}

/// The save file a run starts from: the content committed beside the
/// stories, sealed with the key this build's game checks.
std::string sealedSave() {
    const Json::Value content = platformtest::parseJson(readFile((kGoldenDir / "save.json").string()));
    return SaveHelper::makeHashedEnvelope(content, ARENA_SAVE_KEY);
}

/// The runner's environment, pinned so that nothing of the user's (home,
/// locale, time zone, pictures folder, resources installed elsewhere) reaches
/// the run. Mesa is asked for its software rasteriser even where a GPU is,
/// so that shots stay close on every machine. The run draws, and Mesa's
/// driver leaks a little at exit (see ArenaExeTest).
std::vector<std::string> environmentFor(const TempDirectory& dir) {
    const std::string home = dir.file("home");
    return {"HOME=" + home,
            "XDG_CONFIG_HOME=" + home + "/.config",
            "XDG_DATA_HOME=" + home + "/.local/share",
            "XDG_CACHE_HOME=" + home + "/.cache",
            "XDG_PICTURES_DIR=" + home + "/Pictures",
            "LC_ALL=C",
            "LANG=C",
            "TZ=UTC",
            std::string("ARENA_RESOURCE_DIR=") + ARENA_RESOURCE_DIR,
            "LIBGL_ALWAYS_SOFTWARE=1",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
}

using Dumps = std::map<std::string, Json::Value>;

/// What a story says it plays, checked on its dumps, so that neither a change
/// nor a renewal can quietly drop a death, the split or the purchase: a story
/// that lost one is to be edited, not renewed.
struct Milestone {
    const char* what;
    std::function<bool(const Dumps& dumps)> holds;
};

const Json::Value& game(const Dumps& dumps, const std::string& name) {
    static const Json::Value missing;
    const auto found = dumps.find(name);
    return found == dumps.end() ? missing : found->second["game"];
}

bool over(const Dumps& dumps, const std::string& name) {
    return game(dumps, name)["game_over_shown"].asBool() && game(dumps, name)["state"].asInt() == 1;
}

bool playing(const Dumps& dumps, const std::string& name) { return game(dumps, name)["state"].asInt() == 2; }

/// The purchase: the store was open, and diamonds were paid between home and the end of it.
bool bought(const Dumps& dumps, const std::string& store) {
    return game(dumps, "buying.json")["home"]["store_open"].asString() == store &&
           game(dumps, "bought.json")["saved_diamonds"].asInt() <
               game(dumps, "home.json")["saved_diamonds"].asInt();
}

const std::vector<Milestone>& milestonesOf(const std::string& mode) {
    static const std::vector<Milestone> snakes{
        {"a diamond picked up",
         [](const Dumps& d) { return game(d, "diamond.json")["player"]["diamonds_this_game"].asInt() > 0; }},
        {"a boost", [](const Dumps& d) { return game(d, "boost.json")["player"]["hyperspeed"].asBool(); }},
        {"the first death", [](const Dumps& d) { return over(d, "first-death.json"); }},
        {"play again", [](const Dumps& d) { return playing(d, "play-again.json"); }},
        {"the second death", [](const Dumps& d) { return over(d, "second-death.json"); }},
        {"a world bought", [](const Dumps& d) { return bought(d, "worlds"); }},
        {"the switch to Cells", [](const Dumps& d) { return game(d, "cells-home.json")["mode"] == "cells"; }},
    };
    static const std::vector<Milestone> cells{
        {"a diamond picked up",
         [](const Dumps& d) { return game(d, "diamond.json")["player"]["diamonds_this_game"].asInt() > 0; }},
        {"the split",
         [](const Dumps& d) {
             return game(d, "split.json")["player"]["cells"].size() == 2 &&
                    game(d, "apart.json")["player"]["cells"].size() == 2;
         }},
        {"the merge, after the countdown",
         [](const Dumps& d) {
             const Json::Value& merged = game(d, "merged.json")["player"]["cells"];
             return merged.size() == 1 && merged[0]["merge_countdown"].asInt() < 0;
         }},
        {"the first death", [](const Dumps& d) { return over(d, "first-death.json"); }},
        {"play again", [](const Dumps& d) { return playing(d, "play-again.json"); }},
        {"the second death", [](const Dumps& d) { return over(d, "second-death.json"); }},
        {"a skin bought", [](const Dumps& d) { return bought(d, "skins"); }},
        {"the switch to Snakes",
         [](const Dumps& d) { return game(d, "snakes-home.json")["mode"] == "snakes"; }},
    };
    return mode == "snakes" ? snakes : cells;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class GoldenRunTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenRunTest, TheStoryPlaysAsItsGoldensSay) {
    const std::string mode = GetParam();
    const fs::path goldenDir = kGoldenDir / mode;
    const std::string storyFile = (goldenDir / "story.txt").string();
    const std::string story = readFile(storyFile);
    ASSERT_FALSE(story.empty()) << storyFile;
    const StoryHeader header = headerOf(story);
    ASSERT_FALSE(header.seed.empty() || header.frames.empty() || header.size.empty())
        << storyFile << " starts without its # seed, # frames and # size lines";

    TempDirectory dir("golden");
    fs::create_directories(dir.file("data"));
    fs::create_directories(dir.file("out"));
    fs::create_directories(dir.file("home"));
    dir.write("data/saveData", sealedSave());
    // The story names its outputs by bare file names: they land in the run's folder.
    const platformtest::ProcessResult result = platformtest::runProgram(
        ARENA_EXE,
        {"--headless", "--mode", mode, "--seed", header.seed, "--size", header.size, "--frames",
         header.frames, "--script", storyFile, "--data-dir", dir.file("data")},
        dir, environmentFor(dir), dir.file("out"));
    ASSERT_EQ(result.status, 0) << result.err;

    std::vector<GoldenListing::Dump> dumps;
    Dumps parsed;
    for (const std::string& name : outputsOf(story, "state")) {
        const std::string text = readFile(dir.file("out/" + name));
        std::string error;
        GoldenListing::Dump dump{name, DumpListing::of(text, error)};
        ASSERT_TRUE(error.empty()) << name << ": " << error;
        dumps.push_back(std::move(dump));
        parsed[name] = platformtest::parseJson(text);
    }
    for (const Milestone& milestone : milestonesOf(mode)) {
        EXPECT_TRUE(milestone.holds(parsed))
            << mode << "'s story no longer plays " << milestone.what << ": edit " << storyFile
            << " so that it does again, before renewing its goldens";
    }
    const std::vector<std::string> shots = outputsOf(story, "shot");

    if (renewing()) {
        // A story that lost a milestone is not renewed.
        if (testing::Test::HasFailure()) return;
        ASSERT_EQ(result.err.find(kSoftwareFallbackNotice), std::string::npos)
            << "goldens are renewed only where the runner draws with OpenGL";
        for (const auto& entry : fs::directory_iterator(goldenDir)) {
            if (entry.path().extension() == ".png") fs::remove(entry.path());
        }
        writeFile(goldenDir / kListingName,
                  GoldenListing::write(dumps,
                                       "The dumps of story.txt, as the golden run wrote them.\n"
                                       "Renew: scripts/renew-goldens.sh (see README.md)."));
        for (const std::string& name : shots) {
            const std::optional<eng::Image> shot = eng::readPng(dir.file("out/" + name));
            ASSERT_TRUE(shot.has_value()) << name;
            const eng::Image thumbnail = ShotThumbnail::of(*shot);
            ASSERT_TRUE(eng::writePng((goldenDir / name).string(), thumbnail.width, thumbnail.height,
                                      thumbnail.pixels.data()));
        }
        std::cout << "renewed the goldens in " << goldenDir.string() << "\n";
        return;
    }

    std::vector<std::string> differences;
    std::string error;
    const std::optional<std::vector<GoldenListing::Dump>> golden =
        GoldenListing::read(readFile((goldenDir / kListingName).string()), error);
    if (!golden) {
        differences.push_back(std::string(kListingName) + ": " + error);
    } else if (std::optional<std::string> difference = GoldenListing::firstDifference(*golden, dumps)) {
        differences.push_back(*difference);
    }
    // Without OpenGL the runner draws with SDL's software renderer, which
    // blends and filters otherwise by design: its shots are not the pinned
    // ones, though the play they show is.
    const bool softwareDrawn = result.err.find(kSoftwareFallbackNotice) != std::string::npos;
    if (softwareDrawn) std::cout << "drawn without OpenGL: the shots are not compared, the dumps are\n";
    for (const std::string& name : softwareDrawn ? std::vector<std::string>{} : shots) {
        const std::optional<eng::Image> shot = eng::readPng(dir.file("out/" + name));
        const std::optional<eng::Image> pinned = eng::readPng((goldenDir / name).string());
        if (!shot || !pinned) {
            differences.push_back(name + ": " +
                                  (shot ? "no golden thumbnail" : "the run wrote no readable shot"));
        } else if (std::optional<std::string> difference =
                       ShotThumbnail::firstDifference(*pinned, ShotThumbnail::of(*shot))) {
            differences.push_back(name + ": " + *difference);
        }
    }
    if (differences.empty()) return;

    // What the run wrote stays in the build tree, to compare with the goldens.
    const fs::path kept = fs::path(ARENA_BINARY_DIR) / "tests" / "golden-actual" / mode;
    fs::remove_all(kept);
    fs::create_directories(kept);
    fs::copy(dir.file("out"), kept, fs::copy_options::recursive);
    writeFile(kept / kListingName, GoldenListing::write(dumps, "The dumps of this run."));
    std::string message = mode + " plays otherwise than its goldens:";
    for (const std::string& difference : differences) message += "\n  " + difference;
    message += "\nThe run's dumps, shots and listing are in " + kept.string() + " (diff its " + kListingName +
               " with " + (goldenDir / kListingName).string() +
               "). A change meant to alter play renews the goldens with scripts/renew-goldens.sh.";
    ADD_FAILURE() << message;
}

INSTANTIATE_TEST_SUITE_P(Modes, GoldenRunTest, testing::Values("snakes", "cells"),
                         [](const testing::TestParamInfo<std::string>& mode) { return mode.param; });

}  // namespace

#endif
