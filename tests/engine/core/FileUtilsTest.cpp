/*
 * Checks the file utilities on real files in a temporary directory: finding names through the
 * search paths, the form of the writable path, and reading, writing, removing and creating. The
 * FileUtils instance is a singleton whose search and writable paths the tests change, so it is
 * reset after each one. The last test hits it from several threads at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FileUtils.h"
#include "support/TempDirectory.h"

using eng::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void TearDown() override { files()->reset(); }
    static FileUtils* files() { return FileUtils::getInstance(); }

    // Writes without FileUtils, so the lookups are tested on files it didn't make. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk when the function
    // returns.
    static void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    testsupport::TempDirectory m_dir;
};

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    writeFile(m_dir.file("low/shared.json"), "low");
    writeFile(m_dir.file("high/shared.json"), "high");
    writeFile(m_dir.file("low/only_low.json"), "only");
    // Order decides: "high" is listed first and wins for the shared name, while a file found only
    // in "low" is still reached.
    files()->setSearchPaths({m_dir.file("high"), m_dir.file("low")});

    EXPECT_EQ(files()->fullPathForFilename("shared.json"), m_dir.file("high/shared.json"));
    EXPECT_EQ(files()->getStringFromFile("shared.json"), "high");
    EXPECT_EQ(files()->fullPathForFilename("only_low.json"), m_dir.file("low/only_low.json"));
    EXPECT_EQ(files()->fullPathForFilename("absent.json"), "");
    // An empty name must give an empty result, not the path of a search directory.
    EXPECT_EQ(files()->fullPathForFilename(""), "");

    // Passing true puts the path in front of the others, so the same name now resolves to "low".
    files()->addSearchPath(m_dir.file("low"), true);
    EXPECT_EQ(files()->getStringFromFile("shared.json"), "low");
}

TEST_F(FileUtilsTest, DirectoryIsNotAFile) {
    std::filesystem::create_directories(m_dir.file("res/folder.png"));
    files()->setSearchPaths({m_dir.file("res")});
    EXPECT_FALSE(files()->isFileExist("folder.png"));
    EXPECT_TRUE(files()->getDataFromFile("folder.png").empty());
}

TEST_F(FileUtilsTest, AbsolutePathsBypassTheSearchPaths) {
    writeFile(m_dir.file("a.txt"), "abs");
    // With no search paths left, a file can only be found by its absolute path.
    files()->setSearchPaths({});
    EXPECT_TRUE(files()->isFileExist(m_dir.file("a.txt")));
    EXPECT_EQ(files()->fullPathForFilename(m_dir.file("a.txt")), m_dir.file("a.txt"));
    EXPECT_EQ(files()->getStringFromFile(m_dir.file("a.txt")), "abs");
    EXPECT_FALSE(files()->isFileExist(m_dir.file("b.txt")));
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndIsAbsolute) {
    files()->setWritablePath(m_dir.path().string());
    EXPECT_EQ(files()->getWritablePath(), m_dir.slashed());
    // A slash already there isn't doubled.
    files()->setWritablePath(m_dir.slashed());
    EXPECT_EQ(files()->getWritablePath(), m_dir.slashed());

    files()->setWritablePath("relative/dir");
    std::string path = files()->getWritablePath();
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.back(), '/');
    EXPECT_NE(path.find("relative/dir/"), std::string::npos);
}

TEST_F(FileUtilsTest, WrittenBytesReadBackExactly) {
    const std::string path = m_dir.file("blob.bin");
    // The length is given because a zero byte stands in the middle: 6 bytes of "line\r\n", the
    // zero, 4 of "zero" and 0xFF make 12. Built without it, the string would end after 6.
    const std::string text("line\r\n\0zero\xff", 12);
    ASSERT_TRUE(files()->writeStringToFile(text, path));
    EXPECT_EQ(files()->getStringFromFile(path), text);
    std::vector<unsigned char> data = files()->getDataFromFile(path);
    EXPECT_EQ(std::string(data.begin(), data.end()), text);

    ASSERT_TRUE(files()->writeStringToFile("", path));
    // Reading a missing file could look the same as reading an empty one, so existence is checked
    // on its own.
    EXPECT_TRUE(files()->isFileExist(path));
    EXPECT_EQ(files()->getStringFromFile(path), "");
}

TEST_F(FileUtilsTest, WriteReplacesTheFileAndLeavesNoTemporaries) {
    const std::string path = m_dir.file("saveData");
    ASSERT_TRUE(files()->writeStringToFile(std::string(100000, 'a'), path));
    // The second text is much shorter than the first, so any of the 100000 old bytes left behind
    // would show.
    ASSERT_TRUE(files()->writeStringToFile("short", path));
    EXPECT_EQ(files()->getStringFromFile(path), "short");
    auto entries = std::distance(std::filesystem::directory_iterator(m_dir.path()),
                                 std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, WriteIntoAMissingDirectoryFailsCleanly) {
    EXPECT_FALSE(files()->writeStringToFile("x", m_dir.file("no/such/dir/file")));
    EXPECT_FALSE(files()->writeStringToFile("x", m_dir.slashed()));
    EXPECT_FALSE(files()->writeStringToFile("x", ""));
    // Writing doesn't create missing parents; that takes createDirectory.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("no")));
}

TEST_F(FileUtilsTest, RemoveFileIsDoneWhenTheFileIsGone) {
    const std::string path = m_dir.file("f");
    writeFile(path, "x");
    EXPECT_TRUE(files()->removeFile(path));
    EXPECT_FALSE(files()->isFileExist(path));
    // Success means the file is absent afterwards, so removing it again is no error.
    EXPECT_TRUE(files()->removeFile(path));
}

TEST_F(FileUtilsTest, CreateDirectoryMakesTheParentsToo) {
    const std::string path = m_dir.file("a/b/c");
    EXPECT_TRUE(files()->createDirectory(path));
    EXPECT_TRUE(files()->isDirectoryExist(path));
    // Creating a directory that already exists succeeds too.
    EXPECT_TRUE(files()->createDirectory(path));
}

TEST_F(FileUtilsTest, ConcurrentWritesOfOneFileNeverMix) {
    // The save writer and the main thread may write the same file at once:
    // the result must be one whole content, never a blend.
    const std::string path = m_dir.file("shared");
    constexpr int kThreads = 4;
    constexpr int kWrites = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Content names its writer: thread t writes 20000 + t copies of the letter 'a' + t, so
            // a mix of two writes shows in the letters or the length.
            const std::string content(20000 + t, static_cast<char>('a' + t));
            for (int i = 0; i < kWrites; ++i) {
                EXPECT_TRUE(files()->writeStringToFile(content, path));
                std::string seen = files()->getStringFromFile(path);
                // ASSERT returns from the lambda, which ends this thread's loop and not the test;
                // it also keeps front() off an empty string.
                ASSERT_FALSE(seen.empty());
                EXPECT_EQ(seen, std::string(seen.size(), seen.front()));
                // Changes the search paths while other threads look names up, so the shared list
                // is under load as well as the file.
                files()->setSearchPaths({m_dir.slashed()});
                (void)files()->fullPathForFilename("shared");
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::string final = files()->getStringFromFile(path);
    ASSERT_FALSE(final.empty());
    // The last writer isn't known, so the expected size is worked out from the letter: a file of
    // 'c' must hold 20002 bytes.
    EXPECT_EQ(final.size(), 20000u + static_cast<unsigned>(final.front() - 'a'));
}

}  // namespace
