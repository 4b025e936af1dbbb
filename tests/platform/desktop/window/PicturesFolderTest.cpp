// Where F12 puts its screenshots: the XDG pictures folder, else the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/desktop/support/PlatformTestSupport.h"
#include "platform/desktop/window/PicturesFolder.h"

namespace {

using desktop::PicturesFolder;

// As xdg-user-dirs-update writes it for a German desktop.
constexpr const char* kUserDirs =
    "# Written by xdg-user-dirs-update; edit the lines, keep the format:\n"
    "# XDG_xxx_DIR=\"$HOME/yyy\" or XDG_xxx_DIR=\"/yyy\".\n"
    "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
    "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
    "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
    "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

// Stands in for the reader that resolve() is handed: a path that is no regular file gives nullopt,
// so a missing user-dirs.dirs stays distinct from one that is there but empty.
std::optional<std::string> readFile(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    return platformtest::readFile(path);
}

TEST(PicturesFolderTest, ResolvesFromTheEnvironmentTheUserDirsFileOrTheDataDirectory) {
    platformtest::TempDirectory dir;
    // The two user-dirs files name different folders, so the expected path tells which one was
    // read: Bilder comes from XDG_CONFIG_HOME, Pictures from .config under the home. The file in
    // "off" points at the home itself.
    const std::string home = dir.file("home");
    const std::string config = dir.file("config");
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(dir.file("off"));
    dir.write("config/user-dirs.dirs", kUserDirs);
    dir.write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    dir.write("off/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
    // Passed with a slash at its end, while the expected fallback is dir.file("data") without one:
    // the slash is cut from the data directory too.
    const std::string data = dir.file("data") + "/";

    struct Case {
        const char* name;
        // A name absent from this map is an unset variable; one mapped to "" is set but empty.
        // Both have to lead on to the user-dirs file.
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    // An absolute XDG_PICTURES_DIR beats both files. A relative one is passed over: "shots" with a
    // config home gives the home's Bilder. A relative XDG_CONFIG_HOME is passed over as well,
    // which leads to the file under .config.
    const Case cases[] = {
        {"variable",
         {{"XDG_PICTURES_DIR", "/srv/shots/"}, {"HOME", home}, {"XDG_CONFIG_HOME", config}},
         "/srv/shots"},
        {"relative_variable_ignored",
         {{"XDG_PICTURES_DIR", "shots"}, {"HOME", home}, {"XDG_CONFIG_HOME", config}},
         home + "/Bilder"},
        {"config_home_file", {{"HOME", home}, {"XDG_CONFIG_HOME", config}}, home + "/Bilder"},
        {"home_config_file", {{"HOME", home}}, home + "/Pictures"},
        {"relative_config_home", {{"HOME", home}, {"XDG_CONFIG_HOME", "config"}}, home + "/Pictures"},
        {"empty_variable", {{"XDG_PICTURES_DIR", ""}, {"HOME", home}}, home + "/Pictures"},
        {"turned_off_by_pointing_home",
         {{"HOME", home}, {"XDG_CONFIG_HOME", dir.file("off")}},
         dir.file("data")},
        {"no_file", {{"HOME", dir.file("nobody")}}, dir.file("data")},
        {"no_home", {}, dir.file("data")},
    };
    for (const Case& c : cases) {
        // Answers as getenv does, with null for an unset name. The pointer is into the case's own
        // map, which outlives the call to resolve().
        auto environment = [&](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(PicturesFolder::resolve(environment, readFile, data), c.expected) << c.name;
    }
}

TEST(PicturesFolderTest, ReadsTheUserDirsFileTheWayTheShellWould) {
    struct Case {
        const char* name;
        std::string text;
        // nullopt means that the text has no usable entry; an entry naming the home itself counts
        // as none.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"home_relative", kUserDirs, "/home/ana/Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"braces", "XDG_PICTURES_DIR=\"${HOME}/Fotos\"\n", "/home/ana/Fotos"},
        {"escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" \\\\ \\$x\"\n",
         "/home/ana/My \"Shots\" \\ $x"},
        {"crlf_and_indent", "  XDG_PICTURES_DIR=\"$HOME/Pics\"\r\n", "/home/ana/Pics"},
        {"last_usable_wins",
         "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\nXDG_PICTURES_DIR=\"C\"\n",
         "/home/ana/B"},
        {"trailing_slash", "XDG_PICTURES_DIR=\"$HOME/Pics/\"\n", "/home/ana/Pics"},
        {"comment", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", std::nullopt},
        {"other_variable", "XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
        {"unterminated", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
        {"turned_off", "XDG_PICTURES_DIR=\"$HOME\"\n", std::nullopt},
        {"missing", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PicturesFolder::fromUserDirs(c.text, "/home/ana"), c.expected) << c.name;
    }
    // Without a home, only absolute entries mean anything.
    EXPECT_EQ(PicturesFolder::fromUserDirs(kUserDirs, ""), std::nullopt);
    // An empty home does not turn the parser off: an absolute entry needs no expansion and still
    // comes through.
    EXPECT_EQ(PicturesFolder::fromUserDirs("XDG_PICTURES_DIR=\"/p\"\n", ""), "/p");
}

}  // namespace
