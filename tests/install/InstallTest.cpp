// The program as `cmake --install` lays it out under a prefix and as the .deb
// unpacks, each run from outside the build tree, against the build's own program.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "platform/PlatformTestSupport.h"

#if defined(ARENA_EXE) && defined(ARENA_CMAKE_COMMAND)

namespace {

using platformtest::parseJson;

namespace fs = std::filesystem;
using platformtest::ProcessResult;
using platformtest::readFile;
using platformtest::TempDirectory;

// Runs that draw skip the leak check (Mesa's GL driver leaks at exit; see ArenaExeTest).
// ARENA_RESOURCE_DIR is emptied, so that a developer's own setting cannot choose the folder.
const std::vector<std::string> kEnvironment{"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
                                            "ARENA_RESOURCE_DIR="};

// The processes of this file are started through this wrapper, so they share kEnvironment. The
// working folder is a required argument, which makes the caller decide where the program runs.
ProcessResult run(const std::string& program, const std::vector<std::string>& args, const TempDirectory& dir,
                  const std::string& cwd) {
    return platformtest::runProgram(program, args, dir, kEnvironment, cwd);
}

/// A folder that is neither the build tree nor the prefix, to run programs in.
std::string elsewhere(const TempDirectory& dir) {
    // create_directories leaves a folder that is already there alone, so a test can ask for this
    // one before each of its runs.
    fs::create_directories(dir.path() / "elsewhere");
    return dir.file("elsewhere");
}

/// A game played for a few seconds in each mode (play pressed, then steered),
/// with a shot and a state dump at its end: the files' contents, in order.
std::vector<std::string> playBothModes(const std::string& program, const TempDirectory& dir,
                                       const std::string& name) {
    // The leading numbers, 5 to 90, lie below the 110 of the shot and the 120 frames of the run,
    // so both outputs show the game after all of the input. Seed and script are the same for each
    // call, which is what lets two programs be compared byte for byte.
    const std::string script = dir.write("play.txt",
                                         "5 down 0 0.5 0.5\n6 up 0 0.5 0.5\n"
                                         "30 down 1 0.8 0.3\n60 move 1 0.2 0.6\n90 up 1 0.2 0.6\n");
    // The order is fixed and callers index by it: 0 is the state of snakes, 1 its shot, 2 the
    // state of cells, 3 its shot.
    std::vector<std::string> outputs;
    for (const std::string mode : {"snakes", "cells"}) {
        // Name and mode both go into the stem, as in "installed-snakes" or "built-cells". The runs
        // of one test so keep their outputs apart, and each has a data folder of its own instead
        // of the progress another run saved.
        const std::string stem = dir.file(name + "-" + mode);
        const ProcessResult result = run(
            program,
            {"--headless", "--mode", mode, "--frames", "120", "--seed", "5", "--script", script, "--data-dir",
             stem + "-data", "--shot", "110:" + stem + ".png", "--state-out", stem + ".json"},
            dir, elsewhere(dir));
        // EXPECT and not ASSERT: gtest's fatal checks return without a value, which does not
        // compile in a function that returns a vector.
        EXPECT_EQ(result.status, 0) << program << " " << mode << ": " << result.err;
        outputs.push_back(readFile(stem + ".json"));
        outputs.push_back(readFile(stem + ".png"));
    }
    return outputs;
}

/// The installed program, run from elsewhere, reads the copy of the resources
/// beside it and plays exactly as the build's program does.
void expectItRunsFromItsOwnResources(const std::string& program, const std::string& resources,
                                     const TempDirectory& dir) {
    const ProcessResult help = run(program, {"--help"}, dir, elsewhere(dir));
    EXPECT_EQ(help.status, 0) << help.err;
    // The closing quote and the newline belong to the text searched for, so a longer path that
    // merely starts with the expected folder does not match. Callers pass the folder with its
    // trailing slash.
    EXPECT_NE(help.out.find("resources: '" + resources + "'\n"), std::string::npos) << help.out;

    const std::vector<std::string> installed = playBothModes(program, dir, "installed");
    const std::vector<std::string> built = playBothModes(ARENA_EXE, dir, "built");
    // Guards the indexing below. In a helper, ASSERT leaves only the helper; the test that called
    // it goes on.
    ASSERT_EQ(installed.size(), 4u);
    for (std::size_t i = 0; i < installed.size(); ++i) {
        // Two empty outputs would be equal as well, so equality alone would not show that anything
        // was written.
        EXPECT_FALSE(installed[i].empty()) << i;
        // Compared inside EXPECT_TRUE so that a difference does not print whole PNG files into the
        // test log.
        EXPECT_TRUE(installed[i] == built[i]) << "output " << i << " differs from the build's program";
    }
    // Games in progress, not a home screen that failed to start one.
    EXPECT_EQ(parseJson(installed[0])["game"]["state"].asInt(), 2);
    EXPECT_EQ(parseJson(installed[2])["game"]["state"].asInt(), 2);
    EXPECT_EQ(parseJson(installed[2])["game"]["mode"].asString(), "cells");
}

/// Without its atlases the installed program stops, naming its own folder: it
/// does not fall back on the build tree it was made in.
void expectABrokenCopyIsReportedNotBypassed(const std::string& program, const std::string& resources,
                                            const TempDirectory& dir) {
    // This deletes from the unpacked copy itself, so a test must call it after the checks that
    // still need a working program.
    for (const std::string atlas :
         {"tp_ui.plist", "tp_snakes.plist", "tp_cells.plist", "tp_skin_icons.plist"}) {
        fs::remove(fs::path(resources) / atlas);
    }
    const ProcessResult result = run(
        program, {"--headless", "--frames", "3", "--data-dir", dir.file("broken-data")}, dir, elsewhere(dir));
    EXPECT_EQ(result.status, 1);
    // The quoted folder in the message shows which place the program searched. A run that fell
    // back on the build's resources would not fail with this text.
    EXPECT_NE(result.err.find("'" + resources + "'"), std::string::npos) << result.err;
}

// Reads key=value lines into a map. The split is at the first '=', so a value may hold more of
// them; lines without one, such as blank lines, are passed over, and of a repeated key the last
// value stays.
std::map<std::string, std::string> desktopEntry(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(readFile(path));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// Paths are returned relative to the root, as in "bin/arena", so they can be matched against
// patterns that know nothing of the temporary folder. The iterator throws if the root does not
// exist, so the install must have succeeded first.
std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

// Checks the installed tree in both directions: nothing lies there beyond the allowed paths, and
// what the program and the desktop need is present with the right content.
TEST(InstallTest, APrefixGetsTheProgramItsResourcesADesktopEntryAndTheIcon) {
    TempDirectory dir("install");
    // A blank in the prefix: the entry's Exec must quote it.
    const fs::path prefix = dir.path() / "my games";
    const ProcessResult install =
        run(ARENA_CMAKE_COMMAND, {"--install", ARENA_BINARY_DIR, "--prefix", prefix.string()}, dir,
            elsewhere(dir));
    // Fatal, because all that follows reads files below the prefix.
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    // regex_match must cover the whole path, and [^/]+ stops at a slash:
    // "share/arena/resources/a.json" passes, while "share/arena/resources/sub/a.json" is reported.
    // This pattern only finds surplus files; missing ones are looked for further down.
    const std::regex allowed(
        "bin/arena|share/arena/resources/[^/]+|share/applications/arena\\.desktop|"
        "share/icons/hicolor/(\\d+x\\d+/apps/arena\\.png|scalable/apps/arena\\.svg)|share/doc/arena/[^/]+");
    const std::set<std::string> files = filesBelow(prefix);
    for (const std::string& file : files) {
        EXPECT_TRUE(std::regex_match(file, allowed)) << file << " should not be installed";
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "bin/arena"));
    EXPECT_EQ(fs::status(prefix / "bin/arena").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    // What the program loads, each file as the build made it.
    const fs::path resources = prefix / "share/arena/resources";
    // The fixed names are joined by each .json file directly in the source tree's content folder,
    // so a newly added one is required in the install without a change to this list.
    std::vector<std::string> needed{"tp_ui.plist",         "tp_snakes.plist",   "tp_cells.plist",
                                    "tp_skin_icons.plist", "Arial-Rounded.ttf", "app_icon.png"};
    for (const auto& entry : fs::directory_iterator(fs::path(ARENA_SOURCE_DIR) / "content")) {
        if (entry.path().extension() == ".json") needed.push_back(entry.path().filename().string());
    }
    for (const std::string& name : needed) EXPECT_TRUE(fs::is_regular_file(resources / name)) << name;
    // The loop above proves presence, this one content. It walks what was installed, so files
    // outside the needed list are compared too. ARENA_RESOURCE_DIR is here the macro set by the
    // build, not the environment variable that the runs get emptied.
    for (const auto& entry : fs::directory_iterator(resources)) {
        const fs::path built = fs::path(ARENA_RESOURCE_DIR) / entry.path().filename();
        EXPECT_EQ(readFile(entry.path().string()), readFile(built.string())) << entry.path().filename();
    }
    auto window = eng::readPng((resources / "app_icon.png").string());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 256);
    EXPECT_EQ(window->height, 256);

    // A desktop picks an icon by the size in its folder's name, so the picture's real size has to
    // agree: the file below 48x48 must measure 48 by 48.
    for (const int size : {32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        auto icon =
            eng::readPng((prefix / "share/icons/hicolor" / (side + "x" + side) / "apps/arena.png").string());
        ASSERT_TRUE(icon) << size;
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/arena.svg"));

    const std::string entryPath = (prefix / "share/applications/arena.desktop").string();
    // The lookups below use at(), which throws for an absent key; gtest reports that as a failure
    // of this test.
    const std::map<std::string, std::string> entry = desktopEntry(entryPath);
    EXPECT_EQ(entry.at("Type"), "Application");
    EXPECT_EQ(entry.at("Name"), "Arena");
    EXPECT_EQ(entry.at("Exec"), "\"" + (prefix / "bin/arena").string() + "\"");
    // A bare name, without folder or extension, is looked up in the icon theme. It therefore has
    // to equal the base name of the arena.png and arena.svg files checked above.
    EXPECT_EQ(entry.at("Icon"), "arena");
    EXPECT_EQ(entry.at("Categories"), "Game;ArcadeGame;");
    EXPECT_EQ(entry.at("Terminal"), "false");
    const std::string validator = "/usr/bin/desktop-file-validate";
    if (fs::exists(validator)) {
        const ProcessResult check = run(validator, {entryPath}, dir, elsewhere(dir));
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        // Output is a failure even when the status is 0, so a mere hint or warning from the
        // validator is noticed.
        EXPECT_EQ(check.out + check.err, "");
    } else {
        // A missing validator fails the test instead of skipping it, so the check cannot drop out
        // unseen on a machine set up incompletely.
        ADD_FAILURE() << validator << " is missing (Debian package desktop-file-utils, scripts/packages.txt)";
    }
}

// Installs into a fresh prefix, then plays from it and finally breaks it. The order of the last
// two calls matters, since the second removes atlases that the first needs.
TEST(InstallTest, TheInstalledProgramRunsFromAnywhereOnItsOwnResources) {
    TempDirectory dir("install");
    const fs::path prefix = dir.path() / "prefix";
    const ProcessResult install =
        run(ARENA_CMAKE_COMMAND, {"--install", ARENA_BINARY_DIR, "--prefix", prefix.string()}, dir,
            elsewhere(dir));
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const std::string program = (prefix / "bin/arena").string();
    // The slash is added because the expected texts, in the help and in the error message, show
    // the folder with one at its end.
    const std::string resources = (prefix / "share/arena/resources").string() + "/";
    expectItRunsFromItsOwnResources(program, resources, dir);
    expectABrokenCopyIsReportedNotBypassed(program, resources, dir);
}

/// The fields of a .deb's control file.
std::map<std::string, std::string> controlFields(const std::string& deb, const TempDirectory& dir) {
    const ProcessResult result = run("/usr/bin/dpkg-deb", {"--field", deb}, dir, elsewhere(dir));
    EXPECT_EQ(result.status, 0) << result.err;
    std::map<std::string, std::string> fields;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        // "Package: arena" is split at index 7, and the value starts two characters later, after
        // the colon and the blank.
        const auto colon = line.find(": ");
        // In a control file a line that begins with a blank continues the field before it. Such
        // lines are skipped, so a long Description keeps only its first line, even if a later one
        // contains ": ".
        if (!line.empty() && line[0] != ' ' && colon != std::string::npos) {
            fields[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    return fields;
}

/// "libc6 (>= 2.36), libgl1 | libgl1-x" as its package names.
std::set<std::string> packageNames(const std::string& depends) {
    std::set<std::string> names;
    // A name counts only at the start or after a comma or bar. The example above gives libc6,
    // libgl1 and libgl1-x; the 2.36 follows neither, so the version is not taken for a package.
    // Group 2 is the name without its separator.
    const std::regex name("(^|[,|]) *([a-z0-9][a-z0-9+.-]*)");
    for (auto it = std::sregex_iterator(depends.begin(), depends.end(), name); it != std::sregex_iterator();
         ++it) {
        names.insert((*it)[2]);
    }
    return names;
}

// Builds the .deb from the existing build tree, reads its control fields, then unpacks it and puts
// the program through the same two checks as the installed one.
TEST(PackageTest, TheDebDependsOnRuntimePackagesAndRunsUnpacked) {
#ifdef ARENA_SANITIZED
    GTEST_SKIP()
        << "no package of a sanitizer build: its program needs the sanitizer runtimes and is no release";
#endif
    TempDirectory dir("package");
    const ProcessResult pack = run(ARENA_CPACK_COMMAND,
                                   {"--config", std::string(ARENA_BINARY_DIR) + "/CPackConfig.cmake", "-G",
                                    "DEB", "-B", dir.file("out")},
                                   dir, elsewhere(dir));
    ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
    std::vector<std::string> debs;
    for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
        if (entry.path().extension() == ".deb") debs.push_back(entry.path().string());
    }
    // The rest works on debs[0], so there must be exactly one package, not none and not one per
    // component.
    ASSERT_EQ(debs.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. What
    // follows the second underscore, the architecture, is left open.
    EXPECT_EQ(fs::path(debs[0]).filename().string().rfind(std::string("arena_") + ARENA_VERSION + "_", 0), 0u)
        << debs[0];

    const std::map<std::string, std::string> control = controlFields(debs[0], dir);
    EXPECT_EQ(control.at("Package"), "arena");
    EXPECT_EQ(control.at("Version"), ARENA_VERSION);
    EXPECT_EQ(control.at("Section"), "games");
    EXPECT_FALSE(control.at("Maintainer").empty());
    EXPECT_FALSE(control.at("Description").empty());
    const std::set<std::string> depends = packageNames(control.at("Depends"));
    // Packages ending in -dev carry headers and link files for building; a user who only plays
    // should not have to install them.
    for (const std::string& name : depends) {
        EXPECT_FALSE(name.ends_with("-dev")) << name << " in " << control.at("Depends");
    }
    // Whole names are compared, library version included: libjsoncpp25 would not be satisfied by a
    // libjsoncpp26. Moving to a distribution with other library versions means changing this list.
    for (const std::string name : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0", "libbox2d2",
                                   "libjsoncpp25", "libpng16-16", "libgl1"}) {
        EXPECT_EQ(depends.count(name), 1u) << name << " missing from " << control.at("Depends");
    }

    const fs::path root = dir.path() / "root";
    // dpkg-deb -x only extracts the files. It needs no root rights and registers nothing with the
    // system's package database.
    const ProcessResult unpack =
        run("/usr/bin/dpkg-deb", {"-x", debs[0], root.string()}, dir, elsewhere(dir));
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/applications/arena.desktop"));
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/icons/hicolor/48x48/apps/arena.png"));
    // The package's tree starts with usr and here lies below a temporary root, so the program can
    // meet the expected folder only by working from its own location.
    const std::string program = (root / "usr/bin/arena").string();
    const std::string resources = (root / "usr/share/arena/resources").string() + "/";
    expectItRunsFromItsOwnResources(program, resources, dir);
    expectABrokenCopyIsReportedNotBypassed(program, resources, dir);
}

}  // namespace

#endif
