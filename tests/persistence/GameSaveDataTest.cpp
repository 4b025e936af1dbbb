/*
 * Tests the save model together with its file: loading, immediate and background saves, damaged
 * files, failed writes and processes that end or die while saving. A fake host receives the writes
 * and can delay, fail, record or announce them, which makes timing and order visible. Background
 * saves carry the state of their call and are written one after another; a test calls
 * waitForPendingSaves before it reads the result of one. Reading the file back through the hash
 * check shows what landed, apart from what the model holds in memory.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include "engine/core/AtomicFileWriter.h"
#include "engine/core/Device.h"
#include "engine/core/RefPtr.h"
#include "persistence/GameSaveData.h"
#include "persistence/SaveHelper.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using namespace std::chrono_literals;
using test_support::ServicesEnvironment;

// Gives each test its own environment and ways to look at the save file from outside the model, or
// to put one in place before a load.
class GameSaveDataTest : public ::testing::Test {
protected:
    std::string savePath() const { return env.writable() + "saveData"; }
    // Goes through the hash check, so a file that was altered does not come back as if it were
    // intact.
    Json::Value storedFile() const {
        return SaveHelper::getHashedJsonValueFromFile("saveData", FileLocation::Writable);
    }
    /// The stored file of one write the fake host received.
    static Json::Value contentOfWrite(const std::string& envelopeText) {
        // Two parses are needed: the envelope's "data" member is a string that itself contains
        // JSON text.
        Json::Value envelope;
        Json::Reader().parse(envelopeText, envelope, false);
        Json::Value content;
        Json::Reader().parse(envelope["data"].asString(), content, false);
        return content;
    }
    // Puts down a file with a valid hash, as a finished save would. It passes through the host and
    // so counts as one of its writes. Music is turned off, against the default, so a test can tell
    // a file that was read from one that was replaced by defaults.
    static void writeStored(const Json::Value& progress) {
        Json::Value file;
        file["progressData"] = progress;
        file["saveData"]["musicStatus"] = false;
        SaveHelper::saveHashedJsonValueToFile(file, "saveData", FileLocation::Writable);
    }

    ServicesEnvironment env;
};

TEST_F(GameSaveDataTest, FirstStartUsesDefaultsAndWritesNothingUntilTheFirstSave) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    EXPECT_EQ(data->getActiveSkin(true), "skin001");

    // true asks for an immediate save: the file can be read on the next line without waiting.
    data->save(true);
    Json::Value expected;
    // The whole file is compared, so a key added to the defaults or dropped from them shows up
    // here.
    expected["progressData"]["version"] = "1.0";
    expected["progressData"]["diamondsCounter"] = 0;
    expected["progressData"]["skinName"] = "skin001";
    expected["progressData"]["skinNameCell"] = "skin001_cell";
    expected["progressData"]["backgroundSkinName"] = "bg001";
    expected["progressData"]["backgroundSkinNameCell"] = "bg001";
    expected["progressData"]["skinColorRandom"] = true;
    expected["progressData"]["skinColorRandomCell"] = true;
    expected["saveData"]["remoteSyncStatus"] = true;
    expected["saveData"]["musicStatus"] = true;
    expected["saveData"]["sfxStatus"] = true;
    expected["saveData"]["language"] = eng::Device::getLanguageCode();
    EXPECT_EQ(storedFile(), expected);
}

TEST_F(GameSaveDataTest, OldVersionFileGainsTheCellsKeysOnLoad) {
    // Has a version but no cells keys, the state in which loading adds them.
    Json::Value progress;
    progress["version"] = "1.0";
    progress["skinName"] = "skin003";
    progress["diamondsCounter"] = 40;
    writeStored(progress);

    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    EXPECT_EQ(data->getActiveSkin(false), "skin001_cell");
    EXPECT_EQ(data->getActiveBackgroundSkin(false), "bg001");
    EXPECT_TRUE(data->getActiveSkinRandomColor(false));
    EXPECT_EQ(data->getActiveSkin(true), "skin003");
    EXPECT_EQ(data->getDiamonds(), 40);
    EXPECT_FALSE(data->getMusicStatus());
    // The one write is the test's own from writeStored.
    EXPECT_EQ(env.host().writes().size(), 1u) << "loading must not write";
}

TEST_F(GameSaveDataTest, UnversionedFileGetsTheCellsKeysOnlyAfterTheNextSave) {
    Json::Value progress;
    progress["diamondsCounter"] = 3;
    writeStored(progress);

    eng::RefPtr<GameSaveData> first = GameSaveData::createFromFile();
    EXPECT_EQ(first->getVersion(), "1.0");
    // Without a version in the file, loading only sets it, so the cells skin is still empty. The
    // save below stores that version, and the second load then adds the keys.
    EXPECT_EQ(first->getActiveSkin(false), "");
    first->save(true);

    eng::RefPtr<GameSaveData> second = GameSaveData::createFromFile();
    EXPECT_EQ(second->getActiveSkin(false), "skin001_cell");
    EXPECT_EQ(second->getDiamonds(), 3);
}

TEST_F(GameSaveDataTest, AlteredFileGivesDefaults) {
    Json::Value progress;
    progress["version"] = "1.0";
    progress["diamondsCounter"] = 999;
    writeStored(progress);
    std::string text = ServicesEnvironment::readText(savePath());
    // The replacement has the same length and leaves the JSON well formed, so only the hash can
    // reveal the change.
    text.replace(text.find("999"), 3, "998");
    ServicesEnvironment::writeText(savePath(), text);

    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    EXPECT_EQ(data->getDiamonds(), 0);
    EXPECT_EQ(data->getActiveSkin(true), "skin001");
    // The file said false. Getting true shows that its settings were dropped along with its
    // progress.
    EXPECT_TRUE(data->getMusicStatus());
}

TEST_F(GameSaveDataTest, FileNestedPastTheJsonLibraryLimitGivesDefaultsAndTheNextSaveMendsIt) {
    // 2 KB of damage: deeper than the JSON library reads without throwing.
    ServicesEnvironment::writeText(savePath(), std::string(2048, '['));
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    EXPECT_EQ(data->getDiamonds(), 0);
    EXPECT_EQ(data->getActiveSkin(true), "skin001");
    // The model built from defaults must also be able to save over the damaged file, so that the
    // next start reads normally again.
    data->setDiamonds(7);
    data->save(true);

    eng::RefPtr<GameSaveData> next = GameSaveData::createFromFile();
    EXPECT_EQ(next->getDiamonds(), 7);
}

// 50 diamonds and an unlocked skin became 0 diamonds and nothing: a save file
// that did not read gave the defaults, and the next save wrote them over it.
TEST_F(GameSaveDataTest, SaveFileThatDoesNotReadGivesBackTheLastGoodSaveAndIsKept) {
    const std::string skin = "com.arena.game.skin005";
    {
        eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
        // setDiamonds changes memory only; the two calls after it each save. Both saves contain
        // the 50 diamonds and the product, so either of them satisfies the checks below.
        data->setDiamonds(50);
        data->addOwnedProduct(skin);
        data->setActiveSkin("skin005", true);
        data->waitForPendingSaves();
    }
    std::string damaged = ServicesEnvironment::readText(savePath());
    // Flips a single bit in the middle byte. The length stays the same and the comparison with the
    // kept copy further down can be exact.
    damaged[damaged.size() / 2] ^= 0x20;
    ServicesEnvironment::writeText(savePath(), damaged);

    testing::internal::CaptureStderr();
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(data->getDiamonds(), 50);
    EXPECT_TRUE(data->isOwnedProduct(skin));
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;

    data->setDiamonds(51);
    data->save(true);
    // The unreadable file is kept byte for byte under its own name, so the new save does not
    // destroy what might still be recovered from it.
    EXPECT_EQ(ServicesEnvironment::readText(savePath() + ".bad-1"), damaged);
    eng::RefPtr<GameSaveData> restarted = GameSaveData::createFromFile();
    EXPECT_EQ(restarted->getDiamonds(), 51);
    EXPECT_TRUE(restarted->isOwnedProduct(skin));
}

TEST_F(GameSaveDataTest, ResetDoesNotComeBackFromTheBackup) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    data->setDiamonds(50);
    // Saved twice so that an earlier file exists for the backup. A reset that removed only the
    // main file would let the next load bring back the 50 diamonds.
    data->save(true);
    data->save(true);
    data->resetData();
    EXPECT_FALSE(std::filesystem::exists(savePath() + ".bak"));
    EXPECT_EQ(eng::RefPtr<GameSaveData>(GameSaveData::createFromFile())->getDiamonds(), 0);
}

// Progress used to be lost without a word when the file could not be written.
TEST_F(GameSaveDataTest, FailedSavesWarnOncePerStreakAndLaterSavesWriteTheWholeModel) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    // Each step names whether the write fails, whether it runs in the background, and whether a
    // warning is due. A warning is due only on a failure that follows a success or comes first,
    // whichever thread wrote.
    const struct {
        bool fail;
        bool background;
        bool warns;
    } steps[] = {
        {true, false, true},                        // the first failure ever
        {true, false, false},                       // the streak goes on
        {true, true, false},                        // also from the writer thread
        {false, false, false},                      // a success ends it
        {false, true, false},  {true, true, true},  // a new streak
        {true, false, false},  {false, false, false},
    };
    int diamonds = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const auto& step = steps[i];
        env.host().setFailWrites(step.fail);
        // A new number for each step tells the saves apart. The fourth step, the first success,
        // must store 4, although 1 to 3 never reached the file.
        data->setDiamonds(++diamonds);
        // Capturing starts before the save and ends after the wait, so a warning printed by the
        // writer thread falls inside it.
        testing::internal::CaptureStderr();
        data->save(!step.background);
        data->waitForPendingSaves();
        const std::string said = testing::internal::GetCapturedStderr();
        if (step.warns) {
            // The first newline is the last character, which rules out a second line of warning.
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "step " << i << ": " << said;
            EXPECT_NE(said.find(savePath()), std::string::npos) << "step " << i << ": " << said;
        } else {
            EXPECT_EQ(said, "") << "step " << i;
        }
        if (!step.fail) {
            EXPECT_EQ(storedFile()["progressData"]["diamondsCounter"].asInt(), diamonds) << "step " << i;
        }
    }
}

TEST_F(GameSaveDataTest, DirectoryInTheSaveFilesPlaceIsNamedInTheWarningAndLaterSavesLand) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    // The inner folder keeps the directory from being empty, so it cannot simply be replaced by a
    // file.
    std::filesystem::create_directories(savePath() + "/inner");
    data->setDiamonds(16);
    testing::internal::CaptureStderr();
    data->save(true);
    const std::string said = testing::internal::GetCapturedStderr();
    // The warning has to carry the path and the system's reason, so the text of EISDIR is expected
    // right after it.
    EXPECT_NE(said.find(savePath() + "' (" + std::strerror(EISDIR) + ")"), std::string::npos) << said;

    std::filesystem::remove_all(savePath());
    // This setter saves in the background and writes the whole model. The 16 diamonds of the
    // failed save therefore reach the file with it.
    data->setActiveSkin("skin002", true);
    data->waitForPendingSaves();
    EXPECT_EQ(storedFile()["progressData"]["diamondsCounter"].asInt(), 16);
    EXPECT_EQ(storedFile()["progressData"]["skinName"], "skin002");
}

TEST_F(GameSaveDataTest, BackgroundSavesLandInCallOrderWithTheStateOfTheirCall) {
    // The delay keeps the first write busy while the second save is requested, so the two would
    // overlap if they were not queued.
    env.host().setWriteDelay(40ms);
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    data->setDiamonds(1);
    data->save(false);
    data->setDiamonds(2);
    data->save(false);
    // Changed after the last save and never stored. Had the writer read the live model instead of
    // a snapshot, the file would show 3 and not 2.
    data->setDiamonds(3);
    data->waitForPendingSaves();

    const auto writes = env.host().writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(contentOfWrite(writes[0])["progressData"]["diamondsCounter"].asInt(), 1);
    EXPECT_EQ(contentOfWrite(writes[1])["progressData"]["diamondsCounter"].asInt(), 2);
    EXPECT_EQ(env.host().maxWritesAtOnce(), 1);
    EXPECT_EQ(storedFile()["progressData"]["diamondsCounter"].asInt(), 2);
}

TEST_F(GameSaveDataTest, BackgroundSaveReturnsAtOnceAndCanBeWaitedFor) {
    // Long enough that the check right after the setter runs while the write is still asleep.
    env.host().setWriteDelay(100ms);
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    data->setActiveSkin("skin002", true);
    // Waiting is the behaviour under test: right after the call the writer
    // is still sleeping in the host's write.
    EXPECT_TRUE(env.host().writes().empty());
    data->waitForPendingSaves();
    ASSERT_EQ(env.host().writes().size(), 1u);
    EXPECT_EQ(storedFile()["progressData"]["skinName"], "skin002");
}

TEST_F(GameSaveDataTest, ImmediateSaveWaitsForTheBackgroundWriteBeforeIt) {
    env.host().setWriteDelay(30ms);
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    // Starts a background save while the diamonds are still 0. If the immediate save did not wait
    // for it, this older state could land last and wipe out the 7.
    data->setActiveBackgroundSkin("bg003", false);
    data->setDiamonds(7);
    data->save(true);
    const auto writes = env.host().writes();
    // No waitForPendingSaves here: save(true) itself has to return with both writes done, the
    // older one first.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(contentOfWrite(writes[0])["progressData"]["diamondsCounter"].asInt(), 0);
    EXPECT_EQ(storedFile()["progressData"]["diamondsCounter"].asInt(), 7);
    EXPECT_EQ(storedFile()["progressData"]["backgroundSkinNameCell"], "bg003");
}

TEST_F(GameSaveDataTest, SettersThatSave) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    // This call and the three after it each save once, which makes the four writes counted below.
    // The elapsed 0.5 passed to update is added to totalTime.
    data->setActiveSkinColor({1, 2, 3}, false);
    data->setActiveSkinRandomColor(true, true);
    data->setGameSyncTimestamp("t1");
    data->update(0.5f);
    data->waitForPendingSaves();
    EXPECT_EQ(env.host().writes().size(), 4u);
    const Json::Value stored = storedFile();
    EXPECT_EQ(stored["progressData"]["skinColorCell"]["b"].asInt(), 3);
    EXPECT_EQ(stored["saveData"]["game_sync_timestamp"], "t1");
    EXPECT_DOUBLE_EQ(stored["progressData"]["totalTime"].asDouble(), 0.5);
}

TEST_F(GameSaveDataTest, AddingAnOwnedProductTwiceKeepsOneCopyAndSavesBothTimes) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    data->addOwnedProduct("app.skin005");
    data->addOwnedProduct("app.skin005");
    // Read without waiting, so adding a product must have finished its write when it returns. The
    // second call leaves the list at one entry but still saves.
    EXPECT_EQ(env.host().writes().size(), 2u);
    EXPECT_EQ(storedFile()["progressData"]["ownedProducts"].size(), 1u);
}

TEST_F(GameSaveDataTest, ResetDeletesTheFileAndRestoresDefaultsWithoutSaving) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    data->setDiamonds(50);
    data->save(true);
    ASSERT_TRUE(std::filesystem::exists(savePath()));
    data->resetData();
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    EXPECT_EQ(data->getDiamonds(), 0);
    EXPECT_EQ(data->getActiveSkin(false), "skin001_cell");
    // The single write is the explicit save before the reset. The defaults live in memory until
    // something saves again.
    EXPECT_EQ(env.host().writes().size(), 1u);
}

TEST_F(GameSaveDataTest, ReplacingProgressUpdatesAndSaves) {
    eng::RefPtr<GameSaveData> data = GameSaveData::createFromFile();
    Json::Value progress;
    progress["version"] = "1.0";
    progress["diamondsCounter"] = 9;
    // The new progress has a version but no cells keys, so it must go through the same update as a
    // loaded file and be on disk when the call returns.
    data->replaceLocalDataWithData(progress);
    EXPECT_EQ(data->getActiveSkin(false), "skin001_cell");
    EXPECT_EQ(storedFile()["progressData"]["diamondsCounter"].asInt(), 9);
}

// The process ending right after a background save must not cut the write off.
TEST_F(GameSaveDataTest, ExitWaitsForTheLastBackgroundSave) {
    // Makes sure the write is still under way when the child asks to exit.
    env.host().setWriteDelay(150ms);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        GameSaveData::getInstance()->setActiveSkin("skin007", true);
        // std::exit runs exit handlers and the destructors of static objects, and the save has to
        // be waited for there. _exit would skip them.
        std::exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The child has its own copy of the fake host's memory, so its writes are not in the parent's
    // record. Only the file is shared between them.
    EXPECT_EQ(storedFile()["progressData"]["skinName"], "skin007");
}

// A process killed while it saves must leave a file that loads: the host's
// safe write replaces the file whole or not at all. The child tells the parent
// through a pipe when a write begins, so the kill lands inside writes.
TEST_F(GameSaveDataTest, ProcessKilledDuringSavesLeavesALoadableFile) {
    // Time between the start of a write and the kill. Several lengths, two of them zero, hit the
    // write at different stages.
    const std::chrono::microseconds delays[] = {0us, 0us, 100us, 300us, 1000us, 3000us};
    // The child saves about a megabyte at a time without end, and recorded texts would pile up in
    // its memory.
    env.host().setRecordWrites(false);
    int lastSeen = 0;
    int killedMidWrite = 0;
    for (const auto delay : delays) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(pipeEnds[0]);
            const int signal = pipeEnds[1];
            // One byte per write, sent before it begins, lets the parent count writes. The
            // descriptor is captured by value, as the lambda is called later from within the
            // saves.
            env.host().setBeforeWrite([signal] { [[maybe_unused]] auto n = ::write(signal, "w", 1); });
            GameSaveData* data = GameSaveData::createFromFile();
            // About a megabyte per write, so that writing takes a while.
            data->setCustomJsonData("padding", std::string(1 << 20, 'p'));
            // Counts on from the loaded number, so the diamonds keep rising from one round to the
            // next. The loop has no exit; the child ends only by the kill.
            for (int i = data->getDiamonds() + 1;; ++i) {
                data->setDiamonds(i);
                // Odd numbers are saved in the background and even ones at once, so the kills meet
                // both ways of saving.
                data->save(i % 2 == 0);
            }
        }
        ::close(pipeEnds[1]);
        // The second write begins only after the first one landed, so a file
        // exists before any kill.
        char byte = 0;
        // The parent has closed its own writing end. Should the child die early, read returns 0
        // and the test fails instead of hanging.
        ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1);
        ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1);
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (const auto& entry : std::filesystem::directory_iterator(env.writable())) {
            // A temporary name still present means a write was cut off before its file took the
            // final name.
            if (eng::AtomicFileWriter::isTemporaryName(entry.path().filename().string())) ++killedMidWrite;
        }
        eng::RefPtr<GameSaveData> loaded = GameSaveData::createFromFile();
        // Checks the file itself, because the loaded model could hold defaults and still look
        // valid.
        ASSERT_FALSE(storedFile().isNull()) << "after a kill " << delay.count() << " us into a write";
        // A kill may cost the write in progress but not earlier ones, so the number must not fall.
        // In the first round the file of the first write, with 1 diamond, has already landed.
        EXPECT_GE(loaded->getDiamonds(), std::max(lastSeen, 1));
        lastSeen = loaded->getDiamonds();
    }
    // Left-over temporary files show that kills did land inside writes.
    EXPECT_GT(killedMidWrite, 0);
}

}  // namespace
