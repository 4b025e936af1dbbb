// The program as `cmake --install` lays it out under a prefix and as the .deb
// unpacks, each run from outside the build tree, against the build's own program.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "platform/desktop/support/PlatformTestSupport.h"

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

std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Lexically: the faces are links, which fs::relative would follow out of the tree.
        if (!entry.is_directory()) files.insert(entry.path().lexically_relative(root).string());
    }
    return files;
}

using SkipReason = std::optional<std::string>;

/// The tool at `path`, or a reason to skip the check: CI installs every one of
/// them (scripts/packages.txt), so only a machine set up otherwise lacks one.
SkipReason missingTool(const std::string& path, const std::string& package) {
    if (fs::exists(path)) return std::nullopt;
    return path + " is missing (Debian package " + package + ", installed by scripts/setup.sh)";
}

/// A file compressed as Debian wants manual pages and changelogs: gzip at its
/// best compression, without the original's name or time (gzip -9n), so that
/// two builds of the package make the same bytes. Returns the text inside.
std::string expectReproducibleGzip(const fs::path& path, const TempDirectory& dir) {
    const std::string bytes = readFile(path.string());
    EXPECT_GE(bytes.size(), 10u) << path;
    if (bytes.size() < 10) return {};
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1fu) << path;
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8bu) << path;
    EXPECT_EQ(bytes[3] & 0x08, 0) << path << " keeps its original name";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << path << " keeps a time stamp";
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 2u) << path << " is not at gzip's best compression";
    const ProcessResult plain = run("/usr/bin/gzip", {"-dc", path.string()}, dir, elsewhere(dir));
    EXPECT_EQ(plain.status, 0) << plain.err;
    return plain.out;
}

/// The long options `arena --help` lists ("--headless", "--frames", ...).
std::set<std::string> helpOptions(const TempDirectory& dir) {
    const ProcessResult help = run(ARENA_EXE, {"--help"}, dir, elsewhere(dir));
    EXPECT_EQ(help.status, 0) << help.err;
    std::set<std::string> options;
    const std::regex option("^  (--[a-z-]+)");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, option)) options.insert(match[1]);
    }
    return options;
}

/// The package's files that describe it to the system, under `root` (a prefix
/// or an unpacked package's usr/): the manual page documents every option, the
/// changelog's newest entry is this version, the copyright file is in the
/// machine-readable format, and AppStream's validator accepts the metainfo,
/// which names the desktop entry it describes. Returns why the validator did not run.
[[nodiscard]] SkipReason expectTheDescriptionsOfThePackage(const fs::path& root, const TempDirectory& dir) {
    const std::string manual = expectReproducibleGzip(root / "share/man/man6/arena.6.gz", dir);
    EXPECT_EQ(manual.rfind(".TH ARENA 6 ", 0), 0u) << manual.substr(0, 80);
    const std::set<std::string> options = helpOptions(dir);
    EXPECT_GT(options.size(), 10u);
    for (const std::string& option : options) {
        std::string roff;
        for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(manual.find(roff), std::string::npos) << option << " is not in the manual page";
    }

    const std::string changelog = expectReproducibleGzip(root / "share/doc/arena/changelog.Debian.gz", dir);
    const std::string version = std::string(ARENA_VERSION) + "-" + ARENA_DEBIAN_REVISION;
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')), "arena (" + version + ") unstable; urgency=medium");
    EXPECT_NE(changelog.find("\n -- " ARENA_PACKAGE_MAINTAINER "  "), std::string::npos) << changelog;

    const std::string copyright = readFile((root / "share/doc/arena/copyright").string());
    EXPECT_EQ(
        copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
        0u);

    const fs::path metainfo = root / "share/metainfo" / (std::string(ARENA_APPSTREAM_ID) + ".metainfo.xml");
    const std::string text = readFile(metainfo.string());
    EXPECT_NE(text.find("<id>" ARENA_APPSTREAM_ID "</id>"), std::string::npos) << text;
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">arena.desktop</launchable>"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(root / "share/applications/arena.desktop"));
    EXPECT_NE(text.find("<release version=\"" ARENA_VERSION "\""), std::string::npos)
        << "the newest release of the metainfo is not this version";
    if (auto missing = missingTool("/usr/bin/appstreamcli", "appstream")) return missing;
    const ProcessResult check =
        run("/usr/bin/appstreamcli", {"validate", "--no-net", "--pedantic", metainfo.string()}, dir,
            elsewhere(dir));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    return std::nullopt;
}

