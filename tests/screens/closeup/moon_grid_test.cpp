/*
 * Checks the Moon grid by drawing it on a Graphics object and reading the pixels back, so the
 * assertions rest on screen colours alone. A fresh screen from opened() takes each picture, and
 * pixelsOf() or tick() turns it into a set or row of pixels to compare. The expected result is
 * either worked out for single points or drawn on a second screen with plain circles, lines and
 * text. Librations and rotations are passed in radians, latitudes, longitudes and grid steps in
 * whole degrees.
 */
#include "closeup/moon_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "platform/console.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

using platform::Adapter;
using platform::Graphics;
using PixelSet = std::set<std::pair<int, int>>;

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180;
// The ticks are probed out to radius + 13. Even downwards that is row 170 + 113 = 283, which still
// fits the 348 and 350 rows of Hercules and EGA.
constexpr int radius = 100, cx = 320, cy = 170;

// Detect leaves the driver and mode to follow from the adapter given to the constructor, so one
// helper serves all the screens tested.
Graphics opened(Adapter adapter = Adapter::Vga) {
    Graphics g(adapter);
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    g.initGraph(driverNumber, modeNumber);
    return g;
}

// The set is ordered by x and then y. That sorted order is what std::includes relies on further
// down.
PixelSet pixelsOf(const Graphics& g, int colour) {
    PixelSet set;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (g.getPixel(x, y) == colour) set.insert({x, y});
    return set;
}

