/*
 * Checks how the resource folder is chosen and whether it is usable. locate takes the environment
 * as a lookup function, so the cases need not change the real one, and returns a folder ending in
 * a slash. problemWith takes such a folder and returns a message, or nothing when the folder will
 * do.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "PlatformTestSupport.h"
#include "platform/desktop/ResourceFolder.h"

namespace {

using desktop::ResourceFolder;

TEST(ResourceFolderTest, TheEnvironmentMayPointElsewhere) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> environment;
        std::string folder;
    };
    const Case cases[] = {
        {"unset", {}, "/built/res/"},
        {"empty", {{"ARENA_RESOURCE_DIR", ""}}, "/built/res/"},
        {"set", {{"ARENA_RESOURCE_DIR", "/opt/arena"}}, "/opt/arena/"},
        {"set with a slash", {{"ARENA_RESOURCE_DIR", "rel/dir/"}}, "rel/dir/"},
    };
    for (const Case& c : cases) {
        // Answers like getenv, with a null pointer for a name that is not set. The returned text
        // belongs to the case's map, which outlives the call.
        const auto environment = [&c](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(ResourceFolder::locate(environment, "/built/res"), c.folder) << c.label;
    }
    // An empty lookup function is accepted too, and a slash already there is not doubled.
    EXPECT_EQ(ResourceFolder::locate({}, "/built/res/"), "/built/res/");
}

TEST(ResourceFolderTest, AFolderWithoutAnyAtlasIsAProblemThatNamesIt) {
    platformtest::TempDirectory dir;
    const std::string empty = dir.file("empty") + "/";
    std::filesystem::create_directories(empty);
    const std::string lookalike = dir.file("lookalike") + "/";
    std::filesystem::create_directories(lookalike + "tp_ui.plist");  // a folder, not an atlas
    dir.write("lookalike/tp_ui.png", "");
    const std::string one = dir.file("one") + "/";
    std::filesystem::create_directories(one);
    dir.write("one/tp_cells.plist", "<plist/>");

    struct Case {
        std::string folder;
        bool fine;
    };
    const Case cases[] = {
        {dir.file("missing") + "/", false}, {empty, false}, {lookalike, false}, {one, true}, {ARENA_RESOURCE_DIR, true}};
    for (const Case& c : cases) {
        const auto problem = ResourceFolder::problemWith(c.folder);
        // A problem is expected exactly when the folder is not fine; its message has to quote the
        // folder and stay on one line.
        EXPECT_EQ(!problem, c.fine) << c.folder;
        if (problem) {
            EXPECT_NE(problem->find("'" + c.folder + "'"), std::string::npos) << *problem;
            EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
        }
    }
}

}  // namespace
