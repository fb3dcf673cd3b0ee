#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "support/rig.h"

namespace lunovis::platform {
namespace {

TEST(Files, ReplaceWritesTheWholeFileAndLeavesNoTemporary) {
    test::ScratchDirectory dir;
    const std::vector<std::uint8_t> first{1, 2, 3}, second{9};
    ASSERT_TRUE(replaceFile("F.DAT", first));
    ASSERT_TRUE(replaceFile("F.DAT", second));
    EXPECT_EQ(readWholeFile("F.DAT"), second);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(Files, AFailedReplaceKeepsTheOldContents) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory("sub");
    const std::vector<std::uint8_t> old{7, 7};
    ASSERT_TRUE(replaceFile("sub/F.DAT", old));
    EXPECT_FALSE(replaceFile("missing/F.DAT", old));
    std::filesystem::create_directory("sub/D.DAT");  // a directory cannot be replaced by a file
    EXPECT_FALSE(replaceFile("sub/D.DAT", old));
    EXPECT_EQ(readWholeFile("sub/F.DAT"), old);
    EXPECT_FALSE(readWholeFile("missing/F.DAT"));
}

// Only regular files are read, and no more of them than the limit: a FIFO
// nobody writes, a device that never ends and a sparse giant all come back
// at once.
TEST(Files, ReadsAreBoundedAndTakeOnlyRegularFiles) {
    test::ScratchDirectory dir;
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    ASSERT_TRUE(replaceFile("F.DAT", bytes));
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "zeros");
    std::filesystem::create_symlink("nowhere", "dangling");
    {
        std::ofstream("giant") << "start";
        std::filesystem::resize_file("giant", std::uintmax_t{6} << 30);  // 6 GiB, sparse
    }
    struct Case {
        const char* path;
        std::size_t limit;
        FileStatus status;
        std::vector<std::uint8_t> bytes;
        bool cut;
        const char* problem;
    };
    const Case cases[] = {
        {"F.DAT", 5, FileStatus::Read, bytes, false, ""},
        {"F.DAT", 3, FileStatus::Read, {1, 2, 3}, true, ""},
        {"F.DAT", 0, FileStatus::Read, {}, true, ""},
        {"giant", 5, FileStatus::Read, {'s', 't', 'a', 'r', 't'}, true, ""},
        {"missing", 5, FileStatus::Missing, {}, false, "no such file or directory"},
        {"dangling", 5, FileStatus::Missing, {}, false, "no such file or directory"},
        {"folder", 5, FileStatus::Unreadable, {}, false, "it is a directory"},
        {"fifo", 5, FileStatus::Unreadable, {}, false, "it is not a regular file"},
        {"zeros", 5, FileStatus::Unreadable, {}, false, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        const FileContents read = readFile(c.path, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.cut, c.cut);
        EXPECT_EQ(read.problem, c.problem);
    }
    EXPECT_FALSE(readWholeFile("giant"));  // more than a small file holds
}

TEST(Files, CataloguesComeFromTheWorkingDirectoryFirst) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory("installed");
    EXPECT_EQ(resolveDataFile("installed", "worldmap.dat"), std::filesystem::path("installed/worldmap.dat"));
    EXPECT_EQ(resolveDataFile("", "worldmap.dat"), std::filesystem::path("worldmap.dat"));
    std::ofstream("worldmap.dat") << "x";
    EXPECT_EQ(resolveDataFile("installed", "worldmap.dat"), std::filesystem::path("worldmap.dat"));
}

}  // namespace
}  // namespace lunovis::platform