/// The TrueType faces among the resources are links to the font packages'
/// files, never copies; `system` maps a link's target to where the file is on
/// this machine. Returns the faces' names.
std::set<std::string> expectTheFacesAreTheSystems(const fs::path& resources,
                                                  const std::function<fs::path(const fs::path&)>& system) {
    std::set<std::string> faces;
    for (const auto& entry : fs::directory_iterator(resources)) {
        if (entry.path().extension() != ".ttf") continue;
        faces.insert(entry.path().filename().string());
        EXPECT_TRUE(fs::is_symlink(entry.symlink_status())) << entry.path() << " is a copy";
        if (!fs::is_symlink(entry.symlink_status())) continue;
        const fs::path target = fs::read_symlink(entry.path());
        const fs::path onSystem = system(target);
        EXPECT_EQ(onSystem.string().rfind("/usr/share/fonts/truetype/", 0), 0u)
            << entry.path() << " -> " << target;
        EXPECT_EQ(readFile(onSystem.string()),
                  readFile((fs::path(ARENA_RESOURCE_DIR) / entry.path().filename()).string()))
            << entry.path() << " is not the face the build used";
    }
    EXPECT_EQ(faces, (std::set<std::string>{"Arial-Rounded.ttf", "Fallback-CJK.ttf", "Fallback-Hangul.ttf",
                                            "Fallback-Sans.ttf"}));
    return faces;
}

TEST(InstallTest, APrefixGetsTheProgramItsResourcesADesktopEntryAndTheIcon) {
    TempDirectory dir("install");
    // A blank in the prefix: the entry's Exec must quote it.
    const fs::path prefix = dir.path() / "my games";
    const ProcessResult install =
        run(ARENA_CMAKE_COMMAND, {"--install", ARENA_BINARY_DIR, "--prefix", prefix.string()}, dir,
            elsewhere(dir));
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const std::regex allowed(
        "games/arena|share/arena/resources/[^/]+|share/applications/arena\\.desktop|"
        "share/icons/hicolor/(\\d+x\\d+/apps/arena\\.png|scalable/apps/arena\\.svg)|"
        "share/metainfo/" ARENA_APPSTREAM_ID
        "\\.metainfo\\.xml|share/man/man6/arena\\.6\\.gz|"
        "share/doc/arena/(copyright|changelog\\.Debian\\.gz)");
    const std::set<std::string> files = filesBelow(prefix);
    for (const std::string& file : files) {
        EXPECT_TRUE(std::regex_match(file, allowed)) << file << " should not be installed";
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "games/arena"));
    EXPECT_EQ(fs::status(prefix / "games/arena").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);

    // What the program loads, each file as the build made it.
    const fs::path resources = prefix / "share/arena/resources";
    std::vector<std::string> needed{"tp_ui.plist",         "tp_snakes.plist",   "tp_cells.plist",
                                    "tp_skin_icons.plist", "Arial-Rounded.ttf", "app_icon.png"};
    for (const auto& entry : fs::directory_iterator(fs::path(ARENA_SOURCE_DIR) / "content")) {
        if (entry.path().extension() == ".json") needed.push_back(entry.path().filename().string());
    }
    for (const std::string& name : needed) EXPECT_TRUE(fs::is_regular_file(resources / name)) << name;
    for (const auto& entry : fs::directory_iterator(resources)) {
        const fs::path built = fs::path(ARENA_RESOURCE_DIR) / entry.path().filename();
        EXPECT_EQ(readFile(entry.path().string()), readFile(built.string())) << entry.path().filename();
    }
    // Outside the faces' own prefix the links name the system's files.
    expectTheFacesAreTheSystems(resources, [](const fs::path& target) {
        EXPECT_TRUE(target.is_absolute()) << target;
        return target;
    });
    auto window = eng::readPng((resources / "app_icon.png").string());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 256);
    EXPECT_EQ(window->height, 256);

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
    const std::map<std::string, std::string> entry = desktopEntry(entryPath);
    EXPECT_EQ(entry.at("Type"), "Application");
    EXPECT_EQ(entry.at("Name"), "Arena");
    EXPECT_EQ(entry.at("Exec"), "\"" + (prefix / "games/arena").string() + "\"");
    EXPECT_EQ(entry.at("Icon"), "arena");
    EXPECT_EQ(entry.at("Categories"), "Game;ArcadeGame;");
    EXPECT_EQ(entry.at("Terminal"), "false");
    const std::string validator = "/usr/bin/desktop-file-validate";
    if (fs::exists(validator)) {
        const ProcessResult check = run(validator, {entryPath}, dir, elsewhere(dir));
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_EQ(check.out + check.err, "");
    } else {
        ADD_FAILURE() << validator << " is missing (Debian package desktop-file-utils, scripts/packages.txt)";
    }
}

TEST(InstallTest, APrefixGetsAManualPageAChangelogACopyrightFileAndAValidMetainfo) {
    TempDirectory dir("install");
    const fs::path prefix = dir.path() / "prefix";
    const ProcessResult install =
        run(ARENA_CMAKE_COMMAND, {"--install", ARENA_BINARY_DIR, "--prefix", prefix.string()}, dir,
            elsewhere(dir));
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    if (SkipReason skipped = expectTheDescriptionsOfThePackage(prefix, dir)) GTEST_SKIP() << *skipped;
}

