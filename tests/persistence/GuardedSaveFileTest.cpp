/*
 * Drives GuardedSaveFile against real files in a temporary folder and checks which version of a
 * save survives damage. A test usually saves 49 and then 50 diamonds, which leaves 50 in the main
 * file and 49 in ".bak", then spoils a file directly on disk and loads or saves again. The outcome
 * is read from the returned value, from the files left beside the save (".bak", ".bad-1" and so
 * on) and from what was printed to standard error. The order of the saves matters, because a
 * backup exists only from the second one on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "persistence/GuardedSaveFile.h"
#include "persistence/HashedEnvelope.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using test_support::ServicesEnvironment;

constexpr const char* kKey = "testkey";
constexpr const char* kName = "saveData";

Json::Value progress(int diamonds) {
    Json::Value value;
    value["progressData"]["diamondsCounter"] = diamonds;
    return value;
}

class GuardedSaveFileTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string path(const std::string& suffix = "") const {
        return env.writable() + kName + suffix;
    }
    [[nodiscard]] static std::string read(const std::string& file) {
        return ServicesEnvironment::readText(file);
    }
    // Goes straight to the file, past GuardedSaveFile and the fake host, so it makes no backup and
    // leaves no entry in the host's record of writes.
    static void write(const std::string& file, const std::string& text) {
        ServicesEnvironment::writeText(file, text);
    }
    static bool save(int diamonds) {
        return GuardedSaveFile::save(progress(diamonds), kName, FileLocation::Writable, kKey);
    }
    static Json::Value load() { return GuardedSaveFile::load(kName, FileLocation::Writable, kKey); }
    // A null result reads as 0 here, so tests that expect no save at all check load().isNull()
    // instead.
    static int loadedDiamonds() { return load()["progressData"]["diamondsCounter"].asInt(); }
    /// Loads with standard error captured; what was said.
    static std::string loadSaying(Json::Value& loaded) {
        // Google Test allows one stderr capture at a time, so this must not be called while a test
        // has its own capture open.
        testing::internal::CaptureStderr();
        loaded = load();
        return testing::internal::GetCapturedStderr();
    }

    // Google Test builds a new fixture for each test, so each starts with an empty folder and an
    // empty record of writes.
    ServicesEnvironment env;
};

TEST_F(GuardedSaveFileTest, BackupIsThePreviousVersionAsItWasOnDisk) {
    ASSERT_TRUE(save(49));
    EXPECT_FALSE(std::filesystem::exists(path(".bak"))) << "a first save has nothing to keep";
    const std::string first = read(path());
    ASSERT_TRUE(save(50));
    EXPECT_EQ(read(path(".bak")), first);
    ASSERT_TRUE(save(51));
    EXPECT_EQ(HashedEnvelope::open(read(path(".bak")), kKey), progress(50));
    EXPECT_EQ(loadedDiamonds(), 51);
}

// The faults a probe planted in a save of 50 diamonds after a save of 49: the
// file must not be lost, and the game goes on from the last good version.
TEST_F(GuardedSaveFileTest, FileThatDoesNotReadIsKeptAsideAndTheBackupLoads) {
    ASSERT_TRUE(save(49));
    ASSERT_TRUE(save(50));
    const std::string good = read(path());
    std::string damagedByte = good;
    // Only the first digit changes, so "50" becomes "70": the text keeps its length and still
    // parses, which leaves the hash to give the damage away.
    damagedByte[damagedByte.find("50")] = '7';
    std::string wrongHash = good;
    // The searched text is 8 characters long, so this lands on the first character of the hash;
    // flipping its lowest bit always yields a different character, such as '0' to '1'.
    wrongHash[wrongHash.find("\"hash\":\"") + 8] ^= 1;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"one damaged byte", damagedByte},
        {"a missing brace", good.substr(0, good.rfind('}'))},
        {"a byte-order mark", "\xEF\xBB\xBF" + good},
        {"a wrong hash", wrongHash},
        {"larger than 16 MB", good + std::string(GuardedSaveFile::kMaxFileBytes, ' ')},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // The round before moved the main file aside, so both saves are repeated: the first puts a
        // good main file back, the second turns 49 into the backup.
        ASSERT_TRUE(save(49));
        ASSERT_TRUE(save(50));
        write(path(), c.text);
        Json::Value loaded;
        const std::string said = loadSaying(loaded);
        EXPECT_EQ(loaded, progress(49)) << c.what;
        EXPECT_EQ(read(path(".bad-1")), c.text) << c.what;
        // Loading from the backup does not put the main file back; that waits for the next save.
        EXPECT_FALSE(std::filesystem::exists(path())) << c.what;
        // The first newline being the last character means exactly one line was printed. Empty
        // output would pass too, since npos equals size() - 1 for size 0, but the searches below
        // need text.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << c.what << ": " << said;
        // The closing quote matters: without it the path would also match as the start of the
        // ".bad-1" path.
        EXPECT_NE(said.find(path() + "' "), std::string::npos) << said;
        EXPECT_NE(said.find(path(".bad-1")), std::string::npos) << said;
        EXPECT_NE(said.find("backup"), std::string::npos) << said;
    }
}

// A read error: the file is there but reading it fails (here, a link to
// memory that no read may touch).
TEST_F(GuardedSaveFileTest, ReadErrorCountsAsAFileThatDoesNotRead) {
    ASSERT_TRUE(save(49));
    ASSERT_TRUE(save(50));
    std::filesystem::remove(path());
    std::filesystem::create_symlink("/proc/self/mem", path());
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadedDiamonds(), 49);
    testing::internal::GetCapturedStderr();
    // is_symlink does not follow the link, so this shows that the link itself was moved, not its
    // contents copied.
    EXPECT_TRUE(std::filesystem::is_symlink(path(".bad-1")));
}

TEST_F(GuardedSaveFileTest, DamagedFileFoundAtASaveIsKeptAsideBeforeItIsWrittenOver) {
    ASSERT_TRUE(save(49));
    ASSERT_TRUE(save(50));
    const std::string backup = read(path(".bak"));
    write(path(), "damaged while running");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(save(51));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read(path(".bad-1")), "damaged while running");
    EXPECT_EQ(read(path(".bak")), backup) << "only a file that reads becomes the backup";
    EXPECT_EQ(loadedDiamonds(), 51);
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_NE(said.find(path(".bad-1")), std::string::npos) << said;
}

TEST_F(GuardedSaveFileTest, TheLastThreeDamagedFilesAreKept) {
    ASSERT_TRUE(save(1));
    testing::internal::CaptureStderr();
    for (int i = 1; i <= 4; ++i) {
        // Puts a good main file back after the previous round's load moved the damaged one away;
        // in the first round it also creates the backup.
        ASSERT_TRUE(save(1));
        write(path(), "damage " + std::to_string(i));
        EXPECT_EQ(loadedDiamonds(), 1);
    }
    testing::internal::GetCapturedStderr();
    // The newest copy takes number 1 and older ones shift up, so after four rounds "damage 1" has
    // dropped out.
    EXPECT_EQ(read(path(".bad-1")), "damage 4");
    EXPECT_EQ(read(path(".bad-2")), "damage 3");
    EXPECT_EQ(read(path(".bad-3")), "damage 2");
    EXPECT_FALSE(std::filesystem::exists(path(".bad-4")));
}

TEST_F(GuardedSaveFileTest, MissingFileBesideABackupLoadsTheBackup) {
    ASSERT_TRUE(save(49));
    ASSERT_TRUE(save(50));
    std::filesystem::remove(path());
    Json::Value loaded;
    const std::string said = loadSaying(loaded);
    EXPECT_EQ(loaded, progress(49));
    EXPECT_NE(said.find("missing"), std::string::npos) << said;
}

TEST_F(GuardedSaveFileTest, FirstStartAndAGoodFileSayNothing) {
    Json::Value loaded;
    EXPECT_EQ(loadSaying(loaded), "");
    EXPECT_TRUE(loaded.isNull());
    ASSERT_TRUE(save(3));
    ASSERT_TRUE(save(4));
    EXPECT_EQ(loadSaying(loaded), "");
    EXPECT_EQ(loaded, progress(4));
}

TEST_F(GuardedSaveFileTest, NeitherFileReadsGivesNullAndKeepsBoth) {
    ASSERT_TRUE(save(49));
    ASSERT_TRUE(save(50));
    write(path(), "damaged");
    write(path(".bak"), "damaged too");
    Json::Value loaded;
    const std::string said = loadSaying(loaded);
    EXPECT_TRUE(loaded.isNull());
    EXPECT_EQ(read(path(".bad-1")), "damaged");
    EXPECT_EQ(read(path(".bak.bad-1")), "damaged too");
    EXPECT_NE(said.find("defaults"), std::string::npos) << said;
}

TEST_F(GuardedSaveFileTest, DirectoryInTheFilesPlaceStaysAndTheBackupLoads) {
    ASSERT_TRUE(save(49));
    ASSERT_TRUE(save(50));
    std::filesystem::remove(path());
    // The inner folder keeps the directory from being empty, so a plain remove or a rename over it
    // fails.
    std::filesystem::create_directories(path() + "/inner");
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadedDiamonds(), 49);
    EXPECT_FALSE(save(51));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory(path() + "/inner"));
    EXPECT_EQ(HashedEnvelope::open(read(path(".bak")), kKey), progress(49));
}

TEST_F(GuardedSaveFileTest, FileThatCannotBeMovedAsideIsNotWrittenOver) {
    ASSERT_TRUE(save(49));
    write(path(), "damaged");
    // Occupies every name a damaged copy could take with a directory that is not empty, so the
    // save has nowhere to move the damaged file and must give up.
    for (int i = 1; i <= GuardedSaveFile::kDamagedCopies; ++i) {
        std::filesystem::create_directories(path(".bad-" + std::to_string(i)) + "/inner");
    }
    EXPECT_FALSE(save(50));
    EXPECT_EQ(read(path()), "damaged");
}

TEST_F(GuardedSaveFileTest, RemoveTakesTheBackupAlong) {
    ASSERT_TRUE(save(49));
    ASSERT_TRUE(save(50));
    GuardedSaveFile::remove(kName, FileLocation::Writable);
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_FALSE(std::filesystem::exists(path(".bak")));
    EXPECT_TRUE(load().isNull());
}

TEST_F(GuardedSaveFileTest, NullValueWritesNothing) {
    EXPECT_FALSE(GuardedSaveFile::save(Json::Value(), kName, FileLocation::Writable, kKey));
    // The fake host records failed writes as well, so an empty record means that no write was even
    // tried through it.
    EXPECT_TRUE(env.host().writes().empty());
}

}  // namespace