// With no libration the dot lies at x = R cos(lat) sin(lon), y = R sin(lat): latitude 0, longitude
// 30 gives 100 * 0.5 = 50. The longitude offset is added first, so 100 - 70 lands on the same 50.
// A latitude libration of -30 degrees lifts that point by 100 * cos 30 * 0.5 = 43. No dot is
// expected on the far side or on the central meridian.
TEST(PlotSelenographicDot, OrthographicViewTurnedByTheLibrations) {
    const struct {
        const char* name;
        int latitude, longitude;
        double b, m, rot;
        std::optional<std::pair<int, int>> dot;  // from the centre, y upwards
    } cases[] = {
        {"east of the centre", 0, 30, 0, 0, 0, std::pair{50, 0}},
        {"west of the centre", 0, -30, 0, 0, 0, std::pair{-50, 0}},
        {"north", 30, 2, 0, 0, 0, std::pair{3, 50}},
        {"south", -30, 2, 0, 0, 0, std::pair{3, -50}},
        {"turned a quarter", 0, 30, 0, 0, pi / 2, std::pair{0, 50}},
        {"longitude offset", 0, 30, 0, -30 * degree, 0, std::nullopt},  // on the central meridian
        {"offset brings it in", 0, 100, 0, -70 * degree, 0, std::pair{50, 0}},
        {"libration in latitude", 0, 30, -30 * degree, 0, 0, std::pair{50, 43}},
        {"hidden side", 0, 100, 0, 0, 0, std::nullopt},
        {"behind the north pole", 80, 180, 0, 0, 0, std::nullopt},
        {"beyond the pole tipped towards us", 80, 178, 20 * degree, 0, 0, std::pair{1, 98}},
        {"on the meridian behind the pole", 80, 180, 20 * degree, 0, 0, std::nullopt},
        {"central meridian without libration", 30, 0, 0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new screen for every case keeps the dot of the previous one out of the set.
        Graphics g = opened();
        plotSelenographicDot(g, cx, cy, c.latitude, c.longitude, radius, c.b, c.m, c.rot);
        const PixelSet dots = pixelsOf(g, platform::LightRed);
        if (!c.dot) {
            EXPECT_TRUE(dots.empty()) << c.name;
            continue;
        }
        // Comparing whole sets demands exactly one pixel. Rows grow downwards, so the upward y is
        // subtracted.
        EXPECT_EQ(dots, (PixelSet{{cx + c.dot->first, cy - c.dot->second}})) << c.name;
    }
}

TEST(DrawSelenographicGrid, LimbCircleByScreen) {
    // On 640 x 480 the limb is the library's circle, elsewhere the dotted
    // circle; inside the radius only grid dots lie.
    for (const Adapter adapter : {Adapter::Vga, Adapter::Ega, Adapter::Hercules}) {
        Graphics g = opened(adapter);
        drawSelenographicGrid(g, cx, cy, 30, 30, radius, 0.1, 0.05, 0.3);
        // The second screen holds the limb alone, one pixel outside the grid's radius, and serves
        // as the reference for the full drawing.
        Graphics limb = opened(adapter);
        if (adapter == Adapter::Vga) {
            limb.setColor(platform::LightRed);
            limb.circle(cx, cy, radius + 1);
        } else {
            drawDottedCircle(limb, cx, cy, radius + 1, platform::LightRed);
        }
        // On a two-colour screen a lit pixel reads back as 1 whatever colour was asked for, so the
        // search colour has to follow the mode.
        const int colour = g.maxColor() == 1 ? 1 : platform::LightRed;
        const PixelSet drawn = pixelsOf(g, colour), circle = pixelsOf(limb, colour);
        EXPECT_TRUE(std::includes(drawn.begin(), drawn.end(), circle.begin(), circle.end()))
            << static_cast<int>(adapter);
        // Rounding to whole pixels moves a dot by at most half a diagonal, about 0.71, so a grid
        // dot stays within radius + 0.75. Whatever lies beyond that must belong to the limb.
        for (const auto& [x, y] : drawn)
            if (std::hypot(x - cx, y - cy) > radius + 0.75) {
                EXPECT_TRUE(circle.count({x, y})) << x << "," << y;
            }
        EXPECT_GT(drawn.size(), circle.size() + 500) << static_cast<int>(adapter);
    }
}

TEST(DrawSelenographicGrid, ParallelsAndMeridiansByStep) {
    // Steps of 90: the equator and the central meridian only (no libration in
    // longitude, so the meridian is left out), and the meridians at +-90 on
    // the limb.
    Graphics g = opened();
    drawSelenographicGrid(g, cx, cy, 90, 90, radius, 0, 0, 0);
    // The meridians at +-90 project to distance 100 and after rounding stay beyond 99.2, so the
    // limit of 99 drops them together with the limb.
    PixelSet inside;
    for (const auto& [x, y] : pixelsOf(g, platform::LightRed))
        if (std::hypot(x - cx, y - cy) < radius - 1) inside.insert({x, y});
    // Without this the loop below would pass on an empty picture.
    ASSERT_FALSE(inside.empty());
    for (const auto& [x, y] : inside) EXPECT_EQ(y, cy) << x;
}

TEST(DrawDottedCircle, SinglePixelsAroundTheCentre) {
    Graphics g = opened(Adapter::Ega);
    drawDottedCircle(g, cx, cy, 50, platform::Yellow);
    const PixelSet dots = pixelsOf(g, platform::Yellow);
    EXPECT_TRUE(dots.count({cx, cy + 50}));
    EXPECT_TRUE(dots.count({cx + 50, cy}));
    EXPECT_TRUE(dots.count({cx, cy - 50}));
    // 0.71 is just over half the diagonal of a pixel, the largest error that rounding both
    // coordinates can cause.
    for (const auto& [x, y] : dots) EXPECT_NEAR(std::hypot(x - cx, y - cy), 50, 0.71);
}

// Which pixels of a straight tick from the limb outwards, distances
// radius + 2 .. radius + 12 along the direction (dx, dy) (y upwards), have
// the colour.
std::vector<bool> tick(const Graphics& g, int dx, int dy, int colour) {
    std::vector<bool> set;
    // Eleven samples, the first at radius + 2, which leaves out the limb circle at radius + 1.
    for (int r = radius + 2; r <= radius + 12; ++r) set.push_back(g.getPixel(cx + r * dx, cy - r * dy) == colour);
    return set;
}

TEST(DrawMoonGrid, TicksOfTheTwoNorthSouthDirections) {
    // q = 0: celestial north at the top; P = 90 degrees: the rotational north
    // a quarter anticlockwise, on the left.
    Graphics g = opened();
    drawMoonGrid(g, radius, cx, cy, 0, pi / 2, 0, 0);
    // One entry for each of the eleven distances that tick() samples.
    const std::vector<bool> solid(11, true);
    EXPECT_EQ(tick(g, 0, 1, platform::LightGreen), solid);
    EXPECT_EQ(tick(g, -1, 0, platform::LightRed), solid);
    // The southern ends of both directions, opposite the solid ticks: celestial at the bottom,
    // rotational on the right.
    for (const auto& [dx, dy, colour] :
         {std::tuple{0, -1, int{platform::LightGreen}}, std::tuple{1, 0, int{platform::LightRed}}}) {
        const std::vector<bool> dotted = tick(g, dx, dy, colour);
        // Dotted means some of the eleven pixels are lit but not all, so the test does not depend
        // on where the dots fall.
        EXPECT_NE(dotted, solid);
        EXPECT_NE(dotted, std::vector<bool>(11, false));
    }
    // One pixel past the last sample the background must show, which fixes the outer end of the
    // ticks at radius + 12.
    EXPECT_EQ(g.getPixel(cx, cy - radius - 13), 0);
    EXPECT_EQ(g.getPixel(cx - radius - 13, cy), 0);
    // A tick turned by q: 30 degrees anticlockwise of the top.
    Graphics turned = opened();
    drawMoonGrid(turned, radius, cx, cy, -30 * degree, 0, 0, 0);
    // Halfway along the tick, r = 106: 106 * sin 30 = 53 to the left and 106 * cos 30 = 92 up,
    // which is pixel (267, 78). With P = 0 both ticks fall on the same line, so the colour shows
    // which was drawn last.
    const double r = radius + 6;
    EXPECT_EQ(turned.getPixel(cx - static_cast<int>(RoundEven(r * std::sin(30 * degree))),
                              cy - static_cast<int>(RoundEven(r * std::cos(30 * degree)))),
              platform::LightRed);  // the rotational tick drawn over the celestial one
}

TEST(DrawMoonGrid, LegendInTheBottomRightCorner) {
    for (const Adapter adapter : {Adapter::Vga, Adapter::Ega}) {
        Graphics g = opened(adapter);
        drawMoonGrid(g, radius, cx, cy, 0.2, 0.4, 0.01, 0.02);
        const int maxX = g.getMaxX(), maxY = g.getMaxY();
        const int w = g.textWidth("Apparent Centre");
        // The expected legend is built from absolute offsets to the bottom right corner, so it
        // holds for both screen heights.
        Graphics legend = opened(adapter);
        legend.setColor(platform::LightGreen);
        legend.circle(maxX - w - 8, maxY - 44, 2);
        legend.outTextXY(maxX - w, maxY - 48, "Apparent centre");
        legend.outTextXY(maxX - w, maxY - 68, "Celestial N-S");
        legend.line(maxX - w - 10, maxY - 64, maxX - w - 4, maxY - 68);
        legend.setColor(platform::LightRed);
        legend.circle(maxX - w - 8, maxY - 34, 2);
        legend.outTextXY(maxX - w, maxY - 38, "Mean centre");
        legend.outTextXY(maxX - w, maxY - 58, "Rotational N-S");
        legend.line(maxX - w - 10, maxY - 54, maxX - w - 4, maxY - 58);
        // The rectangle begins just above the top label and just left of the slanted lines, so
        // stray pixels near the legend are caught too. The disc and its ticks end near column 433
        // and do not reach it.
        for (int y = maxY - 70; y <= maxY; ++y)
            for (int x = maxX - w - 12; x <= maxX; ++x)
                ASSERT_EQ(g.getPixel(x, y), legend.getPixel(x, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace lunovis
