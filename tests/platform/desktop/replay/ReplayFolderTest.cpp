/*
 * Checks how a session's entries are named on disk and which sessions pruning removes, using real
 * files in temporary directories. A stem is made from a start time, gets a number if it is already
 * taken, and can be read back from an entry's name. Pruning is then tested on that naming: entries
 * with one stem stand or fall together, stems are ordered by time and then by number, and the
 * oldest go first.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/replay/ReplayFolder.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::ReplayFolder;
using platformtest::TempDirectory;

// Takes calendar values and shifts them to what std::tm holds: years since 1900 and months from 0,
// so 2026 and 3 become 126 and 2. The fields not set here, such as the weekday, stay zero.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

/// The three entries a session leaves.
void addSession(const TempDirectory& dir, const std::string& stem) {
    dir.write(stem + ".replay", "# seed 1\n");
    dir.write(stem + ".state.json", "{}\n");
    // This entry is a directory with a file in it, so removing the session means removing a
    // non-empty directory.
    std::filesystem::create_directories(dir.path() / (stem + ".start"));
    dir.write(stem + ".start/saveData", "save");
}

TEST(ReplayFolderTest, StemsAreTheStartTimeAndANumberWhenTaken) {
    TempDirectory dir;
    const ReplayFolder folder(dir.path());
    const std::tm start = at(2026, 3, 4, 5, 6, 7);
    EXPECT_EQ(ReplayFolder::stemFor(start, 1), "2026-03-04_05-06-07");
    EXPECT_EQ(folder.newStem(start), "2026-03-04_05-06-07");
    // Any one of a session's entries takes its stem.
    dir.write("2026-03-04_05-06-07.state.json", "{}");
    // The number starts at 2, because the first session of a second has none.
    EXPECT_EQ(folder.newStem(start), "2026-03-04_05-06-07_2");
    std::filesystem::create_directories(dir.path() / "2026-03-04_05-06-07_2.start");
    EXPECT_EQ(folder.newStem(start), "2026-03-04_05-06-07_3");
}

TEST(ReplayFolderTest, OnlySessionEntriesHaveAStem) {
    struct Case {
        std::string name;
        std::optional<std::string> stem;
    };
    // A number is valid only as newStem would write it: "_1", "_02" and a bare "_" are refused, so
    // two spellings cannot mean one session. The suffix must also end the name.
    const Case cases[] = {
        {"2026-03-04_05-06-07.replay", "2026-03-04_05-06-07"},
        {"2026-03-04_05-06-07.state.json", "2026-03-04_05-06-07"},
        {"2026-03-04_05-06-07.start", "2026-03-04_05-06-07"},
        {"2026-03-04_05-06-07_12.replay", "2026-03-04_05-06-07_12"},
        {"2026-03-04_05-06-07.replay.txt", {}},
        {"2026-03-04_05-06-07.json", {}},
        {"2026-03-04_05-06-07_1.replay", {}},
        {"2026-03-04_05-06-07_02.replay", {}},
        {"2026-03-04_05-06-07_.replay", {}},
        {"2026-03-04 05-06-07.replay", {}},
        {"2026-3-04_05-06-07.replay", {}},
        {"my-game.replay", {}},
        {".replay", {}},
        {"notes.txt", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplayFolder::stemOf(c.name), c.stem) << c.name;
}

TEST(ReplayFolderTest, PruningKeepsTheNewestSessionsAndNothingElseGoes) {
    TempDirectory dir;
    // 22 sessions, laid down newest first; those of one second sort by
    // number (10 after 2, which a plain text order would not give).
    std::vector<std::string> stems;
    for (int day = 1; day <= 19; ++day) stems.push_back(ReplayFolder::stemFor(at(2026, 1, day, 12, 0, 0), 1));
    const std::tm busy = at(2025, 12, 31, 23, 59, 59);
    stems.push_back(ReplayFolder::stemFor(busy, 1));
    stems.push_back(ReplayFolder::stemFor(busy, 10));
    stems.push_back(ReplayFolder::stemFor(busy, 2));
    // Laid down from the back of the list, so 19 January is written before 1 January and the order
    // of creation cannot pass for the order of the names.
    for (auto it = stems.rbegin(); it != stems.rend(); ++it) addSession(dir, *it);
    // What is not a session's stays, however it is named.
    dir.write("notes.txt", "mine");
    dir.write("2025-01-01_00-00-00.replay.bak", "mine too");
    dir.write("game.replay", "# hand-written\n");
    std::filesystem::create_directories(dir.path() / "archive");
    dir.write("archive/2025-01-01_00-00-00.replay", "# older, elsewhere\n");
    // A stray dump of an old session counts as that session.
    dir.write("2025-06-01_00-00-00.state.json", "{}");

    const ReplayFolder folder(dir.path());
    std::string why;
    // The stray dump makes 23 stems for 20 places, so three go: the one of June 2025, then the
    // unnumbered and the "_2" session of the busy second. "_10" survives as the oldest one kept.
    ASSERT_TRUE(folder.prune(ReplayFolder::kKeptSessions, why)) << why;

    // The list runs from oldest to newest, which the checks of front and back rely on.
    const std::vector<std::string> kept = folder.sessions();
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept.front(), "2025-12-31_23-59-59_10");
    EXPECT_EQ(kept.back(), "2026-01-19_12-00-00");
    for (const std::string gone : {"2025-06-01_00-00-00", "2025-12-31_23-59-59", "2025-12-31_23-59-59_2"}) {
        for (const char* suffix : {".replay", ".state.json", ".start"}) {
            EXPECT_FALSE(std::filesystem::exists(dir.path() / (gone + suffix))) << gone << suffix;
        }
    }
    for (const std::string& stem : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir.path() / (stem + ".replay"))) << stem;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / (stem + ".start/saveData"))) << stem;
    }
    for (const char* mine : {"notes.txt", "2025-01-01_00-00-00.replay.bak", "game.replay",
                             "archive/2025-01-01_00-00-00.replay"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.path() / mine)) << mine;
    }

    // Within the limit nothing goes.
    const std::vector<std::string> before = dir.entries();
    // Exactly 20 sessions are left here, so this also shows that the limit itself is allowed.
    ASSERT_TRUE(folder.prune(ReplayFolder::kKeptSessions, why)) << why;
    EXPECT_EQ(dir.entries(), before);
}

}  // namespace
