/*
 * Checks that a file is replaced whole by way of a short-lived, randomly named temporary, that
 * failures set errno and leave nothing behind, and that a sweep removes leftover temporaries and
 * nothing else. Every test works in a TempDirectory of its own and judges the result from the file
 * system: listings, modes, link checks and, for names that exist only for a moment, inotify
 * events. Some writes go straight to AtomicFileWriter and others through FileUtils, so both routes
 * are held to the same rules.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/AtomicFileWriter.h"
#include "engine/core/FileUtils.h"
#include "support/TempDirectory.h"

using eng::AtomicFileWriter;

namespace {

std::string readText(const std::string& path) {
    // A file that cannot be opened reads as empty text, so a missing file shows up as a failed
    // comparison and not as an exception.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write(const std::string& text, const std::string& path) {
    return AtomicFileWriter::write(text.data(), text.size(), path);
}

// The preference store and the tests' fake host write through the engine's
// file utilities, which must get every property of the writer.
bool writeThroughFileUtils(const std::string& text, const std::string& path) {
    return eng::FileUtils::getInstance()->writeStringToFile(text, path);
}

/// The names of the files created in `directory` while `action` runs.
template <class Action>
std::vector<std::string> namesCreatedDuring(const std::string& directory, Action action) {
    // The watch has to stand before `action` runs; the kernel then queues the events until they
    // are read. IN_NONBLOCK is what ends the read loop below: on an empty queue read() fails
    // instead of waiting for ever.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    // IN_CREATE leaves out renames, which are reported as moves. A temporary renamed onto its
    // target therefore counts once, under its temporary name.
    EXPECT_GE(::inotify_add_watch(watch, directory.c_str(), IN_CREATE), 0);
    action();
    std::vector<std::string> names;
    // The bytes are read in place as inotify_event records, so the buffer needs that type's
    // alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0) names.emplace_back(event->name);
            // Records vary in size: `len` counts the name with its padding of NULs, so header plus
            // `len` lands on the next record.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return names;
}

TEST(AtomicFileWriterTest, TemporaryNamesAreRandomAndCarryNoProcessId) {
    testsupport::TempDirectory dir;
    const std::string target = dir.file("saveData");
    const auto names = namesCreatedDuring(dir.path().string(), [&] {
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(writeThroughFileUtils("text " + std::to_string(i), target));
    });
    // Four writes make four creations: one temporary each, and the target itself is never created
    // directly.
    ASSERT_EQ(names.size(), 4u);
    const std::regex pattern("saveData\\.tmp-[0-9a-f]{16}");
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(std::regex_match(names[i], pattern)) << names[i];
        EXPECT_TRUE(AtomicFileWriter::isTemporaryName(names[i])) << names[i];
        EXPECT_EQ(names[i].find(std::to_string(::getpid())), std::string::npos) << names[i];
        // Compares with every earlier name, so a suffix repeated at any distance is caught.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
    }
    // The temporaries were seen being created, yet only the target is left once the writes are
    // done.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"saveData"});
}

TEST(AtomicFileWriterTest, WrittenFilesAreTheOwnersOnly) {
    testsupport::TempDirectory dir;
    ASSERT_TRUE(writeThroughFileUtils("secret", dir.file("saveData")));
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("saveData").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode; 0600 is reading and writing for the owner and
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The names of earlier versions were the target, ".tmp.", the process id and
// a counter: anyone could plant links there ahead of a write.
TEST(AtomicFileWriterTest, LinksPlantedAtPredictableNamesCatchNothing) {
    testsupport::TempDirectory dir;
    const std::string victim = dir.write("victim", "untouched");
    const std::string target = dir.file("preferences");
    // Fills counters 0 to 1999 with links to the victim, so a write that opened one of these names
    // would change the victim's text.
    for (int counter = 0; counter < 2000; ++counter) {
        const std::string planted =
            target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter);
        ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    }
    ASSERT_TRUE(writeThroughFileUtils("arena-preferences 1\n", target));
    EXPECT_EQ(readText(victim), "untouched");
    EXPECT_EQ(readText(target), "arena-preferences 1\n");
    // The link is still a link, so the write neither replaced nor removed it. is_symlink looks at
    // the name itself and does not follow it.
    EXPECT_TRUE(std::filesystem::is_symlink(target + ".tmp." + std::to_string(::getpid()) + ".0"));
}

TEST(AtomicFileWriterTest, FailuresTellWhyAndLeaveNoTemporary) {
    testsupport::TempDirectory dir;
    // The inner directory makes `occupied` a directory with content, and the listing at the end
    // shows that both levels survive the refused write.
    std::filesystem::create_directories(dir.file("occupied/inner"));
    const struct {
        const char* what;
        std::string path;
        int error;
    } cases[] = {
        {"missing directory", dir.file("missing/saveData"), ENOENT},
        {"directory in the file's place", dir.file("occupied"), EISDIR},
        {"no file name", dir.slashed(), EINVAL},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that an error left by the case before cannot pass for this
        // one's.
        errno = 0;
        EXPECT_FALSE(write("x", c.path)) << c.what;
        EXPECT_EQ(errno, c.error) << c.what;
    }
    // `missing` is absent from the list too: a write does not create the directories its path
    // lacks.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"occupied", "occupied/inner"}));
}

TEST(AtomicFileWriterTest, LinkOverGivesTheFileASecondNameAndReplacesWhatWasThere) {
    testsupport::TempDirectory dir;
    const std::string victim = dir.write("victim", "untouched");
    const std::string file = dir.write("saveData", "good");
    const std::string backup = dir.file("saveData.bak");
    // A link in the backup's place is replaced, never written through.
    std::filesystem::create_symlink(victim, backup);
    ASSERT_TRUE(AtomicFileWriter::linkOver(file, backup));
    EXPECT_FALSE(std::filesystem::is_symlink(backup));
    // The backup is now a name of the file itself, where before it was a link to the victim.
    EXPECT_EQ(readText(backup), "good");
    EXPECT_EQ(readText(victim), "untouched");
    // The file replaced afterwards leaves the backup as it was.
    ASSERT_TRUE(write("newer", file));
    // Holds because a write puts a new file under the name `saveData` while the backup keeps
    // naming the old one. Rewriting the file in place would change the text under both names.
    EXPECT_EQ(readText(backup), "good");

    errno = 0;
    EXPECT_FALSE(AtomicFileWriter::linkOver(dir.file("missing"), backup));
    // A missing source is reported before the existing backup is lost.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(readText(backup), "good");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"saveData", "saveData.bak", "victim"}));
}

TEST(AtomicFileWriterTest, LinkOverANameOfTheSameFileLeavesNoTemporary) {
    // After a backup whose save then failed, the file and its backup are one
    // file: a rename between two names of one file succeeds and does nothing.
    testsupport::TempDirectory dir;
    const std::string file = dir.write("saveData", "good");
    const std::string backup = dir.file("saveData.bak");
    ASSERT_TRUE(AtomicFileWriter::linkOver(file, backup));
    // Each round links a file over a name it already has. Since the rename then leaves its source
    // name standing, the temporary goes only if linkOver removes it itself.
    for (int save = 0; save < 3; ++save) ASSERT_TRUE(AtomicFileWriter::linkOver(file, backup));
    EXPECT_EQ(readText(backup), "good");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"saveData", "saveData.bak"}));
}

TEST(AtomicFileWriterTest, StaleTemporariesGoAndEverythingElseStays) {
    testsupport::TempDirectory dir;
    const std::string outside = dir.write("outside", "kept");
    std::filesystem::create_directories(dir.file("data/cache"));
    // Two forms are removed: a target name, ".tmp-" and exactly 16 lowercase hex digits, or a
    // target name, ".tmp." and two decimal numbers with a dot between. The near misses each break
    // one part: 17 digits, 15 digits, capitals, no target name, one number only, a letter in a
    // number. The last entry matches in form but lies a directory deeper, which the sweep does not
    // enter.
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"saveData.tmp-0123456789abcdef", true},
        {"preferences.tmp-fedcba9876543210", true},
        {"saveData.tmp.4242.17", true},  // named by an earlier version
        {"saveData", false},
        {"saveData.bak", false},
        {"preferences", false},
        {"arena.lock", false},
        {"notes.tmp-", false},
        {"saveData.tmp-0123456789ABCDEF", false},
        {"saveData.tmp-0123456789abcdef0", false},
        {"saveData.tmp-0123456789abcde", false},
        {".tmp-0123456789abcdef", false},
        {"saveData.tmp.4242", false},
        {"saveData.tmp.42x.17", false},
        {"cache/saveData.tmp-0123456789abcdef", false},
    };
    for (const auto& f : files) dir.write(std::string("data/") + f.name, "x");
    // A matching name is not enough for a directory, which stays. A link with such a name goes,
    // but the file it points to does not.
    std::filesystem::create_directory(dir.file("data/folder.tmp-0123456789abcdef"));
    std::filesystem::create_symlink(outside, dir.file("data/link.tmp-0123456789abcdef"));

    // Three files of the table and the link make four.
    EXPECT_EQ(AtomicFileWriter::removeStaleTemporaries(dir.file("data")), 4);
    for (const auto& f : files) {
        // A file must be gone exactly when its entry says so, which checks both directions at
        // once.
        EXPECT_EQ(!std::filesystem::exists(dir.file(std::string("data/") + f.name)), f.removed) << f.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("data/folder.tmp-0123456789abcdef")));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("data/link.tmp-0123456789abcdef")));
    EXPECT_EQ(readText(outside), "kept");
    // A directory that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(AtomicFileWriter::removeStaleTemporaries(dir.file("missing")), 0);
}

}  // namespace
