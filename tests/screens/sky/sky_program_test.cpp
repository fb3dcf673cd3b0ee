// Menu entries 2 and 3 as a user runs them: the program in an empty
// directory (the star files come from beside it), its last screen as a PNG.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/graphics.h"
#include "support/png_file.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using platform::pcColour;

// Runs the program with the keys after the title screen; its exit status.
int runKeys(const std::string& keys, const std::string& png) {
    const std::string command = std::string(LUNOVIS_BINARY) +
                                " --frontend=headless --clock=2026-12-22T10:11:12 --keys='{SPACE}" + keys +
                                "' --png=" + png + " </dev/null >out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The place (Greenwich, the first town of a new atlas), the evening of
// 2026 March 21 at 18:30 with the two-day-old Moon, magnitude 6.
const std::string evening = "GREENWICH{ENTER}2026{ENTER}3{ENTER}21{ENTER}18{ENTER}30{ENTER}0{ENTER}6{ENTER}";

int countIn(const platform::Image& image, int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += test::pixel(image, x, y) == pcColour(colour) ? 1 : 0;
    return n;
}

TEST(SkyPrograms, EntryTwoDrawsTheStarChart) {
    test::ScratchDirectory dir;
    ASSERT_EQ(runKeys("2" + evening, "chart.png"), 0);
    const auto image = test::readPng("chart.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 640);
    ASSERT_EQ(image->height, 480);
    // Stars down to magnitude 6 in light grey, the Sun's path in light red,
    // the crescent at 2.2 hours and 17.6 degrees (x 540, y 136).
    EXPECT_GT(countIn(*image, 0, 46, 593, 418, platform::LightGrey), 3000);
    EXPECT_GE(countIn(*image, 0, 46, 593, 418, platform::LightRed), 170);
    EXPECT_GT(countIn(*image, 530, 126, 550, 146, platform::White), 12);
    EXPECT_GT(countIn(*image, 0, 469, 639, 479, platform::LightGrey), 500);  // the key line
}

TEST(SkyPrograms, EntryThreeDrawsTheLocalSkyTowardsTheMoon) {
    test::ScratchDirectory dir;
    ASSERT_EQ(runKeys("3" + evening, "west.png"), 0);
    const auto west = test::readPng("west.png");
    ASSERT_TRUE(west);
    // Facing west: the crescent 30 degrees up, a little left of the centre.
    EXPECT_GT(countIn(*west, 240, 200, 296, 250, platform::White), 3);
    EXPECT_GT(countIn(*west, 0, 0, 594, 429, platform::LightGrey), 1200);
    EXPECT_GT(countIn(*west, 0, 0, 594, 429, platform::Blue), 1000);  // the figures
    EXPECT_GT(countIn(*west, 289, 455, 305, 462, platform::LightRed), 10);  // "W" under the "^"

    ASSERT_EQ(runKeys("3" + evening + "V", "hemisphere.png"), 0);
    const auto hemisphere = test::readPng("hemisphere.png");
    ASSERT_TRUE(hemisphere);
    // N at the top, E at the left.
    EXPECT_GT(countIn(*hemisphere, 315, 1, 322, 8, platform::LightRed), 5);
    EXPECT_GT(countIn(*hemisphere, 0, 225, 7, 232, platform::LightRed), 5);
}

}  // namespace
}  // namespace lunovis