TEST(InstallTest, TheInstalledProgramRunsFromAnywhereOnItsOwnResources) {
    TempDirectory dir("install");
    const fs::path prefix = dir.path() / "prefix";
    const ProcessResult install =
        run(ARENA_CMAKE_COMMAND, {"--install", ARENA_BINARY_DIR, "--prefix", prefix.string()}, dir,
            elsewhere(dir));
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const std::string program = (prefix / "games/arena").string();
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
    ASSERT_EQ(debs.size(), 1u);
    const std::string version = std::string(ARENA_VERSION) + "-" + ARENA_DEBIAN_REVISION;
    EXPECT_EQ(fs::path(debs[0]).filename().string().rfind("arena_" + version + "_", 0), 0u) << debs[0];

    const std::map<std::string, std::string> control = controlFields(debs[0], dir);
    EXPECT_EQ(control.at("Package"), "arena");
    EXPECT_EQ(control.at("Version"), version);
    EXPECT_EQ(control.at("Section"), "games");
    EXPECT_FALSE(control.at("Maintainer").empty());
    EXPECT_FALSE(control.at("Description").empty());
    const std::set<std::string> depends = packageNames(control.at("Depends"));
    for (const std::string& name : depends) {
        EXPECT_FALSE(name.ends_with("-dev")) << name << " in " << control.at("Depends");
    }
    for (const std::string name : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0", "libbox2d2",
                                   "libjsoncpp25", "libpng16-16", "libgl1", "fonts-comfortaa",
                                   "fonts-dejavu-core", "fonts-droid-fallback", "fonts-nanum"}) {
        EXPECT_EQ(depends.count(name), 1u) << name << " missing from " << control.at("Depends");
    }

    const fs::path root = dir.path() / "root";
    const ProcessResult unpack =
        run("/usr/bin/dpkg-deb", {"-x", debs[0], root.string()}, dir, elsewhere(dir));
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/applications/arena.desktop"));
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/icons/hicolor/48x48/apps/arena.png"));
    SkipReason skipped = expectTheDescriptionsOfThePackage(root / "usr", dir);

    // The faces are the font packages' (relative links within /usr). The
    // unpacked tree gets them where those packages put them, as installing
    // the dependencies would.
    const fs::path resourceDir = root / "usr/share/arena/resources";
    expectTheFacesAreTheSystems(resourceDir, [&](const fs::path& target) {
        EXPECT_TRUE(target.is_relative()) << target;
        const fs::path inRoot = (resourceDir / target).lexically_normal();
        const fs::path onSystem = "/" / fs::relative(inRoot, root);
        fs::create_directories(inRoot.parent_path());
        if (!fs::exists(inRoot)) fs::create_symlink(onSystem, inRoot);
        return onSystem;
    });
    const std::string program = (root / "usr/games/arena").string();
    const std::string resources = resourceDir.string() + "/";
    expectItRunsFromItsOwnResources(program, resources, dir);
    expectABrokenCopyIsReportedNotBypassed(program, resources, dir);
    if (skipped) GTEST_SKIP() << *skipped;
}

/// Lintian's verdict on the .deb: no error, and no warning but the one a
/// package outside Debian's archive cannot help (its first changelog entry
/// closes no "intent to package" bug, which only Debian's own uploads have).
TEST(PackageTest, LintianFindsNoErrorAndNoWarningInTheDeb) {
#ifdef ARENA_SANITIZED
    GTEST_SKIP() << "no package of a sanitizer build";
#endif
    if (SkipReason missing = missingTool("/usr/bin/lintian", "lintian")) GTEST_SKIP() << *missing;
    TempDirectory dir("package");
    const ProcessResult pack = run(ARENA_CPACK_COMMAND,
                                   {"--config", std::string(ARENA_BINARY_DIR) + "/CPackConfig.cmake", "-G",
                                    "DEB", "-B", dir.file("out")},
                                   dir, elsewhere(dir));
    ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    }
    ASSERT_FALSE(deb.empty());
    const ProcessResult lintian =
        run("/usr/bin/lintian", {"--pedantic", "--no-cfg", deb}, dir, elsewhere(dir));
    // Lintian's status is 1 as soon as any tag is shown, pedantic ones too.
    EXPECT_TRUE(lintian.status == 0 || lintian.status == 1) << lintian.out << lintian.err;
    const std::set<std::string> accepted{"initial-upload-closes-no-bugs"};
    const std::regex tag("^([EW]): [^ ]+: ([a-z0-9-]+)");
    std::istringstream lines(lintian.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, tag)) continue;
        EXPECT_TRUE(match[1] == "W" && accepted.contains(match[2])) << line;
    }
}

}  // namespace

#endif
