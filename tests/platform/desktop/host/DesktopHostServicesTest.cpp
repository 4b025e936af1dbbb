/*
 * Tests the desktop answers to what the game asks of its host: replacing files, choosing
 * directories, and reporting country, time zone and device. The file tests run on real temporary
 * directories and compare full listings, so a leftover temporary shows up as an extra entry.
 * Directory and locale choices are driven by a made-up environment function, which keeps the
 * results independent of the machine's own variables.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/host/DesktopHostServices.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::DesktopHostServices;
using platformtest::readFile;
using platformtest::TempDirectory;

// The returned function owns the map, so the pointers it hands out stay valid as long as that
// function object lives. An unset name gives null, as getenv does, while a variable set to ""
// gives an empty string.
DesktopHostServices::Environment fakeEnvironment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> const char* {
        auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}

TEST(DesktopHostServicesTest, SafeWriteReplacesTheFileAndLeavesNoTemporaries) {
    TempDirectory dir;
    // Directories are given by path and the environment is left empty, because a data directory
    // settles all three locations.
    DesktopHostServices services(DesktopHostServices::directoriesFor(dir.path().string(), {}), {});
    const std::string path = dir.file("saveData");
    EXPECT_TRUE(services.safeWriteToFile("first", path));
    EXPECT_TRUE(services.safeWriteToFile("second, longer", path));
    // Empty text is a valid write and must create an empty file, not count as a failure.
    EXPECT_TRUE(services.safeWriteToFile("", dir.file("empty")));
    EXPECT_EQ(readFile(path), "second, longer");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"empty", "saveData"}));
}

TEST(DesktopHostServicesTest, SafeWriteFailuresReportFalseAndKeepTheOldFile) {
    TempDirectory dir;
    DesktopHostServices services(DesktopHostServices::directoriesFor(dir.path().string(), {}), {});
    const std::string path = dir.file("saveData");
    ASSERT_TRUE(services.safeWriteToFile("old", path));
    // The parent directory is not created on demand, so a missing one makes the write fail.
    EXPECT_FALSE(services.safeWriteToFile("x", dir.file("missing/saveData")));
    EXPECT_FALSE(services.safeWriteToFile("x", ""));
    // A path ending in a slash names no file, just like the empty path above.
    EXPECT_FALSE(services.safeWriteToFile("x", dir.path().string() + "/"));
    // A directory in the way of the rename: the temporary must not stay behind.
    std::filesystem::create_directories(dir.file("occupied/inner"));
    EXPECT_FALSE(services.safeWriteToFile("x", dir.file("occupied")));
    EXPECT_EQ(readFile(path), "old");
    // One listing covers all the failed writes together. It includes nested entries, which is why
    // "occupied/inner" appears.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"occupied", "occupied/inner", "saveData"}));
}

// Earlier temporaries were "<file>.tmp.<pid>.<counter>", opened without
// O_EXCL: a link planted there sent the save text wherever it pointed.
TEST(DesktopHostServicesTest, SafeWriteIgnoresLinksPlantedBesideTheFile) {
    TempDirectory dir;
    DesktopHostServices services(DesktopHostServices::directoriesFor(dir.path().string(), {}), {});
    const std::string victim = dir.write("victim", "untouched");
    const std::string path = dir.file("saveData");
    // Occupies the names that this process id would give with counters 0 to 1999. A write that
    // opened one of them would reach the victim through the link.
    for (int counter = 0; counter < 2000; ++counter) {
        const std::string planted =
            path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter);
        ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    }
    ASSERT_TRUE(services.safeWriteToFile("progress", path));
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_EQ(readFile(path), "progress");
    // The target itself must be a plain file; reading the right text would not rule out a link at
    // that name.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST(DesktopHostServicesTest, ConcurrentWritersNeverMixTheirTexts) {
    TempDirectory dir;
    DesktopHostServices services(DesktopHostServices::directoriesFor(dir.path().string(), {}), {});
    const std::string path = dir.file("saveData");
    std::vector<std::string> texts;
    // Eight texts of 64 KiB, each made of a single letter, so a file holding parts of two writes
    // equals none of them.
    for (char c : std::string("abcdefgh")) texts.emplace_back(64 * 1024, c);
    std::vector<std::thread> writers;
    for (const std::string& text : texts) {
        // The text is captured by reference to an element of the vector, which stays unchanged and
        // outlives the threads because they are joined below.
        writers.emplace_back([&services, &path, &text] {
            for (int i = 0; i < 5; ++i) EXPECT_TRUE(services.safeWriteToFile(text, path));
        });
    }
    for (std::thread& writer : writers) writer.join();
    const std::string result = readFile(path);
    // Which of the 40 writes lands last is open; the file only has to equal one complete text.
    EXPECT_NE(std::find(texts.begin(), texts.end(), result), texts.end());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"saveData"});
}

TEST(DesktopHostServicesTest, DirectoriesFollowTheDataDirOrXdg) {
    struct Case {
        const char* label;
        std::string dataDir;
        std::map<std::string, std::string> env;
        DesktopHostServices::Directories expected;
    };
    // A data directory overrides the environment: "/tmp/run" gives "/tmp/run/cache/" although
    // XDG_CACHE_HOME is "/c". Without one, each location looks at its own variable and falls back
    // to a path under HOME if that is unset or relative. "/d" and "/c/" both lead to a single
    // slash before "arena/".
    const Case cases[] = {
        {"data dir keeps everything inside",
         "/tmp/run",
         {{"XDG_CACHE_HOME", "/c"}},
         {"/tmp/run/", "/tmp/run/cache/", "/tmp/run/no-backup/"}},
        {"data dir with slash", "/tmp/run/", {}, {"/tmp/run/", "/tmp/run/cache/", "/tmp/run/no-backup/"}},
        {"xdg variables",
         "",
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c/"}, {"XDG_STATE_HOME", "/s"}},
         {"/d/arena/", "/c/arena/", "/s/arena/"}},
        {"home defaults",
         "",
         {{"HOME", "/home/u"}},
         {"/home/u/.local/share/arena/", "/home/u/.cache/arena/", "/home/u/.local/state/arena/"}},
        {"relative xdg values are ignored",
         "",
         {{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "rel"}},
         {"/home/u/.local/share/arena/", "/home/u/.cache/arena/", "/home/u/.local/state/arena/"}},
    };
    for (const Case& c : cases) {
        auto dirs = DesktopHostServices::directoriesFor(c.dataDir, fakeEnvironment(c.env));
        EXPECT_EQ(dirs.data, c.expected.data) << c.label;
        EXPECT_EQ(dirs.cache, c.expected.cache) << c.label;
        EXPECT_EQ(dirs.noBackup, c.expected.noBackup) << c.label;
    }
}

TEST(DesktopHostServicesTest, CacheAndNoBackupExistWhenAskedFor) {
    TempDirectory dir;
    DesktopHostServices services(DesktopHostServices::directoriesFor(dir.path().string(), {}), {});
    // The test creates neither directory, so by the time the paths are returned the services must
    // have done it.
    std::string cache = services.getCachePath();
    std::string noBackup = services.getWritablePathNotBackedUp();
    EXPECT_EQ(cache.back(), '/');
    EXPECT_EQ(noBackup.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    EXPECT_TRUE(std::filesystem::is_directory(noBackup));
    // The game appends file names directly.
    EXPECT_TRUE(services.safeWriteToFile("c", cache + "file"));
}

TEST(DesktopHostServicesTest, DeviceAnswers) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string country;
        std::string zone;
    };
    // LC_ALL wins over LANG unless it is empty. The country is what follows the underscore, up to
    // a "." or "@": "pt_BR@latin" gives "BR", and "C.UTF-8", with no underscore, gives "". The
    // zone is TZ without a leading colon, or "UTC" when TZ is unset.
    const Case cases[] = {
        {{}, "", "UTC"},
        {{{"LANG", "de_DE.UTF-8"}, {"TZ", "Europe/Berlin"}}, "DE", "Europe/Berlin"},
        {{{"LC_ALL", "fr_CA"}, {"LANG", "de_DE.UTF-8"}, {"TZ", ":Europe/Paris"}}, "CA", "Europe/Paris"},
        {{{"LANG", "C.UTF-8"}}, "", "UTC"},
        {{{"LC_ALL", ""}, {"LANG", "pt_BR@latin"}}, "BR", "UTC"},
    };
    for (const Case& c : cases) {
        // These answers need no paths, so the directories stay empty.
        DesktopHostServices services({}, fakeEnvironment(c.env));
        EXPECT_EQ(services.getCountryCode(), c.country);
        EXPECT_EQ(services.getTimeZone(), c.zone);
        EXPECT_EQ(services.getAdvertisingId(), "");
        // The model depends on the machine running the test, so it is only required not to be
        // empty.
        EXPECT_FALSE(services.getDeviceModel().empty());
    }
}

}  // namespace
