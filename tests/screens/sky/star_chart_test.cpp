#include "sky/star_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "sky/local_sky.h"
#include "screens/sky/sky_rig.h"
#include "support/graphics_rig.h"

namespace lunovis {
namespace {

using platform::Point;
using test::Pixels;
using test::SkyRig;
using test::skyScript;
using test::StarFixture;

constexpr double hoursPerRadian = 12 / std::numbers::pi;

const std::string keyLine =
    "[C]on[L]abel,[Mm]ore*,DEL/INS:\xf1" "Day,END/HOME:\xf1" "Hr,PG DN/UP:\xf1" "Min,[P]rint,SPACE:Menu";

Point chartPoint(double rightAscension, double declination) {
    platform::Graphics g;
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    g.initGraph(driverNumber, modeNumber);
    return ChartArea::of(g).position(rightAscension, declination);
}

// The colours of the 3 x 3 block around p that are not `colour`.
int othersAround(const SkyRig& rig, const Pixels& frame, Point p, int colour) {
    int others = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) others += rig.at(frame, p.x + dx, p.y + dy) != colour ? 1 : 0;
    return others;
}

// How many pixels of the rectangle have the colour.
int countIn(const SkyRig& rig, const Pixels& frame, int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += rig.at(frame, x, y) == colour ? 1 : 0;
    return n;
}

// Whether the frame shows the text at (x, y) in the colour, every pixel of
// its strokes.
bool showsText(const SkyRig& rig, const Pixels& frame, int x, int y, const std::string& text, int colour) {
    const platform::Graphics g = rig.screen();
    const Pixels alone = test::textRows(g, x, y, text, colour, y, y + 7);
    for (int row = 0; row < 8; ++row)
        for (int column = x; column < x + g.textWidth(text); ++column) {
            const int want = alone[static_cast<std::size_t>(row * g.width() + column)];
            if (want != 0 && rig.at(frame, column, y + row) != want) return false;
        }
    return true;
}

TEST(ChartArea, RightAscensionGrowsLeftAndDeclinationFallsDown) {
    struct Case {
        double rightAscension, declination;
        Point at;
    };
    // VGA: W = 594, H = 419; half-way down is 209.5, rounded to the even 210.
    const Case cases[] = {
        {0, 0, {594, 210}},   {12, 0, {297, 210}},  {24, 0, {0, 210}},
        {6, 50, {446, 0}},    {18, -50, {148, 419}}, {23.999, 0, {0, 210}},
    };
    for (const Case& c : cases) EXPECT_EQ(chartPoint(c.rightAscension, c.declination), c.at) << c.rightAscension;

    platform::Graphics ega(platform::Adapter::Ega);
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    ega.initGraph(driverNumber, modeNumber);
    EXPECT_EQ(ChartArea::of(ega).position(0, 0), (Point{594, 144}));  // H = 289
}

TEST(StarChart, CatalogueStarsSitWhereTheChartPutsThem) {
    SkyRig rig(skyScript("5", ""), true);
    test::writeStars({{0, 0, 0, 0, 150}, {12, 0, 0, 0, 150}});
    EXPECT_FALSE(rig.run(runStarChart));
    ASSERT_EQ(rig.frontend.frames.size(), 1u);
    // A star at 0h on the equator at the right end of the middle row, at 12h in the middle.
    EXPECT_LE(othersAround(rig, rig.lastFrame(), {594, 210}, platform::LightGrey), 1);
    EXPECT_LE(othersAround(rig, rig.lastFrame(), {297, 210}, platform::LightGrey), 1);
}

TEST(StarChart, MagnitudeFilterOnTheStoredHundredths) {
    const std::vector<StarFixture> stars{{12, 0, 0, -30, 500}, {8, 0, 0, -30, 499}};
    const Point five = chartPoint(12, -30), brighter = chartPoint(8, -30);
    struct Case {
        const char* magnitude;
        const char* keys;
        int fiveDrawn;  // the colour at the star of magnitude 5.00 in the last frame
    };
    const Case cases[] = {
        {"5", "", 0},
        {"6", "", platform::LightGrey},
        {"5", "M", platform::LightGrey},   // M draws the whole chart again with 6
        {"6", "m", 0},
    };
    for (const Case& c : cases) {
        SkyRig rig(skyScript(c.magnitude, c.keys), true);
        test::writeStars(stars);
        rig.run(runStarChart);
        EXPECT_EQ(rig.at(five.x, five.y), c.fiveDrawn) << c.magnitude << c.keys;
        EXPECT_EQ(rig.at(brighter.x, brighter.y), platform::LightGrey) << c.magnitude << c.keys;
    }
}

TEST(StarChart, MoreAndLessStayWithinOneToSeven) {
    SkyRig rig(skyScript("1", "MMMMMM"), true);
    test::writeStars({});
    rig.run(runStarChart);
    EXPECT_EQ(rig.state.prefs.starChartMaxMagnitude, 7);
    SkyRig seventh(skyScript("1", "MMMMMMM"), true);
    test::writeStars({});
    seventh.run(runStarChart);
    EXPECT_EQ(seventh.state.prefs.starChartMaxMagnitude, 7);
    EXPECT_EQ(seventh.frontend.frames.size(), 8u);  // every M draws the chart again
}

TEST(StarChart, ConstellationFigures) {
    SkyRig rig(skyScript("5", ""), true);
    test::writeStars({});
    test::writeFile("consteln.dat",
                    "*A\n"
                    "x10y20x11y20\n"
                    "x12y20\n"          // continues the figure of the line before
                    "*B\n"
                    "x14y20x15y20\n"    // a new figure: nothing between 12h and 14h
                    "*C\n"
                    "X17y20x18y20\n"    // dotted
                    "*D\n"
                    "x20y61x21y30\n"    // 61 degrees is outside the band: no segment
                    "*E\n"
                    "x22y-51x23y-51\n");
    rig.run(runStarChart);
    const Pixels& frame = rig.lastFrame();
    const int y = chartPoint(10, 20).y;
    const int blue = platform::Blue;
    const auto xOf = [](double ra) { return chartPoint(ra, 20).x; };
    EXPECT_EQ(countIn(rig, frame, xOf(12), y, xOf(10), y, blue), xOf(10) - xOf(12) + 1);
    EXPECT_EQ(countIn(rig, frame, xOf(14) + 1, y - 3, xOf(12) - 1, y + 3, blue), 0);
    EXPECT_EQ(countIn(rig, frame, xOf(15), y, xOf(14), y, blue), xOf(14) - xOf(15) + 1);
    const int dotted = xOf(17) - xOf(18) + 1;
    const int dots = countIn(rig, frame, xOf(18), y, xOf(17), y, blue);
    EXPECT_GT(dots, dotted / 3);
    EXPECT_LT(dots, dotted * 2 / 3);
    const Point to = chartPoint(21, 30);
    EXPECT_EQ(countIn(rig, frame, to.x - 5, 46, to.x + 30, to.y, blue), 0);
    const Point low = chartPoint(22, -51);
    EXPECT_EQ(countIn(rig, frame, chartPoint(23, -51).x, low.y, low.x, low.y, blue), low.x - chartPoint(23, -51).x + 1);
}

TEST(StarChart, MissingCatalogueShowsTheMessageAndReturnsToTheMenu) {
    SkyRig rig(skyScript("5", "{SPACE}"), true);
    EXPECT_TRUE(rig.run(runStarChart));
    EXPECT_TRUE(rig.frontend.frames.empty());  // no key was read on the chart
    EXPECT_FALSE(rig.machine.graphics.isOpen());
    EXPECT_EQ(rig.frontend.keysLeft(), 1u);
    ASSERT_EQ(rig.waitsOf(5000), 1u);
    const test::Wait& wait = rig.frontend.waits.back();
    ASSERT_EQ(wait.milliseconds, 5000);
    EXPECT_TRUE(showsText(rig, wait.graphics, 0, 0, "The STARDATA.DAT file is missing from directory",
                          platform::LightGrey));
}

TEST(StarChart, TheMoonTheSunAndTheSunsPath) {
    SkyRig rig(skyScript("5", ""));
    rig.run(runStarChart);
    const Pixels& frame = rig.lastFrame();
    const SkyInstant instant = computeSkyInstant(rig.state);
    const MoonSunState& a = instant.appearance;
    const Point moon = chartPoint(a.moonRightAscension * hoursPerRadian, a.moonDeclination / radiansPerDegree);
    const Point sun = chartPoint(a.sunRightAscension * hoursPerRadian, a.sunDeclination / radiansPerDegree);
    EXPECT_NEAR(a.moonRightAscension * hoursPerRadian, 2.2, 0.1);  // two days after new moon
    EXPECT_NEAR(a.sunRightAscension * hoursPerRadian, 0.07, 0.05);

    // A crescent: a tenth of the disc of radius 8 lit, on the side of the Sun (to the right).
    EXPECT_NEAR(a.illuminatedFraction, 0.1, 0.02);
    const int white = platform::White;
    const int lit = countIn(rig, frame, moon.x - 9, moon.y - 9, moon.x + 9, moon.y + 9, white);
    EXPECT_GT(lit, 12);
    EXPECT_LT(lit, 60);
    EXPECT_GT(countIn(rig, frame, moon.x + 1, moon.y - 9, moon.x + 9, moon.y + 9, white),
              3 * countIn(rig, frame, moon.x - 9, moon.y - 9, moon.x - 1, moon.y + 9, white));
    // The Sun's circle of radius 7.
    EXPECT_EQ(rig.at(sun.x, sun.y - 7), platform::Yellow);
    EXPECT_EQ(rig.at(sun.x, sun.y + 7), platform::Yellow);

    // The path: 185 light-red dots between the two tropics, rising through 0h.
    const Point tropicNorth = chartPoint(6, 23.5), tropicSouth = chartPoint(18, -23.5);
    const int dots = countIn(rig, frame, 0, 46, 593, 418, platform::LightRed);
    EXPECT_GE(dots, 170);
    EXPECT_LE(dots, 185);
    EXPECT_EQ(countIn(rig, frame, 0, 46, 593, tropicNorth.y - 2, platform::LightRed), 0);
    EXPECT_EQ(countIn(rig, frame, 0, tropicSouth.y + 2, 593, 418, platform::LightRed), 0);

    const platform::Graphics g = rig.screen();
    EXPECT_EQ(test::stripRows(g, frame), test::stripWith(g, keyLine));
    EXPECT_TRUE(showsText(rig, frame, 5, 24, "Phase: 0.", platform::LightGreen));
    const std::string clock = "18h 30m 0s LT";
    EXPECT_TRUE(showsText(rig, frame, 639 - 50 - g.textWidth(clock), 12, clock, platform::LightRed));
}

TEST(StarChart, ATimeStepErasesTheOldMoonAndDrawsItsStarsAgain) {
    // Where the Moon stands at the moment, from a first run.
    SkyRig first(skyScript("5", ""), true);
    test::writeStars({});
    first.run(runStarChart);
    const MoonSunState old = computeSkyInstant(first.state).appearance;
    const double hours = old.moonRightAscension * hoursPerRadian;
    const double declination = old.moonDeclination / radiansPerDegree;
    const int whole = static_cast<int>(hours), minutes = static_cast<int>((hours - whole) * 60);
    const int seconds = static_cast<int>(std::lround(((hours - whole) * 60 - minutes) * 60));

    SkyRig rig(skyScript("5", "{DEL}"), true);
    test::writeStars({{whole, minutes, seconds, std::round(declination * 60) / 60, 300}});
    rig.run(runStarChart);
    ASSERT_EQ(rig.frontend.frames.size(), 2u);
    const Point star = chartPoint(whole + minutes / 60.0 + seconds / 3600.0, std::round(declination * 60) / 60);
    const Pixels& after = rig.frontend.frames[1];
    EXPECT_GT(countIn(rig, rig.frontend.frames[0], star.x - 10, star.y - 10, star.x + 10, star.y + 10,
                      platform::White), 0);
    // The day later the square around the old Moon is black but for the star drawn again.
    EXPECT_EQ(countIn(rig, after, star.x - 8, star.y - 8, star.x + 8, star.y + 8, 0), 17 * 17 - 5);
    EXPECT_EQ(countIn(rig, after, star.x - 1, star.y - 1, star.x + 1, star.y + 1, platform::LightGrey), 5);
    EXPECT_EQ(rig.state.working.day, 22);
}

// Whether the frame shows the text in the colour somewhere: every pixel of
// its strokes.
bool showsAnywhere(const SkyRig& rig, const Pixels& frame, const std::string& text, int colour) {
    const platform::Graphics g = rig.screen();
    const int width = g.textWidth(text);
    const Pixels alone = test::textRows(g, 0, 0, text, colour, 0, 7);
    std::vector<std::pair<int, int>> strokes;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < width; ++column)
            if (alone[static_cast<std::size_t>(row * g.width() + column)] != 0) strokes.emplace_back(column, row);
    for (int y = 0; y + 8 <= g.height(); ++y)
        for (int x = 0; x + width <= g.width(); ++x)
            if (std::all_of(strokes.begin(), strokes.end(),
                            [&](const auto& p) { return rig.at(frame, x + p.first, y + p.second) == colour; }))
                return true;
    return false;
}

