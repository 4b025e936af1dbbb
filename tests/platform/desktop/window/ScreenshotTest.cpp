// Screenshot files: named after their time, never over another file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "platform/desktop/support/PlatformTestSupport.h"
#include "platform/desktop/window/Screenshot.h"

namespace {

using desktop::Screenshot;

// A fixed time, so the file names can be written out in full. tm_year counts from 1900 and tm_mon
// from 0; the one-digit month, day, hour, minute and second show the padding, 9:05:03 becoming
// 090503.
std::tm moment() {
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;  // March
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 3;
    return when;
}

// Rows of RGBA, four bytes a pixel, opaque with red at 200 and the rest 0; 4 by 3 gives 48 bytes.
// The red value is what the test looks for after reading a file back.
std::vector<std::uint8_t> pixels(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height) * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    return rgba;
}

TEST(ScreenshotTest, NamesCarryTheLocalTimeAndACountWhenTaken) {
    // Without a count the name has no suffix. The count itself is not padded, as -2 and -11 show.
    EXPECT_EQ(Screenshot::fileName(moment()), "arena-20260307-090503.png");
    EXPECT_EQ(Screenshot::fileName(moment(), 2), "arena-20260307-090503-2.png");
    EXPECT_EQ(Screenshot::fileName(moment(), 11), "arena-20260307-090503-11.png");
}

TEST(ScreenshotTest, ShotsInOneSecondGetTheirOwnFilesInAFolderMadeForThem) {
    platformtest::TempDirectory dir;
    const std::string folder = dir.file("Pictures/new");
    // Something already there under the first name is left alone.
    std::filesystem::create_directories(folder);
    const std::string taken = (std::filesystem::path(folder) / "arena-20260307-090503.png").string();
    // This text is no PNG, so comparing it after the saves shows whether the file was written
    // over.
    dir.write("Pictures/new/arena-20260307-090503.png", "not mine");

    // Both calls pass the same moment. The plain name is taken, so the first save moves on to -2,
    // and the second, finding that one too, to -3.
    const Screenshot::Outcome second = Screenshot::save(folder, moment(), 4, 3, pixels(4, 3));
    const Screenshot::Outcome third = Screenshot::save(folder, moment(), 4, 3, pixels(4, 3));
    ASSERT_TRUE(second.saved) << second.pathOrReason;
    ASSERT_TRUE(third.saved) << third.pathOrReason;
    EXPECT_EQ(second.pathOrReason, folder + "/arena-20260307-090503-2.png");
    EXPECT_EQ(third.pathOrReason, folder + "/arena-20260307-090503-3.png");
    EXPECT_EQ(platformtest::readFile(taken), "not mine");
    auto image = eng::readPng(third.pathOrReason);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(image->pixels[0], 200);
    EXPECT_EQ(Screenshot::report(third), "arena: screenshot saved to " + third.pathOrReason);

    // A folder that cannot be made: the reason, and no file.
    dir.write("file", "x");
    // Its parent "file" is a regular file, so no folder can be created beneath it, whichever user
    // runs the test.
    const Screenshot::Outcome blocked = Screenshot::save(dir.file("file/sub"), moment(), 4, 3, pixels(4, 3));
    EXPECT_FALSE(blocked.saved);
    EXPECT_NE(blocked.pathOrReason.find("cannot create the folder '" + dir.file("file/sub") + "'"),
              std::string::npos)
        << blocked.pathOrReason;
    // rfind from position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(Screenshot::report(blocked).rfind("arena: screenshot not saved: ", 0), 0u);

    // A frame that could not be read back is not written as a broken file.
    const Screenshot::Outcome unread = Screenshot::save(folder, moment(), 4, 3, {});
    EXPECT_FALSE(unread.saved);
    // The plain name, -2 and -3 exist by now, so -4 is the name a fourth shot would have taken.
    EXPECT_FALSE(std::filesystem::exists(folder + "/arena-20260307-090503-4.png"));
}

TEST(ScreenshotTest, AFolderThatCannotBeWrittenSaysSo) {
    // Root is not held back by the permission bits, so the mode set below would not make the save
    // fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    platformtest::TempDirectory dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
    // The folder already exists and lacks only write permission, so the failure comes from
    // creating the file in it, not from making the folder.
    const Screenshot::Outcome outcome = Screenshot::save(folder, moment(), 2, 2, pixels(2, 2));
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(outcome.saved);
    EXPECT_NE(outcome.pathOrReason.find("Permission denied"), std::string::npos) << outcome.pathOrReason;
}

}  // namespace
