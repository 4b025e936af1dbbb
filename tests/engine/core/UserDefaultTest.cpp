#include <gtest/gtest.h>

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
    void TearDown() override {
        FileUtils::getInstance()->reset();
        UserDefault::reset();
    }

    static void useDirectory(const testsupport::TempDirectory& dir) {
        UserDefault::resetForDirectory(dir.slashed());
    }
    void writePreferenceFile(const std::string& text) const {
        std::ofstream(m_dir.file(UserDefault::kFileName), std::ios::binary) << text;
        UserDefault::reset();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }

    testsupport::TempDirectory m_dir;
};

TEST_F(UserDefaultTest, MissingFileGivesTheDefaults) {
    EXPECT_TRUE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_FALSE(store()->getBoolForKey("auto_orientation_enabled", false));
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 1);
    EXPECT_EQ(store()->getDoubleForKey("zk_interstitialFrequency", 3.0), 3.0);
    EXPECT_EQ(store()->getFloatForKey("zk_appButtonsPositionX", -1.0f), -1.0f);
    EXPECT_EQ(store()->getStringForKey("name", "none"), "none");
    EXPECT_FALSE(store()->hasKey("audio_enabled"));
}

TEST_F(UserDefaultTest, FlushedValuesSurviveAReload) {
    store()->setBoolForKey("audio_enabled", false);
    store()->setIntegerForKey("zk_interstitial_counter", -42);
    store()->setFloatForKey("zk_appButtonsPositionX", 0.1f);
    store()->setDoubleForKey("zk_interstitialFrequency", 1.0 / 3.0);
    store()->setStringForKey("text", "tab\there\nnew line \\ back\rslash");
    store()->setStringForKey("key\twith\ntab", "ok");
    store()->setStringForKey("empty", "");
    ASSERT_TRUE(store()->flush());

    UserDefault::reset();
    EXPECT_FALSE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 0), -42);
    EXPECT_EQ(store()->getFloatForKey("zk_appButtonsPositionX", 0.0f), 0.1f);
    EXPECT_EQ(store()->getDoubleForKey("zk_interstitialFrequency", 0.0), 1.0 / 3.0);
    EXPECT_EQ(store()->getStringForKey("text"), "tab\there\nnew line \\ back\rslash");
    EXPECT_EQ(store()->getStringForKey("key\twith\ntab"), "ok");
    EXPECT_TRUE(store()->hasKey("empty"));
    EXPECT_EQ(store()->getStringForKey("empty", "default"), "");
}

TEST_F(UserDefaultTest, UnflushedValuesAreReadBackButNotStored) {
    store()->setBoolForKey("joypad_enabled", false);
    EXPECT_FALSE(store()->getBoolForKey("joypad_enabled", true));
    EXPECT_FALSE(std::filesystem::exists(m_dir.file(UserDefault::kFileName)));
    UserDefault::reset();
    EXPECT_TRUE(store()->getBoolForKey("joypad_enabled", true));
}

class UserDefaultCorruptFileTest : public UserDefaultTest,
                                   public ::testing::WithParamInterface<std::string> {};

TEST_P(UserDefaultCorruptFileTest, DamagedFileGivesTheDefaults) {
    writePreferenceFile(GetParam());
    EXPECT_TRUE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 1);
    EXPECT_FALSE(store()->hasKey("audio_enabled"));

    // The next flush replaces the damaged file with a sound one.
    store()->setIntegerForKey("zk_interstitial_counter", 2);
    ASSERT_TRUE(store()->flush());
    UserDefault::reset();
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UserDefaultCorruptFileTest,
    ::testing::Values(std::string("<?xml version=\"1.0\"?><map/>"),
                      std::string("arena-preferences 2\nb\taudio_enabled\tfalse\n"),
                      std::string("arena-preferences 1"),  // header without its line feed
                      std::string("arena-preferences 1\nb\taudio_enabled\tfalse"),  // cut short
                      std::string("arena-preferences 1\nb\taudio_enabled\tno\n"),
                      std::string("arena-preferences 1\ni\tzk_interstitial_counter\t12x\n"),
                      std::string("arena-preferences 1\ni\tzk_interstitial_counter\t99999999999\n"),
                      std::string("arena-preferences 1\nq\taudio_enabled\tfalse\n"),
                      std::string("arena-preferences 1\nb\t\tfalse\n"),
                      std::string("arena-preferences 1\ns\tk\tbad escape \\x\n"),
                      std::string("arena-preferences 1\nb\taudio_enabled\tfalse\ngarbage\n"),
                      std::string("\0\xff\xfe\x01", 4)));

TEST_F(UserDefaultTest, FileWithOnlyTheHeaderHoldsNoKeys) {
    writePreferenceFile("arena-preferences 1\n");
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 1);
    EXPECT_TRUE(store()->flush());
}

TEST_F(UserDefaultTest, StoreFollowsTheWritableDirectoryWithoutLeftovers) {
    store()->setBoolForKey("audio_enabled", false);
    ASSERT_TRUE(store()->flush());

    testsupport::TempDirectory other;
    FileUtils::getInstance()->setWritablePath(other.slashed());
    EXPECT_FALSE(store()->hasKey("audio_enabled"));
    store()->setIntegerForKey("only_here", 5);
    ASSERT_TRUE(store()->flush());

    FileUtils::getInstance()->setWritablePath(m_dir.slashed());
    EXPECT_FALSE(store()->getBoolForKey("audio_enabled", true));
    EXPECT_FALSE(store()->hasKey("only_here"));
}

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
    FileUtils::getInstance()->setWritablePath(m_dir.file("missing"));
    store()->setIntegerForKey("zk_interstitial_counter", 7);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 7);

    std::filesystem::create_directory(m_dir.file("missing"));
    EXPECT_TRUE(store()->flush());
    UserDefault::reset();
    EXPECT_EQ(store()->getIntegerForKey("zk_interstitial_counter", 1), 7);
}

TEST_F(UserDefaultTest, ValueOfAnotherKindIsConverted) {
    store()->setIntegerForKey("n", 0);
    store()->setStringForKey("s", "12");
    store()->setDoubleForKey("d", 3.0);
    EXPECT_FALSE(store()->getBoolForKey("n", true));
    EXPECT_EQ(store()->getIntegerForKey("s"), 12);
    EXPECT_EQ(store()->getFloatForKey("d"), 3.0f);
    EXPECT_EQ(store()->getStringForKey("d"), "3");
}

TEST_F(UserDefaultTest, DeletedKeyReadsAsDefaultAfterAReload) {
    store()->setBoolForKey("gone", false);
    ASSERT_TRUE(store()->flush());
    store()->deleteValueForKey("gone");
    ASSERT_TRUE(store()->flush());
    UserDefault::reset();
    EXPECT_TRUE(store()->getBoolForKey("gone", true));
}

}  // namespace
