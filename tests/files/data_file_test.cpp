#include "files/data_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/data_files.h"
#include "support/rig.h"

namespace lunovis {
namespace {

std::vector<std::string> linesOf(const std::string& path, std::size_t limit, bool& read) {
    std::vector<std::string> lines;
    read = forEachDataLine(path, limit, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TEST(DataLines, LineEndsAndTheLineLength) {
    test::ScratchDirectory dir;
    const std::string longLine(300, 'a');
    const std::string exact(maxDataLine, 'b');
    test::writeFile("lines.txt", "first\r\nsecond\n\n" + longLine + "\r\n" + exact + "\r\nlast without end");
    bool read = false;
    EXPECT_EQ(linesOf("lines.txt", 1000, read),
              (std::vector<std::string>{"first", "second", "", longLine.substr(0, maxDataLine), exact, "last without end"}));
    EXPECT_TRUE(read);
    // The ceiling ends the reading, part way through a line.
    EXPECT_EQ(linesOf("lines.txt", 10, read), (std::vector<std::string>{"first", "sec"}));
    EXPECT_TRUE(read);
}

TEST(DataLines, OnlyARegularFileIsRead) {
    test::ScratchDirectory dir;
    std::filesystem::create_directory("folder");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);  // nobody writes it: reading would wait for ever
    std::filesystem::create_symlink("/dev/zero", "zeros");  // reading would never end
    for (const char* path : {"missing.txt", "folder", "fifo", "zeros"}) {
        SCOPED_TRACE(path);
        bool read = true;
        EXPECT_TRUE(linesOf(path, 1000, read).empty());
        EXPECT_FALSE(read);
    }
}

}  // namespace
}  // namespace lunovis
