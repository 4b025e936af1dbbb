/*
 * Follows window input on its way into a replay file: InputTranscriber turns each event into a
 * ScriptCommand, a callback hands it to ReplayRecorder with the current frame, and the recorder
 * writes script lines below the header. Starting a recorder writes the header and copies the saved
 * files; finish adds the frame count and the state dump. The other tests cover the ways this can
 * stop short: a recorder destroyed without finish, one that cannot start, a session that grows too
 * long, and a window that must not feed input during a replay.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/input/InputTranscriber.h"
#include "platform/desktop/replay/ReplayFolder.h"
#include "platform/desktop/replay/ReplayHeader.h"
#include "platform/desktop/replay/ReplayRecorder.h"
#include "platform/desktop/runner/Script.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::InputTranscriber;
using desktop::ReplayFolder;
using desktop::ReplayRecorder;
using desktop::ScriptCommand;
using platformtest::readFile;
using platformtest::TempDirectory;
using Steady = std::chrono::steady_clock;

// The text that header() below must produce, so the two have to be changed together.
const std::string kHeader = "# seed 7\n# size 540x960\n# mode snakes\n# version 0.11.0\n# clock 1767225600\n";

desktop::ReplayHeader header() {
    desktop::ReplayHeader h;
    h.seed = 7;
    h.width = 540;
    h.height = 960;
    h.mode = "snakes";
    h.version = "0.11.0";
    h.clock = 1767225600.0;
    return h;
}

/// The one recording in the replays folder of `dataDir`.
std::filesystem::path onlyRecording(const TempDirectory& dataDir) {
    const ReplayFolder folder(dataDir.path() / ReplayFolder::kName);
    const std::vector<std::string> sessions = folder.sessions();
    // Not an ASSERT, which cannot be used in a function that returns a value; hence the check for
    // an empty list on the next line.
    EXPECT_EQ(sessions.size(), 1u);
    return sessions.empty() ? std::filesystem::path() : folder.recording(sessions.front());
}

// Gives each test its own data directory and a clock that stands still until the test moves it.
class ReplayRecorderTest : public ::testing::Test {
protected:
    std::unique_ptr<ReplayRecorder> start() {
        // The recorder gets a function that reads m_now, not a copy of it, so later changes to the
        // member are seen by a recorder that is already running.
        return ReplayRecorder::start(m_data.path(), header(), 1767225600, [this] { return m_now; });
    }

    // Outlives the recorders, which are locals of the test bodies, so the directory is still there
    // when they close their files.
    TempDirectory m_data;
    Steady::time_point m_now{};
};

TEST_F(ReplayRecorderTest, TheWindowsInputBecomesTheScriptOfTheSession) {
    // Written before start(), because that is when the copies are taken.
    m_data.write("saveData", "the save");
    m_data.write("saveData.bak", "its backup");
    m_data.write("preferences", "the preferences");
    m_data.write("saveData.bad-1", "not read at start");

    std::unique_ptr<ReplayRecorder> recorder = start();
    ASSERT_NE(recorder, nullptr);
    // Captured by reference below: each assignment to it moves the session on, and the commands
    // that follow are recorded under the new number.
    std::uint64_t frame = 0;
    std::vector<ScriptCommand> delivered;
    bool quit = false;
    // The final false means that no replay is running, so events are delivered; the last
    // transcriber test passes true. The size callback supplies what positions are divided by.
    InputTranscriber input(
        [&](const ScriptCommand& command) {
            delivered.push_back(command);
            recorder->record(frame, command);
        },
        [&] { quit = true; },
        [] {
            return eng::Size2{540.0f, 960.0f};
        },
        nullptr, false);

    // Recorded as shares of the frame: 270 / 540 is 0.5 and 240 / 960 is 0.25.
    input.touch(eng::TouchPhase::Began, 0, {270.0f, 240.0f});
    frame = 3;
    // Dragged out of the window: held at the frame's edge.
    input.touch(eng::TouchPhase::Moved, 0, {-20.0f, 1000.0f});
    frame = 5;
    input.touch(eng::TouchPhase::Ended, 0, {135.0f, 960.0f});
    frame = 7;
    // The two escaped bytes are one UTF-8 letter and must come through unchanged. The line break
    // is dropped, as a command takes up one line of the script.
    input.typeText("Zo\xC3\xAB B\n");
    input.deleteBackward();
    input.returnKey();
    input.typeText("\r\n");  // nothing left to type
    frame = 9;
    input.backKey();
    // Records the resize, but the size callback still answers 540x960, so the pointer positions
    // below are still divided by those numbers.
    input.frameResized(960, 540);
    input.enterBackground();
    frame = 10;
    input.enterForeground();
    // The desktop's controls; the window's own keys (here without a window) are no input of the game's.
    input.pointer(eng::TouchPhase::Began, {270.0f, 480.0f});
    input.pointer(eng::TouchPhase::Moved, {600.0f, -5.0f});
    // A cancelled press is written as a plain "pointer up".
    input.pointer(eng::TouchPhase::Cancelled, {0.0f, 0.0f});
    // The negative zero must be written as 0, not as -0.
    input.stick({-0.0f, 1.0f});
    input.actionButton(true);
    input.gameKey(eng::KeyCode::Tab);
    input.gameKey(eng::KeyCode::R);
    input.togglePause();
    input.focusChanged(false);
    input.toggleFullScreen();
    input.saveScreenshot();
    // What a script gave the same session.
    auto scripted = [&](const std::string& line) {
        const desktop::ScriptParse parsed = desktop::parseScript(line);
        ASSERT_TRUE(parsed.commands) << parsed.error;
        // Goes straight to the recorder and so does not count among the delivered commands. The 0
        // at the start of each scripted line is ignored in favour of the current frame, 10.
        recorder->record(frame, parsed.commands->front());
    };
    // The JSON comes out without the space after the colon, so it is rewritten and not copied as
    // typed.
    scripted("0 host nicknameCallback {\"nick\": \"A B\"}");
    // A screenshot leaves no line in the recording, while the state command after it stays but
    // with /dev/null as its target, so replaying it does not write to the path named here.
    scripted("0 shot here.png");
    scripted("0 state here.json");
    input.quit();
    EXPECT_TRUE(quit);
    // Ten commands up to the return to the foreground and nine from the desktop controls. The text
    // made only of line breaks, full screen, the screenshot and quitting deliver none.
    EXPECT_EQ(delivered.size(), 19u);

    // The 12 becomes the closing "# frames 12" line, and the text becomes the session's state
    // dump.
    ASSERT_TRUE(recorder->finish(12, "{\"frame\":12}\n"));
    const std::filesystem::path recording = onlyRecording(m_data);
    EXPECT_EQ(recording, recorder->path());
    EXPECT_EQ(readFile(recording.string()), kHeader +
                                                "0 down 0 0.5 0.25\n"
                                                "3 move 0 0 1\n"
                                                "5 up 0 0.25 1\n"
                                                "7 text Zo\xC3\xAB B\n"
                                                "7 key delete\n"
                                                "7 key return\n"
                                                "9 key back\n"
                                                "9 resize 960 540\n"
                                                "9 background\n"
                                                "10 foreground\n"
                                                "10 pointer down 0.5 0.5\n"
                                                "10 pointer move 1 0\n"
                                                "10 pointer up 0 0\n"
                                                "10 stick 0 1\n"
                                                "10 action down\n"
                                                "10 key tab\n"
                                                "10 key r\n"
                                                "10 pause\n"
                                                "10 focus out\n"
                                                "10 host nicknameCallback {\"nick\":\"A B\"}\n"
                                                "10 state /dev/null\n"
                                                "# frames 12\n");
    // Strips ".replay"; the session's stem has no dot of its own, so what remains is the name its
    // other entries share.
    const std::string stem = recording.stem().string();
    EXPECT_EQ(readFile((recording.parent_path() / (stem + ".state.json")).string()), "{\"frame\":12}\n");
    const std::filesystem::path kept = recording.parent_path() / (stem + ".start");
    EXPECT_EQ(readFile((kept / "saveData").string()), "the save");
    EXPECT_EQ(readFile((kept / "saveData.bak").string()), "its backup");
    EXPECT_EQ(readFile((kept / "preferences").string()), "the preferences");
    EXPECT_FALSE(std::filesystem::exists(kept / "saveData.bad-1"));
}

TEST_F(ReplayRecorderTest, LinesAreWrittenOutAboutOnceASecond) {
    std::unique_ptr<ReplayRecorder> recorder = start();
    ASSERT_NE(recorder, nullptr);
    // Kept as a string because the file is read again after the recorder is gone.
    const std::string path = recorder->path().string();
    // The header is there from the start.
    EXPECT_EQ(readFile(path), kHeader);

    ScriptCommand back;
    // Setting the verb alone is enough for "key back", as the expected lines show.
    back.verb = ScriptCommand::Verb::Key;
    recorder->record(4, back);
    // One millisecond short of a second, so the line must still be held back; the next step
    // reaches exactly 1000 ms, which counts as due.
    m_now += std::chrono::milliseconds(999);
    recorder->flushIfDue();
    EXPECT_EQ(readFile(path), kHeader);
    m_now += std::chrono::milliseconds(1);
    recorder->flushIfDue();
    EXPECT_EQ(readFile(path), kHeader + "4 key back\n");

    // A session that never finishes (it crashed) keeps its lines but no last frame.
    recorder->record(5, back);
    // Destroying the recorder writes out the line still waiting, although no second has passed,
    // but adds no "# frames" line. Such a recording can be told from a finished one by that.
    recorder.reset();
    EXPECT_EQ(readFile(path), kHeader + "4 key back\n5 key back\n");
}

TEST_F(ReplayRecorderTest, ASessionThatCannotBeRecordedSaysSoOnceAndLeavesNothing) {
    struct Case {
        const char* label;
        std::function<void(const TempDirectory&)> prepare;
        std::string mentions;
    };
    // A plain file stands where the folder should be made, and a directory stands where a file
    // should be copied from. Both make start() fail.
    const Case cases[] = {
        {"no folder for replays", [](const TempDirectory& d) { d.write("replays", "a file"); }, "replays"},
        {"a save that cannot be copied",
         [](const TempDirectory& d) { std::filesystem::create_directories(d.path() / "saveData"); },
         "saveData"},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so that what blocks one does not block the next.
        TempDirectory data;
        c.prepare(data);
        testing::internal::CaptureStderr();
        std::unique_ptr<ReplayRecorder> recorder =
            ReplayRecorder::start(data.path(), header(), 1767225600, [this] { return m_now; });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(recorder, nullptr) << c.label;
        // The first line break must be the last character, which means one message of one line. An
        // empty capture would pass here too, since npos equals 0 - 1, but the next check catches
        // it.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.label << ": " << err;
        EXPECT_NE(err.find("not recorded"), std::string::npos) << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        EXPECT_TRUE(ReplayFolder(data.path() / ReplayFolder::kName).sessions().empty()) << c.label;
    }
}

TEST_F(ReplayRecorderTest, DuringAReplayTheWindowOnlyEndsIt) {
    std::vector<ScriptCommand> delivered;
    int quits = 0;
    // With true as the last argument, input goes nowhere and only the ways out are left.
    InputTranscriber input([&](const ScriptCommand& command) { delivered.push_back(command); },
                           [&] { ++quits; },
                           [] {
                               return eng::Size2{540.0f, 960.0f};
                           },
                           nullptr, true);
    input.touch(eng::TouchPhase::Began, 0, {10.0f, 10.0f});
    input.typeText("x");
    input.deleteBackward();
    input.returnKey();
    input.frameResized(100, 100);
    input.enterBackground();
    input.enterForeground();
    input.pointer(eng::TouchPhase::Began, {10.0f, 10.0f});
    input.stick({1.0f, 0.0f});
    input.actionButton(true);
    input.gameKey(eng::KeyCode::Tab);
    input.gameKey(eng::KeyCode::R);
    input.togglePause();
    input.focusChanged(false);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(quits, 0);
    // In a live session this key is delivered as a command; here it asks to quit, just as closing
    // does, which makes two requests in all.
    input.backKey();
    input.quit();
    EXPECT_EQ(quits, 2);
}

TEST_F(ReplayRecorderTest, ASessionLongerThanTheLongestReplayIsNotKept) {
    // Both ways a session outgrows a replay: an input past it, or its end.
    for (const bool byInput : {true, false}) {
        SCOPED_TRACE(byInput);
        TempDirectory data;
        std::unique_ptr<ReplayRecorder> recorder =
            ReplayRecorder::start(data.path(), header(), 1767225600, [this] { return m_now; });
        ASSERT_NE(recorder, nullptr);
        ScriptCommand back;
        back.verb = ScriptCommand::Verb::Key;
        // Puts a valid line into the recording first, so there is something to throw away when the
        // limit is passed.
        recorder->record(5, back);
        ::testing::internal::CaptureStderr();
        // When the input is what goes over, the message comes from here, and finish() must then
        // fail without a second one: the text compared below holds it once.
        if (byInput) recorder->record(desktop::ReplayHeader::kMaxFrames + 1, back);
        // Two past the limit. The limit of 5184000 frames is 24 hours at 60 frames a second: 24 *
        // 3600 * 60.
        EXPECT_FALSE(recorder->finish(desktop::ReplayHeader::kMaxFrames + 2, "{}\n"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err,
                  "arena: this session is not recorded: it is longer than the longest replay, 5184000 frames "
                  "(24 hours of play)\n");
        // The entries made when the recorder started must be gone as well, so the cut-off session
        // is not listed.
        EXPECT_TRUE(ReplayFolder(data.path() / ReplayFolder::kName).sessions().empty());
    }
}

}  // namespace
