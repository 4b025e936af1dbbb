/*
 * Drives the UserDefault preference store through real files in a temporary directory. SetUp
 * points the process-wide store at that directory; a test then sets values, flushes them to the
 * text file, drops the store with reset() and asks again, so that the second answer comes from
 * disk and not from memory. Damaged, unreadable and oversized files are written by hand, to check
 * which values survive and what is set aside before a flush replaces the file. Both singletons are
 * reset after a test, since they outlive the fixture and its folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "support/TempDirectory.h"

using eng::FileUtils;
using eng::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { useDirectory(m_dir); }
    // gtest calls this before the fixture's destructor, so the folder in m_dir still exists while
    // the singletons let go of it.
    void TearDown() override {
        FileUtils::getInstance()->reset();
        UserDefault::reset();
    }

    static void useDirectory(const testsupport::TempDirectory& dir) {
        UserDefault::resetForDirectory(dir.slashed());
    }
    // The unnamed stream closes at the end of its statement, so the text is on disk before reset()
    // drops the store; the next store() call then loads it. Binary mode keeps "\r\n" and control
    // bytes exactly as the test gives them.
    void writePreferenceFile(const std::string& text) const {
        std::ofstream(m_dir.file(UserDefault::kFileName), std::ios::binary) << text;
        UserDefault::reset();
    }
    // Asked for at each use rather than kept in a member, because tests call reset() between uses.
    static UserDefault* store() { return UserDefault::getInstance(); }
    // A file that cannot be opened gives an empty string, so a missing copy shows up as a text
    // mismatch.
    static std::string readText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testsupport::TempDirectory m_dir;
};

// Reading with a default must not create the key: hasKey() is still false after the reads above
// it.
TEST_F(UserDefaultTest, MissingFileGivesTheDefaults) {
    EXPECT_TRUE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_FALSE(store()->getBoolForKey("auto_orientation_enabled", false));
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 1);
    EXPECT_EQ(store()->getDoubleForKey("zk_interstitialFrequency", 3.0), 3.0);
    EXPECT_EQ(store()->getFloatForKey("zk_appButtonsPositionX", -1.0f), -1.0f);
    EXPECT_EQ(store()->getStringForKey("name", "none"), "none");
    EXPECT_FALSE(store()->hasKey("audio_enabled"));
}

// 0.1f and 1.0 / 3.0 have no exact binary form and are compared with EXPECT_EQ, so the file has to
// hold enough digits to give back the very same number. Tabs and line feeds separate fields and
// lines in the format, so they must be escaped in keys as well as in values.
TEST_F(UserDefaultTest, FlushedValuesSurviveAReload) {
    store()->setBoolForKey("audio_enabled", false);
    store()->setIntegerForKey("zk_interstitial_counter", -42);
    store()->setFloatForKey("zk_appButtonsPositionX", 0.1f);
    store()->setDoubleForKey("zk_interstitialFrequency", 1.0 / 3.0);
    store()->setStringForKey("text", "tab\there\nnew line \\ back\rslash");
    store()->setStringForKey("key\twith\ntab", "ok");
    store()->setStringForKey("empty", "");
    ASSERT_TRUE(store()->flush());

    // Without this the reads below would be answered from memory and say nothing about the file.
    UserDefault::reset();
    EXPECT_FALSE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 0), -42);
    EXPECT_EQ(store()->getFloatForKey("zk_appButtonsPositionX", 0.0f), 0.1f);
    EXPECT_EQ(store()->getDoubleForKey("zk_interstitialFrequency", 0.0), 1.0 / 3.0);
    EXPECT_EQ(store()->getStringForKey("text"), "tab\there\nnew line \\ back\rslash");
    EXPECT_EQ(store()->getStringForKey("key\twith\ntab"), "ok");
    // A stored empty string is a value, not an absence, so the default must not take its place.
    EXPECT_TRUE(store()->hasKey("empty"));
    EXPECT_EQ(store()->getStringForKey("empty", "default"), "");
}

// Setting a value changes the store in memory and creates no file. The reset discards the
// unflushed false, so the default true comes back.
TEST_F(UserDefaultTest, UnflushedValuesAreReadBackButNotStored) {
    store()->setBoolForKey("joypad_enabled", false);
    EXPECT_FALSE(store()->getBoolForKey("joypad_enabled", true));
    EXPECT_FALSE(std::filesystem::exists(m_dir.file(UserDefault::kFileName)));
    UserDefault::reset();
    EXPECT_TRUE(store()->getBoolForKey("joypad_enabled", true));
}

// One bad line used to drop every setting, and the next flush wrote the
// defaults over the file. Every line that reads is kept; a file that did not
// read in full is copied aside before it is written over.
TEST_F(UserDefaultTest, EveryLineThatReadsIsKeptAndADamagedFileIsCopiedBeforeTheFlush) {
    const eng::ValueMap none;
    const eng::ValueMap audioOff{{"audio_enabled", eng::Value(false)}};
    // The text is written as the file, kept is what the store must hold after loading it, and
    // sound says whether the file read in full, in which case no copy is made. A missing last line
    // feed, CR LF ends and blank lines still count as sound.
    const struct {
        const char* what;
        std::string text;
        eng::ValueMap kept;
        bool sound;
    } cases[] = {
        {"header only, without its line feed", "arena-preferences 1", none, true},
        {"last line without its line feed", "arena-preferences 1\nb\taudio_enabled\tfalse", audioOff, true},
        {"CR LF line ends",
         "arena-preferences 1\r\nb\taudio_enabled\tfalse\r\ni\tzk_interstitial_counter\t12\r\n",
         {{"audio_enabled", eng::Value(false)}, {"zk_interstitial_counter", eng::Value(12)}},
         true},
        {"blank line", "arena-preferences 1\n\nb\taudio_enabled\tfalse\n\n", audioOff, true},
        {"bools that are not true or false",
         "arena-preferences "
         "1\nb\taudio_enabled\tno\nb\tjoypad_enabled\tFalse\ni\tzk_interstitial_counter\t12\n",
         {{"zk_interstitial_counter", eng::Value(12)}},
         false},
        {"not a number", "arena-preferences 1\ni\tzk_interstitial_counter\t12x\nb\taudio_enabled\tfalse\n",
         audioOff, false},
        {"numbers out of range",
         "arena-preferences 1\ni\tn\t99999999999\nf\tx\t1e999\nd\ty\t1e999\ni\tok\t-5\n",
         {{"ok", eng::Value(-5)}},
         false},
        {"unknown kind letter",
         "arena-preferences 1\nq\taudio_enabled\tfalse\ns\tname\tAda\n",
         {{"name", eng::Value("Ada")}},
         false},
        {"empty key", "arena-preferences 1\nb\t\tfalse\nb\taudio_enabled\tfalse\n", audioOff, false},
        {"bad escape", "arena-preferences 1\ns\tk\tbad escape \\x\nb\taudio_enabled\tfalse\n", audioOff,
         false},
        {"garbage line", "arena-preferences 1\nb\taudio_enabled\tfalse\ngarbage\n", audioOff, false},
        {"header of another version", "arena-preferences 2\nb\taudio_enabled\tfalse\n", audioOff, false},
        {"no header", "b\taudio_enabled\tfalse\n", audioOff, false},
        {"another format", "<?xml version=\"1.0\"?><map/>", none, false},
        {"binary", std::string("\0\xff\xfe\x01", 4), none, false},
    };
    const std::string file = m_dir.file(UserDefault::kFileName);
    const std::string copy = file + UserDefault::kDamagedCopySuffix;
    for (const auto& c : cases) {
        // The cases share one folder: a copy left by the case before would fail a sound file or
        // hide that a damaged one was not copied.
        std::filesystem::remove(copy);
        writePreferenceFile(c.text);
        // Comparing as text covers the kinds in one loop: a kept 12 must read as "12" and a kept
        // false as "false".
        for (const auto& [key, value] : c.kept) {
            EXPECT_TRUE(store()->hasKey(key)) << c.what << ": " << key;
            EXPECT_EQ(store()->getStringForKey(key), value.asString()) << c.what << ": " << key;
        }
        // Catches a value made up from a bad line. For "audio_enabled" with the text "no" the key
        // has to be absent, not false.
        EXPECT_EQ(store()->hasKey("audio_enabled"), c.kept.count("audio_enabled") == 1) << c.what;

        store()->setIntegerForKey("added", 1);
        ASSERT_TRUE(store()->flush()) << c.what;
        // The rewritten file must parse in full and hold the kept values plus the new one. For the
        // row with two bad bools that is the counter 12 and "added" 1.
        eng::ValueMap written;
        EXPECT_TRUE(UserDefault::parse(readText(file), written)) << c.what;
        eng::ValueMap expected = c.kept;
        expected["added"] = eng::Value(1);
        EXPECT_EQ(written, expected) << c.what;
        if (c.sound) {
            EXPECT_FALSE(std::filesystem::exists(copy)) << c.what;
        } else {
            // The copy is the original byte for byte, bad lines included, since the rewritten file
            // no longer has them.
            EXPECT_EQ(readText(copy), c.text) << c.what;
        }
    }
}

// The first flush copies the damaged text and writes a well-formed file in its place. If the
// second flush copied again, the file with n = 4 would replace the damaged text in the copy, and
// the unread line would be lost.
TEST_F(UserDefaultTest, DamagedFileIsCopiedOnceAndLaterFlushesLeaveTheCopy) {
    const std::string damaged = "arena-preferences 1\nb\taudio_enabled\tFalse\ni\tn\t3\n";
    writePreferenceFile(damaged);
    store()->setIntegerForKey("n", 4);
    ASSERT_TRUE(store()->flush());
    store()->setIntegerForKey("n", 5);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(readText(m_dir.file(std::string(UserDefault::kFileName) + UserDefault::kDamagedCopySuffix)),
              damaged);
    UserDefault::reset();
    EXPECT_EQ(store()->getIntegerForKey("n"), 5);
}

// The copy comes before the write. When it fails, flush() has to return false and leave the
// damaged file untouched, as nothing else holds the line that did not read. The new value stays in
// memory meanwhile.
TEST_F(UserDefaultTest, NoFlushOverADamagedFileWhoseCopyCannotBeMade) {
    const std::string damaged = "arena-preferences 1\nb\taudio_enabled\tFalse\ni\tn\t3\n";
    writePreferenceFile(damaged);
    // A directory in the copy's place: the copy cannot be written.
    const std::string copy =
        m_dir.file(std::string(UserDefault::kFileName) + UserDefault::kDamagedCopySuffix);
    // The inner folder keeps the directory from being empty; a plain remove would succeed on an
    // empty one and clear the way for the copy.
    std::filesystem::create_directories(copy + "/inner");
    store()->setIntegerForKey("n", 4);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(readText(m_dir.file(UserDefault::kFileName)), damaged);
    EXPECT_EQ(store()->getIntegerForKey("n"), 4);

    // With the obstacle gone the same store succeeds without a new set, so the failed flush must
    // not forget that the file still needs its copy.
    std::filesystem::remove_all(copy);
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(readText(copy), damaged);
}

// A file that cannot be read at all (no permission, an I/O error) holds
// nothing the store could keep; it is moved aside rather than written over.
TEST_F(UserDefaultTest, UnreadableFileIsMovedAsideBeforeTheFlush) {
    constexpr uid_t kNobody = 65534;
    const std::string file = m_dir.file(UserDefault::kFileName);
    const std::string copy = file + UserDefault::kDamagedCopySuffix;
    writePreferenceFile("arena-preferences 1\nb\taudio_enabled\tfalse\n");
    // Mode 0 bars even the owner from reading. Renaming the file needs write access to the folder,
    // not to the file, so moving it aside still works.
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Permissions do not stop root: the store then runs as nobody, in a child.
    const bool root = ::geteuid() == 0;
    // As nobody, the child has to create and rename files in this folder, which one owned by root
    // would not let it do.
    if (root) {
        ASSERT_EQ(::chown(m_dir.path().c_str(), kNobody, kNobody), 0);
    }
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child reports through its exit code: 10 when it could not change ids, 11 when the
    // unreadable file still gave a key, 12 when the flush failed, 0 when all went well. It leaves
    // with _exit(), which runs no destructors, so its copy of m_dir does not remove the folder
    // that the parent checks next.
    if (child == 0) {
        // The group goes first: after setuid() the process is no longer root and may not change
        // its group.
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
        UserDefault::resetForDirectory(m_dir.slashed());
        if (store()->hasKey("audio_enabled")) ::_exit(11);
        store()->setIntegerForKey("n", 1);
        ::_exit(store()->flush() ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this has to hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A moved file keeps its mode 0, so it needs read permission back before its text can be
    // compared. The call also fails if there is no copy.
    ASSERT_EQ(::chmod(copy.c_str(), 0600), 0);
    EXPECT_EQ(readText(copy), "arena-preferences 1\nb\taudio_enabled\tfalse\n");
    EXPECT_EQ(readText(file), "arena-preferences 1\ni\tn\t1\n");
}

TEST_F(UserDefaultTest, FileTooLargeToBeOursGivesTheDefaultsWithOneLineAndIsSetAsideAtTheFlush) {
    const std::string file = m_dir.file(UserDefault::kFileName);
    const std::string copy = file + UserDefault::kDamagedCopySuffix;
    // Good lines throughout: only the size says it is not ours, and it is never read.
    std::string text = "arena-preferences 1\n";
    while (text.size() <= UserDefault::kMaxFileBytes) text += "b\taudio_enabled\tfalse\n";
    writePreferenceFile(text);
    ::testing::internal::CaptureStderr();
    // The first access loads the file and prints the line, so the capture starts just before it.
    // The lines in the file say false; getting true shows that none of them was used.
    EXPECT_TRUE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "preferences: '" + file +
                  "' is larger than 1 MB, too large to be ours; the defaults are used, " +
                  "and the file is set aside as '" + copy + "'\n");
    store()->setIntegerForKey("n", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(store()->flush());
    // The flush is silent, because the line printed at the load already named the copy.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::filesystem::file_size(copy), text.size());
    EXPECT_EQ(readText(file), "arena-preferences 1\ni\tn\t1\n");
    // One that fits is read as before.
    const std::size_t header = std::string("arena-preferences 1\n").size();
    const std::size_t line = std::string("b\taudio_enabled\tfalse\n").size();
    // Cuts at a line end: the 20-byte header plus as many whole 22-byte lines as fit, the integer
    // division dropping the part line. With a limit of 100 that would be 20 + 80 / 22 * 22 = 86
    // bytes.
    writePreferenceFile(text.substr(0, header + (UserDefault::kMaxFileBytes - header) / line * line));
    EXPECT_FALSE(store()->getBoolForKey("audio_enabled", true));
}

TEST_F(UserDefaultTest, FileWithOnlyTheHeaderHoldsNoKeys) {
    writePreferenceFile("arena-preferences 1\n");
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 1);
    EXPECT_TRUE(store()->flush());
}

TEST_F(UserDefaultTest, StoreFollowsTheWritableDirectoryWithoutLeftovers) {
    store()->setBoolForKey("audio_enabled", false);
    ASSERT_TRUE(store()->flush());

    // Destroyed at the end of the test, by which time the writable path has been set back to
    // m_dir.
    testsupport::TempDirectory other;
    // There is no reset() here: the change of path alone must make the next store() call work on
    // the new folder.
    FileUtils::getInstance()->setWritablePath(other.slashed());
    EXPECT_FALSE(store()->hasKey("audio_enabled"));
    store()->setIntegerForKey("only_here", 5);
    ASSERT_TRUE(store()->flush());

    FileUtils::getInstance()->setWritablePath(m_dir.slashed());
    // The false comes from the first folder's file, and the key flushed to the other folder must
    // not show up beside it.
    EXPECT_FALSE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_FALSE(store()->hasKey("only_here"));
}

// Two flushes cover creating the file and replacing it. A temporary file or a needless copy left
// by either would raise the count above 1.
TEST_F(UserDefaultTest, FlushLeavesOnlyThePreferenceFile) {
    store()->setBoolForKey("a", true);
    ASSERT_TRUE(store()->flush());
    store()->setBoolForKey("a", false);
    ASSERT_TRUE(store()->flush());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), UserDefault::kFileName);
    }
    EXPECT_EQ(files, 1);
}

TEST_F(UserDefaultTest, FailedFlushKeepsTheValuesForTheNextTry) {
    // The folder does not exist yet, so the flush has nowhere to write.
    FileUtils::getInstance()->setWritablePath(m_dir.file("missing"));
    store()->setIntegerForKey("zk_interstitial_counter", 7);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 7);

    std::filesystem::create_directory(m_dir.file("missing"));
    EXPECT_TRUE(store()->flush());
    UserDefault::reset();
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 7);
}

// The getter decides the kind: the integer 0 reads as false, the text "12" as 12 and the double
// 3.0 as "3". The default true for "n" tells a converted 0 from a missing key.
TEST_F(UserDefaultTest, ValueOfAnotherKindIsConverted) {
    store()->setIntegerForKey("n", 0);
    store()->setStringForKey("s", "12");
    store()->setDoubleForKey("d", 3.0);
    EXPECT_FALSE(store()->getBoolForKey("n", true));
    EXPECT_EQ(store()->getIntegerForKey("s"), 12);
    EXPECT_EQ(store()->getFloatForKey("d"), 3.0f);
    EXPECT_EQ(store()->getStringForKey("d"), "3");
}

// The first flush puts the key in the file, so the deletion has to reach the file too. The stored
// false differs from the default true, so a key that survived would show.
TEST_F(UserDefaultTest, DeletedKeyReadsAsDefaultAfterAReload) {
    store()->setBoolForKey("gone", false);
    ASSERT_TRUE(store()->flush());
    store()->deleteValueForKey("gone");
    ASSERT_TRUE(store()->flush());
    UserDefault::reset();
    EXPECT_TRUE(store()->getBoolForKey("gone", true));
}

}  // namespace
