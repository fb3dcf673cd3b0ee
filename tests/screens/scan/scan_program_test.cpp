// Menu entry 5 as a user runs it: the program in an empty directory (the
// coastline comes from beside it), the map screen it ends on as a PNG.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/graphics.h"
#include "support/png_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using platform::pcColour;

int runKeys(const std::string& keys, const std::string& png) {
    const std::string command = std::string(LUNOVIS_BINARY) +
                                " --frontend=headless --clock=2024-03-05T12:00:00 --keys='{SPACE}" + keys +
                                "' --png=" + png + " </dev/null >out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int countIn(const platform::Image& image, int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += test::pixel(image, x, y) == pcColour(colour) ? 1 : 0;
    return n;
}

// Entry 5 with the date offered (the clock's, 2024 March 5) and the start
// day suggested; the keys run out on the map screen, which is the last frame.
const std::string scan = "5{ENTER}{ENTER}{ENTER}{ENTER}";

TEST(ScanProgram, EntryFiveDrawsTheSightingsOnTheFlatMap) {
    test::ScratchDirectory dir;
    ASSERT_EQ(runKeys(scan, "flat.png"), 0);
    const auto image = test::readPng("flat.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 640);
    ASSERT_EQ(image->height, 480);
    // The coastline of Europe and Africa, the sightings over the Pacific
    // west of 127 W (x below 95), none east of it, and the age legend.
    EXPECT_GT(countIn(*image, 280, 60, 420, 340, platform::White), 1500);
    EXPECT_GT(countIn(*image, 0, 60, 95, 300, platform::LightMagenta), 1000);
    EXPECT_GT(countIn(*image, 0, 60, 95, 300, platform::Yellow), 500);
    EXPECT_EQ(countIn(*image, 100, 30, 639, 400, platform::LightMagenta), 0);
    EXPECT_GT(countIn(*image, 529, 429, 639, 457, platform::LightCyan), 20);
    EXPECT_GT(countIn(*image, 0, 469, 639, 479, platform::LightGrey), 500);  // the key line
    const auto records = platform::readWholeFile("scan.dat");
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size() % 12, 0u);
    EXPECT_GT(records->size(), 12u * 500);
}

TEST(ScanProgram, MTwiceShowsTheGlobeWithTheCriterionChart) {
    test::ScratchDirectory dir;
    ASSERT_EQ(runKeys(scan + "MM", "globe.png"), 0);
    const auto image = test::readPng("globe.png");
    ASSERT_TRUE(image);
    // The globe's outline (radius 162 round 207, 202), Africa in the middle,
    // the chart's yellow frame and light red curve at the right.
    EXPECT_EQ(test::pixel(*image, 207 + 162, 202), pcColour(platform::White));
    EXPECT_EQ(test::pixel(*image, 207, 202 - 162), pcColour(platform::White));
    EXPECT_GT(countIn(*image, 150, 130, 300, 350, platform::White), 500);
    EXPECT_GT(countIn(*image, 464, 120, 609, 210, platform::Yellow), 400);
    EXPECT_GT(countIn(*image, 464, 120, 609, 210, platform::LightRed), 100);
    // The sightings are on the far side.
    EXPECT_EQ(countIn(*image, 0, 0, 415, 404, platform::LightMagenta), 0);
}

}  // namespace
}  // namespace lunovis
