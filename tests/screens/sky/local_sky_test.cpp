/*
 * Checks the local sky chart at two levels. The first tests call the geometry and zoom functions
 * directly and compare exact points and limits. The LocalSky tests run the whole screen through
 * SkyRig with scripted keys, then read pixels out of the captured frames. The two levels meet in
 * windowFacing, whose projection tells the screen tests where a star, the Moon or the Sun should
 * lie, and in placeAt, which works backwards from a wanted altitude and azimuth to a catalogue
 * entry.
 */
#include "sky/local_sky.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "astro/timescales.h"
#include "base/calendar.h"
#include "screens/sky/sky_rig.h"
#include "support/graphics_rig.h"

namespace lunovis {
namespace {

using platform::Point;
using test::Pixels;
using test::SkyRig;
using test::skyScript;

// The expected sizes in the geometry tests hold for the mode that detection picks here.
platform::Graphics vga() {
    platform::Graphics g;
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    g.initGraph(driverNumber, modeNumber);
    return g;
}

// View 1 is the horizon view and -1 the hemisphere. The window is built from fresh Preferences,
// not from a rig's, so a screen test may use it to locate things only while that rig's zoom is
// still 1.
SkyWindow windowFacing(char facing, std::int16_t view = 1, double zoomX = 1, double zoomY = 1) {
    Preferences prefs;
    prefs.skyFacing = facing;
    prefs.skyZoomX = zoomX;
    prefs.skyZoomY = zoomY;
    return SkyWindow::of(vga(), prefs, view);
}

// Both corners are inside the box: 0 to 7 covers eight columns.
int countIn(const SkyRig& rig, const Pixels& frame, int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += rig.at(frame, x, y) == colour ? 1 : 0;
    return n;
}

// Each quarter owns its upper limit: 45 is still N and 45.001 is E. N wraps round, taking in
// everything above 315 as well as 0 to 45.
TEST(FaceDirection, QuartersOfTheHorizon) {
    struct Case {
        double azimuth;
        char facing;
    };
    const Case cases[] = {{0, 'N'},   {45, 'N'},   {45.001, 'E'}, {135, 'E'}, {135.5, 'S'}, {225, 'S'},
                          {250, 'W'}, {315, 'W'}, {315.001, 'N'}, {359.9, 'N'}, {360, 'N'}};
    for (const Case& c : cases) EXPECT_EQ(faceDirection(c.azimuth), c.facing) << c.azimuth;
}

// The centre is half the width rounded down: 595 gives 297 and 639 gives 319.
TEST(SkyWindow, Geometry) {
    const SkyWindow horizon = windowFacing('W');
    EXPECT_EQ(horizon.width, 595);
    EXPECT_EQ(horizon.height, 429);
    EXPECT_EQ(horizon.cx, 297);
    EXPECT_EQ(horizon.cy, 229);
    EXPECT_EQ(horizon.radius, 221);
    EXPECT_EQ(horizon.centre, 270);
    const SkyWindow hemisphere = windowFacing('W', -1);
    EXPECT_EQ(hemisphere.width, 639);
    EXPECT_EQ(hemisphere.cx, 319);
}

TEST(SkyWindow, HorizonViewProjection) {
    struct Case {
        char facing;
        double altitude, azimuth;
        std::optional<Point> at;
    };
    // The points fit x = 297 + 297 cos(altitude) sin(azimuth - centre) and y = 429 (1 -
    // sin(altitude)), rounded. For N, altitude 30 and azimuth 300: 297 - 297 * 0.866 * 0.866 is
    // 74, and 429 * 0.5 is 215.
    const Case cases[] = {
        // Facing N: azimuth 300 lies left of centre; 180 is behind the observer.
        {'N', 30, 300, Point{74, 215}},
        {'N', 30, 180, std::nullopt},
        {'N', 30, 90, Point{554, 215}},   // the window's edge is inside
        {'N', 30, 90.5, std::nullopt},
        {'N', 0, 0, std::nullopt},        // on the horizon: not drawn
        {'N', -10, 0, std::nullopt},
        {'S', 10, 180, Point{297, 355}},
        {'E', 30, 0, Point{40, 215}},
        {'W', 90, 0, Point{297, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowFacing(c.facing).project(c.altitude, c.azimuth), c.at)
            << c.facing << " " << c.altitude << " " << c.azimuth;
    }
    // Zoomed twice across, the star at azimuth 300 lies off the chart.
    const SkyWindow zoomed = windowFacing('N', 1, 2.0, 1.0);
    // A point beside the chart is still projected; only directions behind the observer or not
    // above the horizon give nothing. Rejecting it is left to holdsStar.
    const auto p = zoomed.project(30, 300);
    ASSERT_TRUE(p);
    EXPECT_LT(p->x, 0);
    EXPECT_FALSE(zoomed.holdsStar(*p));

    // The border itself is outside: x runs from 1 to 594 and y from 1 to 428.
    const SkyWindow w = windowFacing('N');
    EXPECT_TRUE(w.holdsStar({1, 1}));
    EXPECT_TRUE(w.holdsStar({594, 428}));
    EXPECT_FALSE(w.holdsStar({0, 5}));
    EXPECT_FALSE(w.holdsStar({595, 5}));
    EXPECT_FALSE(w.holdsStar({5, 429}));
    EXPECT_FALSE(w.holdsStar({5, 0}));
}

// Distance from the middle is 221 cos(altitude), so altitude 30 gives 191 and the zenith falls on
// the centre whatever its azimuth. East is on the left because the chart is seen looking up. The
// last check shows that holdsStar does not test the circle: (0, 470) lies well outside it.
TEST(SkyWindow, HemisphereViewHasNorthUpAndEastLeft) {
    const SkyWindow w = windowFacing('S', -1);
    EXPECT_EQ(w.project(30, 0), (Point{319, 229 - 191}));
    EXPECT_EQ(w.project(30, 90), (Point{319 - 191, 229}));
    EXPECT_EQ(w.project(30, 180), (Point{319, 229 + 191}));
    EXPECT_EQ(w.project(30, 270), (Point{319 + 191, 229}));
    EXPECT_EQ(w.project(90, 123), (Point{319, 229}));
    EXPECT_EQ(w.project(0, 10), std::nullopt);
    EXPECT_TRUE(w.holdsStar({0, 470}));
}

TEST(SkyZoom, RepeatedKeysStopAtTheLimits) {
    // Presses the key until it changes nothing; the number of changes.
    const auto pressUntilStill = [](Preferences& prefs, int code) {
        for (int changes = 0; changes < 100; ++changes) {
            const double x = prefs.skyZoomX, y = prefs.skyZoomY;
            // A zoom key counts as handled even when the limit keeps it from changing anything.
            EXPECT_TRUE(changeSkyZoom(prefs, {false, code}));
            if (prefs.skyZoomX == x && prefs.skyZoomY == y) return changes;
        }
        // No standstill within 100 presses; -1 fails the comparisons with the expected count.
        return -1;
    };
    Preferences prefs;
    const int raises = pressUntilStill(prefs, 'Z');
    // 0.1 has no exact binary form, so after 20 steps the sum may sit just under 3.0 and allow one
    // more.
    EXPECT_TRUE(raises == 20 || raises == 21) << raises;  // steps of 0.1 up to 3.0, perhaps a little past
    EXPECT_GE(prefs.skyZoomX, 3.0);
    EXPECT_LT(prefs.skyZoomX, 3.1);
    EXPECT_EQ(prefs.skyZoomY, prefs.skyZoomX);
    pressUntilStill(prefs, 'z');
    EXPECT_LE(prefs.skyZoomX, 0.1);
    EXPECT_GT(prefs.skyZoomX, 0.0);
    EXPECT_EQ(prefs.skyZoomY, prefs.skyZoomX);

    Preferences across;
    EXPECT_EQ(pressUntilStill(across, 'X'), raises);
    EXPECT_EQ(across.skyZoomY, 1.0);
    pressUntilStill(across, 'y');
    EXPECT_LE(across.skyZoomY, 0.1);
    // Z and z need both factors to qualify.
    EXPECT_TRUE(changeSkyZoom(across, {false, 'Z'}));
    EXPECT_GE(across.skyZoomX, 3.0);
    EXPECT_LE(across.skyZoomY, 0.1);
    EXPECT_TRUE(changeSkyZoom(across, {false, 'z'}));
    EXPECT_GE(across.skyZoomX, 3.0);
    EXPECT_TRUE(changeSkyZoom(across, {false, 'd'}));
    EXPECT_EQ(across.skyZoomX, 1.0);
    EXPECT_EQ(across.skyZoomY, 1.0);
}

TEST(SkyZoom, FunctionKeysAndOtherKeys) {
    struct Case {
        int f;  // 1..10
        double x, y;
    };
    const Case cases[] = {{1, 1.1, 1.1}, {2, 1.2, 1.2}, {5, 1.5, 1.5}, {8, 1.8, 1.8}, {9, 1.9, 2.5}, {10, 2.0, 3.0}};
    for (const Case& c : cases) {
        Preferences prefs;
        EXPECT_TRUE(changeSkyZoom(prefs, {true, platform::key::F1 + c.f - 1}));
        // The comparison is exact, so the expected value takes the same rounding through Real48; a
        // plain double 1.1 could differ in its last bits.
        EXPECT_EQ(prefs.skyZoomX, static_cast<double>(Real48(c.x))) << c.f;
        EXPECT_EQ(prefs.skyZoomY, static_cast<double>(Real48(c.y))) << c.f;
    }
    Preferences prefs;
    // The last key has the letter X as its code but the flag of a function key, so it must not
    // zoom.
    for (const SkyKey other : {SkyKey{true, platform::key::F11}, SkyKey{true, platform::key::Up}, SkyKey{false, 'A'},
                               SkyKey{false, 'M'}, SkyKey{true, 'X'}})
        EXPECT_FALSE(changeSkyZoom(prefs, other));
    EXPECT_EQ(prefs.skyZoomX, 1.0);
}

// The catalogue place of a point at the altitude and azimuth (degrees) at
// Greenwich on the evening of the rig's moment: right ascension in hours,
// declination in degrees.
struct CataloguePlace {
    double rightAscension, declination;
};
// Solves the altitude and azimuth triangle for declination and hour angle, then takes the hour
// angle from the sidereal time. Altitude 30 and azimuth 300 give a declination near 41.4 degrees
// and an hour angle near 92 degrees, so the right ascension is about 6.1 hours behind the sidereal
// time.
CataloguePlace placeAt(double altitude, double azimuth) {
    const double phi = 51.4769 * radiansPerDegree, a = altitude * radiansPerDegree, z = azimuth * radiansPerDegree;
    const double delta = std::asin(std::sin(phi) * std::sin(a) + std::cos(phi) * std::cos(a) * std::cos(z));
    // acos yields only 0 to 180 degrees, so the side of the meridian has to come from the azimuth.
    double h = std::acos((std::sin(a) - std::sin(phi) * std::sin(delta)) / (std::cos(phi) * std::cos(delta)));
    if (std::sin(z) > 0) h = -h;  // east of the meridian: before its passage
    const TimeSettings settings{TimeMode::local, 0, 0, 0, 2026};
    const double sidereal = civilToSidereal(dateToDayNumber(2026, 3, 21), 18.5, settings).localSidereal;
    double ra = sidereal - h / radiansPerDegree / 15;
    // Brings the hours into 0 to 24: -1.5 becomes 22.5.
    ra -= 24 * std::floor(ra / 24);
    return {ra, delta / radiansPerDegree};
}

test::StarFixture fixtureAt(double altitude, double azimuth) {
    const CataloguePlace p = placeAt(altitude, azimuth);
    // Rounding to whole seconds before splitting keeps the seconds field from reaching 60. 19845
    // seconds become 5 h 30 m 45 s.
    const auto seconds = static_cast<int>(std::lround(p.rightAscension * 3600));
    return {seconds / 3600, seconds / 60 % 60, seconds % 60, std::round(p.declination * 60) / 60, 300};
}

TEST(LocalSky, FacingNorthAStarInTheNorthWestIsLeftOfCentre) {
    SkyRig rig(skyScript("5", "N"), true);
    test::writeStars({fixtureAt(30, 300), fixtureAt(30, 180)});
    rig.run(runLocalSky);
    ASSERT_EQ(rig.frontend.frames.size(), 2u);
    EXPECT_EQ(rig.state.prefs.skyFacing, 'N');
    // Frame 0 is the screen on entry, when N is read; frame 1 is the redrawn one.
    const Pixels& north = rig.frontend.frames[1];
    // Where the catalogue record lands, refraction included.
    const SkyWindow w = windowFacing('N');
    const int grey = platform::LightGrey;
    const auto star = countIn(rig, north, 0, 0, w.width, w.height, grey);
    EXPECT_EQ(star, 5);  // one plus sign: the star at azimuth 180 is not drawn
    // The box surrounds the projected point (74, 215).
    EXPECT_EQ(countIn(rig, north, w.cx - 240, 190, w.cx - 200, 220, grey), 5);

    // Facing S the other one is there, on the middle line.
    SkyRig south(skyScript("5", "S"), true);
    test::writeStars({fixtureAt(30, 300), fixtureAt(30, 180)});
    south.run(runLocalSky);
    // The box is three columns wide, just the width of a plus sign, so all five pixels fit only if
    // the star is centred on x 297.
    EXPECT_EQ(countIn(south, south.lastFrame(), w.cx - 1, 190, w.cx + 1, 220, grey), 5);
}

TEST(LocalSky, OpensTowardsTheMoonAtEveryEntry) {
    // Two visits in one script. SPACE ends the first, and run returns true; the second runs out of
    // keys, and run returns false.
    SkyRig rig(skyScript("5", "{UP} ") + skyScript("5", ""));
    // Neither this E nor the N left by the first visit may survive the next entry.
    rig.state.prefs.skyFacing = 'E';
    EXPECT_TRUE(rig.run(runLocalSky));
    EXPECT_EQ(rig.state.prefs.skyFacing, 'N');
    EXPECT_FALSE(rig.run(runLocalSky));
    EXPECT_EQ(rig.state.prefs.skyFacing, 'W');  // the Moon at azimuth 261

    const SkyInstant instant = computeSkyInstant(rig.state);
    EXPECT_NEAR(instant.moonAzimuth, 261, 1);
    EXPECT_NEAR(instant.moonAltitude, 30, 1);
    const auto moon = windowFacing('W').project(instant.moonAltitude, instant.moonAzimuth);
    ASSERT_TRUE(moon);
    // The box holds 169 pixels. The limits accept a thin crescent and refuse a disc that fills it.
    const int lit = countIn(rig, rig.lastFrame(), moon->x - 6, moon->y - 6, moon->x + 6, moon->y + 6, platform::White);
    EXPECT_GT(lit, 3);
    EXPECT_LT(lit, 40);
}

TEST(LocalSky, TheSunJustAboveTheHorizon) {
    // The third argument answers the date and time questions with 18:05, while the Sun is still
    // up.
    SkyRig rig(skyScript("5", "", "2026{ENTER}3{ENTER}21{ENTER}18{ENTER}5{ENTER}0{ENTER}"), true);
    test::writeStars({});
    rig.run(runLocalSky);
    const SkyInstant instant = computeSkyInstant(rig.state);
    ASSERT_GT(instant.sunAltitude, 0);
    const auto sun = windowFacing('W').project(instant.sunAltitude, instant.sunAzimuth);
    ASSERT_TRUE(sun);
    // The Sun is an outline of radius 5 with an empty middle.
    EXPECT_EQ(rig.at(sun->x, sun->y - 5), platform::Yellow);
    EXPECT_EQ(rig.at(sun->x + 5, sun->y), platform::Yellow);
    EXPECT_EQ(rig.at(sun->x, sun->y), 0);
}

TEST(LocalSky, FacingKeys) {
    // The arrows name fixed directions: RIGHT after w ends at E, where a turn to the right from W
    // would give N.
    SkyRig rig(skyScript("5", "{LEFT}{UP}e{DOWN}w{RIGHT}"), true);
    test::writeStars({});
    rig.run(runLocalSky);
    EXPECT_EQ(rig.state.prefs.skyFacing, 'E');
    const platform::Graphics g = vga();
    EXPECT_EQ(test::stripRows(g, rig.lastFrame()),
              test::stripWith(g, "Xx/Yy/Zz/Fkey:ZOOM,[D]ef,[V]iew,[C]on[L]abel,[Mm]ore*,Cle[a]n,[P]rn,\x18\x1a\x19\x1b,"
                                 "SP:Menu"));
}

TEST(LocalSky, SwitchesKeepTheirValuesAndLabelsNeedTheFigures) {
    SkyRig rig(skyScript("5", "cLClvAa{SPACE}"), true);
    test::writeStars({});
    EXPECT_TRUE(rig.run(runLocalSky));
    // Both end at 1: c and C cancel out, and since L is ignored, only l acts on the labels.
    EXPECT_EQ(rig.state.sky.showConstellations, 1);
    EXPECT_EQ(rig.state.sky.showConstellationLabels, 1);
    EXPECT_EQ(rig.state.sky.skyView, -1);
    // The screens shown at the reads of c, L (ignored: no figures), C, l, v, A, a and SPACE.
    ASSERT_EQ(rig.frontend.frames.size(), 8u);
    const platform::Graphics g = vga();
    const Pixels& clean = rig.frontend.frames[6];  // after A: key bar and text panel hidden
    EXPECT_EQ(test::stripRows(g, clean), test::stripWith(g, ""));
    EXPECT_EQ(countIn(rig, clean, 0, 0, 200, 70, platform::White), 0);
    const Pixels& hemisphere = rig.frontend.frames[7];
    EXPECT_GT(countIn(rig, hemisphere, 0, 0, 200, 70, platform::White), 100);
    EXPECT_EQ(test::stripRows(g, hemisphere),
              test::stripWith(g, "Xx/Yy/Zz/Fkey:ZOOM,[D]ef,[V]iew,[C]on[L]abel,[Mm]ore*,Cle[a]n,[P]rint,SP:Menu"));
    // N at the top, S at the bottom, E at the left and W at the right.
    const int red = platform::LightRed;
    // N and S stand just beyond the circle, which spans y 8 to 450, while E and W stand at the
    // window's edges.
    EXPECT_GT(countIn(rig, hemisphere, 315, 1, 322, 8, red), 0);
    EXPECT_GT(countIn(rig, hemisphere, 315, 454, 322, 461, red), 0);
    EXPECT_GT(countIn(rig, hemisphere, 0, 225, 7, 232, red), 0);
    EXPECT_GT(countIn(rig, hemisphere, 631, 225, 638, 232, red), 0);
}

// No star file is written here. The message is held for one wait of 5000, then the screen reads
// keys as usual and SPACE leaves it.
TEST(LocalSky, MissingCatalogueGoesBackToTheKeys) {
    SkyRig rig(skyScript("5", "{SPACE}"), true);
    EXPECT_TRUE(rig.run(runLocalSky));
    EXPECT_EQ(rig.waitsOf(5000), 1u);
    ASSERT_EQ(rig.frontend.frames.size(), 1u);
    const platform::Graphics g = vga();
    const std::string message = "The STARDATA.DAT file is missing from directory";
    // The message, and nothing else left of the altitude scale.
    const Pixels alone = test::textRows(g, 0, 0, message, platform::LightGrey, 0, 7);
    const Pixels shown = test::pixelRows(rig.lastFrame(), 640, 0, 7);
    for (std::size_t i = 0; i < alone.size(); ++i) {
        // The pixels are stored row by row, 640 to a row, so the remainder is x; columns from 595
        // on belong to the altitude scale.
        if (i % 640 >= 595) continue;
        ASSERT_EQ(shown[i], alone[i]) << i;
    }
    // Columns 0 to 594 and rows 8 to 429 make 595 by 422 pixels, all of them black.
    EXPECT_EQ(countIn(rig, rig.lastFrame(), 0, 8, 594, 429, 0), 595 * 422);
    EXPECT_EQ(test::stripRows(g, rig.lastFrame()), test::stripWith(g, "Plotting in progress, please wait..."));
}

}  // namespace
}  // namespace lunovis
