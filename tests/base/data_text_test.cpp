#include "base/data_text.h"
#include "files/data_file.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/data_files.h"
#include "support/rig.h"

namespace lunovis {
namespace {

TEST(DecimalValue, NumberSyntaxAndWhatElseGivesZero) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.5", 1.5},     {"  -2.25", -2.25}, {"+3", 3.0},      {"0", 0.0},      {"1e3", 1000.0},
        {"2.5E-1", 0.25}, {"-7e+2", -700.0},  {"179.849", 179.849},
        // not numbers: each counts as 0
        {"", 0.0},        {"   ", 0.0},       {"1.5 ", 0.0},    {"abc", 0.0},    {"1.", 0.0},
        {".5", 0.0},      {"1-2", 0.0},       {"-", 0.0},       {"--1", 0.0},    {"1e", 0.0},
        {"1.2.3", 0.0},   {"1e999", 0.0},     {"0x10", 0.0},    {"inf", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalValue(c.text), c.value);
    }
}

TEST(LinePoints, SplitsAtTheLettersAndKeepsMalformedNumbersAsZero) {
    using Points = std::vector<std::pair<double, double>>;
    struct Case {
        const char* line;
        Points points;
    };
    const Case cases[] = {
        {"x-5.25y36.1x-5.5y36.02", {{-5.25, 36.1}, {-5.5, 36.02}}},
        {"X5.92y7.41x5.42y6.35", {{5.92, 7.41}, {5.42, 6.35}}},  // the first letter is not looked at
        {"x1.2.3y4", {{0.0, 4.0}}},
        {"x5", {{5.0, 0.0}}},
        {"xy", {{0.0, 0.0}}},
        {"x", {{0.0, 0.0}}},
        {"x1y2x", {{1.0, 2.0}, {0.0, 0.0}}},  // a trailing "x" starts an empty point
        {"x1 y2", {{0.0, 2.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Points points;
        forEachLinePoint(c.line, [&](double a, double b) { points.emplace_back(a, b); });
        EXPECT_EQ(points, c.points);
    }
}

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
