#include "platform/frontends/terminal_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/png_file.h"

namespace lunovis::platform::terminal {
namespace {

using test::pixel;

const Rgb black = pcColour(Black);

Image blank(int width, int height, Rgb colour = pcColour(Black)) {
    return {width, height, std::vector<Rgb>(static_cast<std::size_t>(width * height), colour)};
}

void set(Image& image, int x, int y, Rgb colour) { image.pixels[static_cast<std::size_t>(y * image.width + x)] = colour; }

int count(const Image& image, Rgb colour) {
    return static_cast<int>(std::count(image.pixels.begin(), image.pixels.end(), colour));
}

TEST(TerminalGraphics, OnePixelLinesAndStarsSurviveTheShrinking) {
    // A VGA screen with a one-pixel horizontal and vertical line and a star.
    Image screen = blank(640, 480);
    for (int x = 0; x < 640; ++x) set(screen, x, 301, pcColour(LightGreen));
    for (int y = 0; y < 480; ++y) set(screen, 157, y, pcColour(Cyan));
    set(screen, 401, 77, pcColour(White));

    const Image shown = resample(screen, 80, 48, black);
    EXPECT_EQ(shown.width, 80);
    EXPECT_EQ(shown.height, 48);
    EXPECT_EQ(count(shown, pcColour(White)), 1);
    EXPECT_EQ(pixel(shown, 401 / 8, 77 / 10), pcColour(White));
    // The whole of both lines, each one pixel wide; where they cross the
    // lighter colour wins.
    EXPECT_EQ(count(shown, pcColour(LightGreen)), 80);
    EXPECT_EQ(count(shown, pcColour(Cyan)), 47);
    EXPECT_EQ(pixel(shown, 157 / 8, 301 / 10), pcColour(LightGreen));
}

TEST(TerminalGraphics, EnlargingRepeatsPixels) {
    Image tiny = blank(2, 1);
    set(tiny, 1, 0, pcColour(Yellow));
    const Image shown = resample(tiny, 4, 2, black);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(shown, x, y), x >= 2 ? pcColour(Yellow) : black) << x << "," << y;
}

TEST(TerminalGraphics, ColoursTakeTheNearestOfTheSixteen) {
    for (int index = 0; index < 16; ++index) EXPECT_EQ(nearestPcColour(pcColour(index)), index);
    EXPECT_EQ(nearestPcColour({250, 250, 240}), White);
    EXPECT_EQ(nearestPcColour({20, 0, 0}), Black);
    EXPECT_EQ(nearestPcColour({180, 0, 10}), Red);
}

TEST(TerminalGraphics, ThePictureFillsTheCellsWithItsShapeKeptAndCentred) {
    // 640 x 480 on 100 x 30 cells (a grid of 100 x 60 pixels): 80 x 60, with
    // 10 columns of background on either side.
    Image screen = blank(640, 480, pcColour(Blue));
    set(screen, 0, 0, pcColour(Yellow));      // top-left: upper half of the first picture cell
    set(screen, 639, 479, pcColour(White));   // bottom-right: lower half of the last
    const auto cells = halfBlockCells(screen, pcColour(Blue), 100, 30, true);
    ASSERT_EQ(cells.size(), 3000u);
    auto at = [&](int column, int row) { return cells[static_cast<std::size_t>(row * 100 + column)]; };
    const std::uint8_t upperHalf = 0xDF;
    EXPECT_EQ(at(10, 0), (Cell{upperHalf, Blue << 4 | Yellow}));
    EXPECT_EQ(at(89, 29), (Cell{upperHalf, White << 4 | Blue}));
    // Cells of one colour are blanks in it, inside the picture and beside it.
    for (const Cell& cell : {at(0, 0), at(9, 15), at(50, 15), at(99, 29)}) EXPECT_EQ(cell, (Cell{' ', Blue << 4 | Blue}));

    // A tall picture on 30 x 10 cells: 5 x 20 pixels, across columns 12 to 16.
    const auto tall = halfBlockCells(blank(10, 40, pcColour(Red)), black, 30, 10, true);
    for (int column = 0; column < 30; ++column)
        EXPECT_EQ(tall[static_cast<std::size_t>(column)].attr, column >= 12 && column <= 16 ? Red << 4 | Red : Black)
            << column;
}

TEST(TerminalGraphics, WithoutColoursBlocksShowWhatIsNotBackground) {
    Image picture = blank(2, 4);
    set(picture, 0, 0, pcColour(Red));    // upper half only
    set(picture, 1, 1, pcColour(Green));  // lower half only
    set(picture, 0, 2, pcColour(Blue));   // both halves
    set(picture, 0, 3, pcColour(Blue));
    const auto cells = halfBlockCells(picture, black, 2, 2, false);
    const std::uint8_t expected[] = {0xDF, 0xDC, 0xDB, ' '};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(cells[i], (Cell{expected[i], LightGrey})) << i;
}

TEST(TerminalGraphics, NoRoomOrNoPictureGivesBlankCells) {
    EXPECT_TRUE(halfBlockCells(blank(640, 480), black, 0, 24, true).empty());
    EXPECT_TRUE(halfBlockCells(blank(640, 480), black, 80, -1, true).empty());
    const auto cells = halfBlockCells(Image{}, pcColour(Blue), 3, 2, true);
    ASSERT_EQ(cells.size(), 6u);
    for (const Cell& cell : cells) EXPECT_EQ(cell, (Cell{' ', Blue << 4}));
}

}  // namespace
}  // namespace lunovis::platform::terminal