// The bright stars are labelled by their proper names: Pollux "Pol", not the
// "Bet" of Beta Geminorum; Polaris "Pol", not "Alp".  On the star chart and
// on the whole sky of the local sky, labels on.
TEST(BrightStarLabels, ProperNamesOnBothCharts) {
    SkyRig chart(skyScript("5", "L"));
    chart.run(runStarChart);
    SkyRig sky(skyScript("5", "VL"));
    sky.run(runLocalSky);
    for (const SkyRig* rig : {&chart, &sky}) {
        const Pixels& frame = rig->lastFrame();
        for (const char* label : {"Pol", "Sir", "Bet", "Pro", "Ald"})
            EXPECT_TRUE(showsAnywhere(*rig, frame, label, platform::White)) << label;
    }
}

TEST(StarChart, KeysOfTheChart) {
    SkyRig rig(skyScript("5", "cl?{F1}P {SPACE}"), true);
    test::writeStars({});
    EXPECT_TRUE(rig.run(runStarChart));
    EXPECT_EQ(rig.state.sky.showConstellations, -1);
    EXPECT_EQ(rig.state.sky.showConstellationLabels, 1);
    EXPECT_FALSE(rig.machine.graphics.isOpen());
    EXPECT_EQ(rig.waitsOf(1500), 1u);  // "Printer not ready!"
    // c, l, then ? and F1 (ignored) and P on the third drawing, the print
    // prompt, and the key line back before SPACE.
    ASSERT_EQ(rig.frontend.frames.size(), 7u);
    const platform::Graphics g = rig.screen();
    EXPECT_EQ(test::stripRows(g, rig.frontend.frames[5]), test::stripWith(g, "[P]rint, SPACE BAR for menu..."));
    EXPECT_EQ(test::stripRows(g, rig.frontend.frames[6]), test::stripWith(g, keyLine));
}

}  // namespace
}  // namespace lunovis
