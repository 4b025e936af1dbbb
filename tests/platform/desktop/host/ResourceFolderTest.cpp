/*
 * Checks which folder the program takes its resources from and what it reports when that folder is
 * no use. The first test compares candidate lists from plain values and touches no disk. The
 * second builds a temporary tree in stages and calls find() after each, so its steps depend on
 * their order. The last two look at the running program's own path and at single folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/host/ResourceFolder.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::ResourceFolder;

// Answers from the map instead of the process environment, with null for an unset variable. The
// map is held by reference and the returned text points into it, so it must outlive the lambda.
ResourceFolder::Environment environmentOf(const std::map<std::string, std::string>& variables) {
    return [&variables](const char* name) -> const char* {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : it->second.c_str();
    };
}

TEST(ResourceFolderTest, TheEnvironmentMayPointElsewhere) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> environment;
        std::string executable;
        std::vector<std::string> folders;
    };
    // A non-empty variable stands alone, with no fallback behind it; an empty one counts as unset.
    // Otherwise the program's path gives the first candidate: /opt/game/bin/arena drops bin/arena
    // and gains share/arena/resources/, ahead of the built folder.
    const Case cases[] = {
        {"unset", {}, "", {"/built/res/"}},
        {"empty", {{"ARENA_RESOURCE_DIR", ""}}, "", {"/built/res/"}},
        {"set", {{"ARENA_RESOURCE_DIR", "/opt/arena"}}, "", {"/opt/arena/"}},
        {"set with a slash", {{"ARENA_RESOURCE_DIR", "rel/dir/"}}, "", {"rel/dir/"}},
        {"installed", {}, "/opt/game/bin/arena", {"/opt/game/share/arena/resources/", "/built/res/"}},
        {"installed, empty variable",
         {{"ARENA_RESOURCE_DIR", ""}},
         "/usr/bin/arena",
         {"/usr/share/arena/resources/", "/built/res/"}},
        {"installed, but set", {{"ARENA_RESOURCE_DIR", "/opt/arena"}}, "/usr/bin/arena", {"/opt/arena/"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourceFolder::candidates(environmentOf(c.environment), c.executable, "/built/res"),
                  c.folders)
            << c.label;
    }
    // An environment given as {} reads as nothing set, and a folder that already ends in a slash
    // gets no second one.
    EXPECT_EQ(ResourceFolder::candidates({}, "", "/built/res/"), std::vector<std::string>{"/built/res/"});
}

TEST(ResourceFolderTest, TheInstalledFolderBesideTheProgramComesBeforeTheBuiltOne) {
    platformtest::TempDirectory dir;
    const std::string program = dir.file("prefix/bin/arena");
    const std::string installed = dir.file("prefix/share/arena/resources") + "/";
    const std::string built = dir.file("build/resources") + "/";
    const std::map<std::string, std::string> unset;
    // Each call looks at the disk again, which is what lets the stages below give different
    // answers.
    auto find = [&] { return ResourceFolder::find(environmentOf(unset), program, built); };

    // Neither is there: the reason names both folders looked in.
    ResourceFolder::Found none = find();
    ASSERT_TRUE(none.problem);
    EXPECT_NE(none.problem->find("'" + installed + "' or '" + built + "'"), std::string::npos)
        << *none.problem;
    // The reason must stay on one line, because describe() adds the only line end itself.
    EXPECT_EQ(none.problem->find('\n'), std::string::npos);

    std::filesystem::create_directories(built);
    dir.write("build/resources/tp_ui.plist", "<plist/>");
    ResourceFolder::Found fromBuild = find();
    EXPECT_EQ(fromBuild.folder, built);
    EXPECT_FALSE(fromBuild.problem);

    // An installed folder wins even while it is broken, so an installed program
    // says what is wrong with its own copy instead of reading a build tree.
    std::filesystem::create_directories(installed);
    // The installed folder is still empty here, while the built one next in line would do.
    ResourceFolder::Found broken = find();
    EXPECT_EQ(broken.folder, installed);
    ASSERT_TRUE(broken.problem);
    EXPECT_NE(broken.problem->find("'" + installed + "'"), std::string::npos) << *broken.problem;

    dir.write("prefix/share/arena/resources/tp_snakes.plist", "<plist/>");
    ResourceFolder::Found fromInstall = find();
    EXPECT_EQ(fromInstall.folder, installed);
    EXPECT_FALSE(fromInstall.problem);
    EXPECT_EQ(ResourceFolder::describe(fromInstall), "resources: '" + installed + "'\n");
    EXPECT_EQ(ResourceFolder::describe(none), "resources: " + *none.problem + "\n");
}

TEST(ResourceFolderTest, TheRunningProgramIsKnown) {
    const std::string self = ResourceFolder::runningExecutable();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(std::filesystem::path(self).is_absolute()) << self;
    // Compares the files, not the spelling of their paths, since /proc/self/exe is a link to the
    // running program.
    EXPECT_TRUE(std::filesystem::equivalent(self, "/proc/self/exe")) << self;
}

TEST(ResourceFolderTest, AFolderWithoutAnyAtlasIsAProblemThatNamesIt) {
    platformtest::TempDirectory dir;
    const std::string empty = dir.file("empty") + "/";
    std::filesystem::create_directories(empty);
    const std::string lookalike = dir.file("lookalike") + "/";
    std::filesystem::create_directories(lookalike + "tp_ui.plist");  // a folder, not an atlas
    // An atlas's name with another ending does not count either.
    dir.write("lookalike/tp_ui.png", "");
    const std::string one = dir.file("one") + "/";
    std::filesystem::create_directories(one);
    dir.write("one/tp_cells.plist", "<plist/>");

    struct Case {
        std::string folder;
        bool fine;
    };
    // A single .plist file is enough. The last row uses the real resources, through a build-time
    // name that is not the environment variable of the same spelling.
    const Case cases[] = {{dir.file("missing") + "/", false},
                          {empty, false},
                          {lookalike, false},
                          {one, true},
                          {ARENA_RESOURCE_DIR, true}};
    for (const Case& c : cases) {
        const auto problem = ResourceFolder::problemWith(c.folder);
        EXPECT_EQ(!problem, c.fine) << c.folder;
        if (problem) {
            EXPECT_NE(problem->find("'" + c.folder + "'"), std::string::npos) << *problem;
            EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
        }
    }
}

}  // namespace
