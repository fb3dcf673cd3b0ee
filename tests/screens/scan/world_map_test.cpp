// The world maps on the framebuffer: the frame of each layout, the age
// colours and sighting symbols, the coastline and its latitude test, the
// grid, the legend, the globe's projection and outline, and the redraw from
// scan.dat.
#include "scan/world_map.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "closeup/moon_grid.h"
#include "scan/scan_file.h"
#include "scan_rig.h"

namespace lunovis {
namespace {

using platform::Adapter;
using platform::Colour;
using platform::Point;
using test::Pixels;

// The expected widths and heights are the frame's last column and row, so a full VGA map is 639 by
// 463. The frame has to follow both the map type and the adapter, because the plotting and drawing
// tests below take their expected positions from it.
TEST(MapFrame, FollowsTheLayoutAndTheScreen) {
    struct Case {
        Adapter adapter;
        int mapType;
        int width, height;
        double radius;
    };
    // A full-screen frame stops 16 rows above the last one (479 - 16 = 463, 199 - 16 = 183) and a
    // split one 75 rows above it (479 - 75 = 404, 349 - 75 = 274). The globe's radius is 0.4 of
    // the height, so 0.4 * 463 = 185.2, but 0.35 of it on the CGA.
    for (const Case c : {Case{Adapter::Vga, fullFlatMap, 639, 463, 185.2},
                         Case{Adapter::Vga, splitFlatMap, 415, 404, 161.6},
                         Case{Adapter::Vga, splitSphereMap, 415, 404, 161.6},
                         Case{Adapter::Ega, splitSphereMap, 415, 274, 109.6},
                         Case{Adapter::Cga, fullFlatMap, 639, 183, 0.35 * 183}}) {
        test::ScanRig rig("", c.adapter);
        const MapFrame f = prepareMapFrame(rig.open(), c.mapType);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        // Integer division drops the half: 639 / 2 gives 319 and 463 / 2 gives 231.
        EXPECT_EQ(f.cx, c.width / 2);
        EXPECT_EQ(f.cy, c.height / 2);
        EXPECT_NEAR(f.radius, c.radius, 1e-9);
    }
}

TEST(AgeColour, FiveHourBandsFromWhiteToBlackThenDarkGrey) {
    struct Case {
        double hours;
        int colour;
    };
    // The lower edge of a band belongs to it: 14.9 is still white, 15.0 already yellow. Ages below
    // 15 hours, negative ones included, share white. The bands step down through the sixteen
    // colours but pass over dark grey, which is kept for 85 hours and more, so 44.9 is light blue
    // and 45 light grey. 1e30 does not fit in an int, so the range must be settled before any
    // conversion.
    for (const Case c : {Case{-30, Colour::White}, Case{0, Colour::White}, Case{14.9, Colour::White},
                         Case{15.0, Colour::Yellow}, Case{20, Colour::LightMagenta}, Case{25, Colour::LightRed},
                         Case{30, Colour::LightCyan}, Case{35, Colour::LightGreen}, Case{44.9, Colour::LightBlue},
                         Case{45, Colour::LightGrey}, Case{49.9, Colour::LightGrey}, Case{50, Colour::Brown},
                         Case{79.9, Colour::Blue}, Case{80, Colour::Black}, Case{84.99, Colour::Black},
                         Case{85, Colour::DarkGrey}, Case{1e30, Colour::DarkGrey}})
        EXPECT_EQ(ageColour(c.hours), c.colour) << c.hours;
}

// The 5 x 5 pixels around a point, row by row, as 0 (black) or the colour.
std::vector<int> around(const platform::Graphics& g, Point p) {
    // The order, top row first and left to right, has to match the way shape() reads its drawing,
    // since the two vectors are compared element by element.
    std::vector<int> cells;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) cells.push_back(g.getPixel(p.x + dx, p.y + dy));
    return cells;
}

// Turns a drawing of five rows into the cells around() returns. Spaces only part the rows and are
// skipped; 'o' becomes the symbol's colour, 'c' the separate centre colour and other characters
// black.
std::vector<int> shape(const char* rows, int colour, int centre = -1) {
    std::vector<int> cells;
    for (const char* c = rows; *c; ++c)
        if (*c != ' ') cells.push_back(*c == 'o' ? colour : *c == 'c' ? centre : 0);
    return cells;
}

TEST(PlotSighting, TheClassGivesTheSymbolAndTheAgeItsColour) {
    constexpr const char* block = "..... .ooo. .ooo. .ooo. .....";
    constexpr const char* plus = "..... ..o.. .ooo. ..o.. .....";
    constexpr const char* bar = "..... ..o.. ..o.. ..o.. .....";
    constexpr const char* single = "..... ..... ..o.. ..... .....";
    constexpr const char* yellowCentre = "..... ..... ..c.. ..... .....";
    struct Case {
        double hours;
        int visibility;
        Criterion criterion;
        const char* expected;
        int colour;
    };
    // Classes 1, 2 and 3 give block, plus and bar, and 4 and above a single pixel. Class 2 depends
    // on the criterion: a plus under Ilyas C and Yallop, a single pixel under SAAO. At 3 hours the
    // white block covers the yellow pixel set before it, while at exactly 1.0 hour no symbol
    // follows and the yellow stays.
    for (const Case c :
         {Case{20, 1, ilyasCCriterion, block, Colour::LightMagenta},
          Case{20, 2, ilyasCCriterion, plus, Colour::LightMagenta},
          Case{20, 3, yallopCriterion, bar, Colour::LightMagenta},
          Case{20, 4, yallopCriterion, single, Colour::LightMagenta},
          Case{20, 7, yallopCriterion, single, Colour::LightMagenta},
          Case{20, 2, saaoCriterion, single, Colour::LightMagenta},
          Case{20, 2, yallopCriterion, plus, Colour::LightMagenta},
          Case{3, 1, ilyasCCriterion, block, Colour::White},            // below 5 h: a yellow pixel, then the symbol
          Case{1.0, 1, ilyasCCriterion, yellowCentre, Colour::Yellow},  // not above 1 h: the yellow pixel alone
          Case{90, 2, ilyasCCriterion, plus, Colour::DarkGrey}}) {
        SCOPED_TRACE(testing::Message() << c.hours << " h, class " << c.visibility << ", criterion "
                                        << int(c.criterion));
        test::ScanRig rig;
        rig.state.prefs.criterion = c.criterion;
        platform::Graphics& g = rig.open();
        plotSighting(rig.state, c.hours, 0, 0, c.visibility, false);
        const MapFrame f = prepareMapFrame(g, fullFlatMap);
        // Latitude 0, longitude 0 falls on half pixels, 639 / 2 = 319.5 and 463 / 2 = 231.5, which
        // are plotted at 320 and 232. Adding the remainder gives this rounded-up point; the
        // frame's own cx and cy, 319 and 231, would be one pixel off.
        EXPECT_EQ(around(g, {f.width / 2 + (f.width % 2), f.height / 2 + (f.height % 2)}),
                  shape(c.expected, c.colour, Colour::Yellow));
    }
}

// The column is W * (longitude / 360 + 0.5) and the row H * (0.5 - latitude / 180), rounded. On
// the split map 90 W gives 415 * 0.25 = 103.75, column 104, and 30 N gives 404 / 3 = 134.67, row
// 135.
TEST(PlotSighting, TheFlatMapsPlaceLongitudes180AtTheEdgesAndTheMarkerAlwaysFlat) {
    struct Case {
        int mapType;
        int latitude, longitude;
        bool marker;
        Point at;
    };
    // Full-screen: W 639, H 463; split: W 415, H 404.
    for (const Case c : {Case{fullFlatMap, 0, 180, false, {639, 232}}, Case{fullFlatMap, 0, -180, false, {0, 232}},
                         Case{fullFlatMap, 90, 0, false, {320, 0}}, Case{fullFlatMap, -90, 90, false, {479, 463}},
                         Case{splitFlatMap, 30, -90, false, {104, 135}},
                         Case{splitSphereMap, 80, 180, true, {415, 22}}}) {
        SCOPED_TRACE(testing::Message() << c.mapType << ": " << c.latitude << ", " << c.longitude);
        test::ScanRig rig;
        rig.state.prefs.mapType = static_cast<std::int16_t>(c.mapType);
        platform::Graphics& g = rig.open();
        // Class 4 sets one pixel, so the position can be checked exactly. The marker case uses 1.0
        // hour to get the yellow pixel alone, and a place at 180 degrees, which the unturned globe
        // would hide: it shows only because the marker ignores the globe's projection.
        plotSighting(rig.state, c.marker ? 1.0 : 10.0, c.latitude, c.longitude, 4, c.marker);
        EXPECT_EQ(g.getPixel(c.at.x, c.at.y), c.marker ? Colour::Yellow : Colour::White);
        // All pixels but one are still black, so nothing was plotted at a second place.
        EXPECT_EQ(test::countColour(g.pixels(), 0), g.pixels().size() - 1);
    }
    // North of the pole the row would be above the screen: nothing is drawn.
    test::ScanRig rig;
    platform::Graphics& g = rig.open();
    // The row comes to 463 * (0.5 - 91 / 180) = -2.57, and the block of class 1 reaches only one
    // row further down, so no part of it may appear.
    plotSighting(rig.state, 10.0, 91, 0, 1, false);
    EXPECT_EQ(test::countColour(g.pixels(), 0), g.pixels().size());
}

TEST(Globe, ProjectsTheMiddleMeridianAndLatitudeToTheCentre) {
    // The expected points follow from the centre and radius alone; the frame's width and height
    // play no part in them.
    MapFrame f;
    f.cx = 200;
    f.cy = 150;
    f.radius = 100.0;
    struct Case {
        double offset, tilt, latitude, longitude;
        std::optional<Point> at;
    };
    // The offset is added to the longitude, so an offset of 30 brings 30 W to the middle, and 170
    // with 170 W also gives 0. The tilt brings that latitude to the centre; beyond 90 it goes over
    // the pole, so 135 centres 45 N on the 180 degree meridian. A point exactly 90 degrees away
    // lies on the edge and still counts as visible, as (300, 150) does; at 30 degrees the shift is
    // 100 * sin 30 = 50 pixels.
    for (const Case c : {Case{0, 0, 0, 0, Point{200, 150}}, Case{0, 0, 0, 90, Point{300, 150}},
                         Case{0, 0, 90, 0, Point{200, 50}}, Case{0, 0, 0, -30, Point{150, 150}},
                         Case{30, 0, 0, -30, Point{200, 150}}, Case{-30, 0, 0, 30, Point{200, 150}},
                         Case{0, 0, 0, 180, std::nullopt}, Case{0, 0, 0, 100, std::nullopt},
                         Case{30, 0, 0, 150, std::nullopt}, Case{0, 45, 45, 0, Point{200, 150}},
                         Case{0, 90, 90, 123, Point{200, 150}}, Case{0, 90, 0, 0, Point{200, 250}},
                         Case{0, 90, -10, 0, std::nullopt}, Case{0, 135, 45, 180, Point{200, 150}},
                         Case{170, 0, 0, -170, Point{200, 150}}}) {
        SCOPED_TRACE(testing::Message() << c.offset << "/" << c.tilt << ": " << c.latitude << ", " << c.longitude);
        EXPECT_EQ(projectOnGlobe(f, c.offset, c.tilt, c.latitude, c.longitude), c.at);
    }
}

// Writes a coastline of one polyline per entry.
void writeCoastline(const std::vector<std::string>& polylines) {
    // The file goes into the working directory, so the rig with its scratch directory must exist
    // before this is called. A line with a lone asterisk ends each polyline and keeps it from
    // being joined to the next. An empty list still leaves a file, holding just the opening
    // comment line.
    std::string text = "* a coastline for the test\n";
    for (const std::string& p : polylines) text += p + "\n*\n";
    test::writeFile(worldMapFileName, text);
}

TEST(FlatMap, DrawsSegmentsOnlyToLatitudesAboveSixtySouthAndUpToSeventyFiveNorth) {
    test::ScanRig rig;
    rig.state.dataDirectory.clear();
    // Each polyline has its own range of longitudes, so its pixels can be counted apart from the
    // others. They try a start south of the limit, an end exactly on 60 S, an end exactly on 75 N,
    // an end just beyond it, and both ends outside.
    writeCoastline({"x-150y-70x-140y0", "x-100y0x-90y-60", "x-50y0x-40y75", "x0y0x10y75.5", "x50y-61x60y-60"});
    platform::Graphics& g = rig.open();
    drawFlatMap(rig.state);
    const MapFrame f = prepareMapFrame(g, fullFlatMap);
    // White pixels in the columns of each polyline.
    const auto whiteIn = [&](int fromLongitude, int toLongitude) {
        // A drawn segment here spans 70 or 75 degrees of latitude, about 180 rows or more, so a
        // count above 60 means the line is there and a count of 1 means only its first point.
        std::size_t n = 0;
        for (int x = f.cx + static_cast<int>(std::lround(fromLongitude * f.cx / 180.0));
             x <= f.cx + static_cast<int>(std::lround(toLongitude * f.cx / 180.0)); ++x)
            for (int y = 0; y <= g.getMaxY(); ++y) n += g.getPixel(x, y) == Colour::White;
        return n;
    };
    EXPECT_GT(whiteIn(-150, -140), 60u);  // starts at 70 S, ends on the equator: drawn
    EXPECT_EQ(whiteIn(-100, -90), 1u);    // ends at 60 S: only its first point
    EXPECT_GT(whiteIn(-50, -40), 60u);    // ends at 75 N: drawn
    EXPECT_EQ(whiteIn(0, 10), 1u);        // ends at 75.5 N
    EXPECT_EQ(whiteIn(50, 60), 0u);       // starts and ends south of 60 S
}

// Clearing the data directory leaves only the empty scratch directory to look in. The flat map
// passes over the missing file without a wait, unlike the globe, which shows a message first.
TEST(FlatMap, WithoutACoastlineFileDrawsNothingAndSaysNothing) {
    test::ScanRig rig;
    rig.state.dataDirectory.clear();
    platform::Graphics& g = rig.open();
    drawFlatMap(rig.state);
    EXPECT_EQ(test::countColour(g.pixels(), 0), g.pixels().size());
    EXPECT_TRUE(rig.frontend.waits.empty());
}

TEST(FlatGrid, MeridiansParallelsAndLabelsThenTheLegend) {
    struct Case {
        bool full;
        std::int16_t gridOn;
    };
    for (const Case c : {Case{false, 1}, Case{true, 1}, Case{false, -1}}) {
        SCOPED_TRACE(testing::Message() << c.full << " " << c.gridOn);
        test::ScanRig rig;
        rig.state.scan.view.gridOn = c.gridOn;
        platform::Graphics& g = rig.open();
        drawFlatGrid(rig.state, c.full);
        const MapFrame f = prepareMapFrame(g, fullFlatMap);  // W 639, H 463, cx 319, cy 231
        // A meridian (45 E) near the top and the bottom of the map, and a parallel at 90 S.
        const int meridian = f.cx + static_cast<int>(std::lround(f.width * 3 / 24.0));
        // Counts the light grey pixels of a rectangle, edges included. The meridian tested is 639
        // * 3 / 24 = 79.875, so 80 columns right of the centre, at 399.
        const auto greyIn = [&](int x0, int x1, int y0, int y1) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) n += g.getPixel(x, y) == Colour::LightGrey;
            return n;
        };
        const bool grid = c.gridOn == 1;
        // With the full argument set, the grid leaves out the top of the meridians and the line
        // along the bottom edge, but keeps the middle of the map.
        EXPECT_EQ(greyIn(meridian, meridian, 20, 60) > 0, grid && !c.full);
        EXPECT_EQ(greyIn(meridian, meridian, 200, 220) > 0, grid);
        EXPECT_EQ(greyIn(100, 200, f.height, f.height) > 0, grid && !c.full);
        EXPECT_EQ(greyIn(100, 200, f.cy - 77, f.cy - 77) > 0, grid);  // 30 N
        // Dotted: two pixels on, two off.
        if (grid) {
            // Rows 200 to 220 are 21 pixels, which a solid line would fill completely.
            EXPECT_LT(greyIn(meridian, meridian, 200, 220), 21);
        }
        // Characters are 8 pixels wide, so starting 4 pixels left of the line centres one digit
        // and 8 pixels left centres two. 90 E lies a quarter of the width, 160 columns, from the
        // middle.
        EXPECT_EQ(test::textShown(g, f.cx - 4, f.height / 2, "0", Colour::LightGrey), grid);
        EXPECT_EQ(test::textShown(g, f.cx + 160 - 8, f.height / 2, "90", Colour::LightGrey), grid);
        EXPECT_EQ(test::textShown(g, 312, f.cy - 154, "60", Colour::LightGrey), grid);
        // The legend in every case, bottom right.
        const int a = g.getMaxX() - 110, b = g.getMaxY() - 16;
        EXPECT_TRUE(test::textShown(g, a, b - 34, "<15 h", Colour::White));
        EXPECT_TRUE(test::textShown(g, a, b - 24, "15-20h", Colour::Yellow));
        EXPECT_TRUE(test::textShown(g, a, b - 14, "20-25h", Colour::LightMagenta));
        EXPECT_TRUE(test::textShown(g, a + 60, b - 34, "25-30h", Colour::LightRed));
        EXPECT_TRUE(test::textShown(g, a + 60, b - 24, "30-35h", Colour::LightCyan));
        EXPECT_TRUE(test::textShown(g, a + 60, b - 14, "35-40h", Colour::LightGreen));
        // The drawing colour is left at light grey even when the grid is off and only the legend
        // has been drawn.
        EXPECT_EQ(g.getColor(), Colour::LightGrey);
    }
}

TEST(AgeLegend, SplitLayoutsSayWhatTheColoursMean) {
    test::ScanRig rig;
    rig.state.prefs.mapType = splitSphereMap;
    platform::Graphics& g = rig.open();
    drawAgeLegend(rig.state);
    // The split layouts start the legend 210 pixels from the right edge instead of 110 and put two
    // caption lines above it; the second column stays 60 pixels to the right of the first.
    const int a = g.getMaxX() - 210, b = g.getMaxY() - 16;
    EXPECT_TRUE(test::textShown(g, a, b - 60, "Moon age at", Colour::White));
    EXPECT_TRUE(test::textShown(g, a, b - 50, "apparent sunset:", Colour::White));
    EXPECT_TRUE(test::textShown(g, a + 60, b - 14, "35-40h", Colour::LightGreen));
}

TEST(SphereMap, OutlineIsTheLibraryCircleOn640By480AndDottedElsewhere) {
    for (const Adapter adapter : {Adapter::Vga, Adapter::Ega}) {
        test::ScanRig rig("", adapter);
        rig.state.prefs.mapType = splitSphereMap;
        // A coastline without polylines avoids both the missing-file message and any segments, so
        // the outline is all that is drawn. The file in the working directory is used although the
        // rig's data directory is still set.
        writeCoastline({});
        platform::Graphics& g = rig.open();
        drawSphereMap(rig.state);
        const MapFrame f = prepareMapFrame(g, splitSphereMap);
        // Copying the screen gives the comparison the same mode and size, so whole framebuffers
        // can be compared after it is cleared.
        platform::Graphics expected = g;
        expected.clearDevice();
        expected.setColor(Colour::White);
        const int radius = static_cast<int>(std::lround(f.radius));
        if (adapter == Adapter::Vga)
            expected.circle(f.cx, f.cy, radius);
        else
            drawDottedCircle(expected, f.cx, f.cy, radius, Colour::White);
        EXPECT_EQ(g.pixels(), expected.pixels()) << int(adapter);
    }
}

TEST(SphereMap, DropsEverySegmentWithAnEndOnTheHiddenSide) {
    test::ScanRig rig;
    rig.state.prefs.mapType = splitSphereMap;
    rig.state.scan.view.sphereLongitudeOffset = 30.0;  // 30 W in the middle
    // The first polyline is wholly visible. The other two each start 100 degrees from the middle,
    // at 70 E and 130 W, and end only 80 degrees from it, at 50 E and 110 W; the hidden start is
    // enough to drop them.
    writeCoastline({"x-30y0x-30y20", "x70y0x50y0", "x-130y10x-110y10"});
    platform::Graphics& g = rig.open();
    drawSphereMap(rig.state);
    const MapFrame f = prepareMapFrame(g, splitSphereMap);
    // 161.6 * sin 20 is 55.27, so the meridian covers 55 rows above the centre and the centre
    // itself, 56 pixels.
    const int r20 = static_cast<int>(std::lround(f.radius * std::sin(20 * radiansPerDegree)));
    // The meridian 30 W from the equator to 20 N runs straight up from the centre.
    for (int y = f.cy - r20; y <= f.cy; ++y) EXPECT_EQ(g.getPixel(f.cx, y), Colour::White) << y;
    // 70 E is on the hidden side (100 degrees from the middle), 50 E is not.
    const Point near50 = *projectOnGlobe(f, 30, 0, 0, 50);
    EXPECT_EQ(g.getPixel(near50.x, near50.y), 0);
    // Both ends hidden at 130 W and 110 W.
    std::size_t white = test::countColour(g.pixels(), Colour::White);
    platform::Graphics outline = g;
    outline.clearDevice();
    outline.setColor(Colour::White);
    outline.circle(f.cx, f.cy, static_cast<int>(std::lround(f.radius)));
    // The meridian ends well inside the outline of radius 162, so the two share no pixel and their
    // counts add up. Any further white pixel, such as a piece of a dropped segment, would break
    // the equality.
    EXPECT_EQ(white, test::countColour(outline.pixels(), Colour::White) + static_cast<std::size_t>(r20) + 1);
}

TEST(SphereMap, WithoutACoastlineFileSaysSoForTwoSecondsAndKeepsTheOutline) {
    test::ScanRig rig;
    rig.state.prefs.mapType = splitSphereMap;
    rig.state.dataDirectory.clear();
    platform::Graphics& g = rig.open();
    drawSphereMap(rig.state);
    ASSERT_EQ(rig.frontend.waits.size(), 1u);
    EXPECT_EQ(rig.frontend.waits[0].milliseconds, 2000);
    // The message is gone by the time the call returns, so it is looked for in the screen recorded
    // at the wait.
    EXPECT_TRUE(test::textShown(g, rig.frontend.waits[0].graphics, 5, 5, "Map Data not found...", Colour::White));
    // Afterwards only the outline is left.
    const MapFrame f = prepareMapFrame(g, splitSphereMap);
    platform::Graphics outline = g;
    outline.clearDevice();
    outline.setColor(Colour::White);
    outline.circle(f.cx, f.cy, static_cast<int>(std::lround(f.radius)));
    EXPECT_EQ(g.pixels(), outline.pixels());
    EXPECT_EQ(g.getColor(), Colour::White);
}

TEST(SphereGrid, DotsTheParallelsAndMeridiansOnTheNearSide) {
    test::ScanRig rig;
    rig.state.prefs.mapType = splitSphereMap;
    platform::Graphics& g = rig.open();
    drawSphereGrid(rig.state);
    const MapFrame f = prepareMapFrame(g, splitSphereMap);
    // Each point lies on a line at a multiple of 30 degrees: (0, 37) on the equator, (60, -89) on
    // the parallel 60 N close to the edge, (17, 30) and (-45, -60) on meridians. The point at 15,
    // 15 tested afterwards is on none of them.
    for (const auto& [latitude, longitude] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 37}, {60, -89}, {17, 30}, {-45, -60}}) {
        const Point p = *projectOnGlobe(f, 0, 0, latitude, longitude);
        EXPECT_EQ(g.getPixel(p.x, p.y), Colour::White) << latitude << ", " << longitude;
    }
    const Point off = *projectOnGlobe(f, 0, 0, 15, 15);
    EXPECT_EQ(g.getPixel(off.x, off.y), 0);
}

TEST(RedrawMap, ClearsAndReplotsScanDatOnTheNextMapType) {
    test::ScanRig rig;
    // This flag makes the redraw take its sightings from scan.dat rather than from the records in
    // memory.
    rig.state.scan.recordsSaved = true;
    ASSERT_TRUE(writeScanFile(scanFileName, std::vector<ScanRecord>{{10, 20, 1, 22.0}, {30, -150, 2, 16.0}}));
    platform::Graphics& g = rig.open();
    // Filling the screen with red first makes any area that is not cleared show up.
    g.setFillStyle(platform::FillStyle::Solid, Colour::Red);
    g.bar(0, 0, g.getMaxX(), g.getMaxY());
    redrawMap(rig.state, true);
    EXPECT_EQ(rig.state.prefs.mapType, splitFlatMap);
    EXPECT_EQ(g.getPixel(g.getMaxX(), g.getMaxY()), 0);  // the whole screen was cleared
    const MapFrame f = prepareMapFrame(g, splitFlatMap);
    // Under the coastline and the grid drawn over them, the sightings' centres.
    EXPECT_EQ(g.getPixel(232, 181), Colour::LightMagenta);  // 10 N 20 E at (231, 180)
    // The plus of class 2 has its centre at column 35, row 135 (415 / 12 = 34.58, 404 / 3 =
    // 134.67); the pixel read is its lower arm.
    EXPECT_EQ(g.getPixel(static_cast<int>(std::lround(f.width * (-150 / 360.0 + 0.5))),
                         static_cast<int>(std::lround(f.height / 3.0)) + 1),
              Colour::Yellow);
    EXPECT_TRUE(test::textShown(g, g.getMaxX() - 210, g.getMaxY() - 76, "Moon age at", Colour::White));

    // On the globe turned to 150 W only the second is on the near side;
    // a redraw of the same type clears only the map, not the panel.
    rig.state.prefs.mapType = splitSphereMap;
    // 20 E is now 170 degrees from the middle and hidden, while 30 N 150 W lies on the middle
    // meridian.
    rig.state.scan.view.sphereLongitudeOffset = 150.0;
    g.setFillStyle(platform::FillStyle::Solid, Colour::Red);
    // The red patch lies right of the map, whose last column is 415, so it survives only if the
    // panel is left alone.
    g.bar(g.getMaxX() - 5, 0, g.getMaxX(), 5);
    redrawMap(rig.state, false);
    EXPECT_EQ(g.getPixel(g.getMaxX(), 0), Colour::Red);
    const MapFrame s = prepareMapFrame(g, splitSphereMap);
    const Point second = *projectOnGlobe(s, 150, 0, 30, -150);
    EXPECT_EQ(g.getPixel(second.x, second.y + 1), Colour::Yellow);
    EXPECT_FALSE(projectOnGlobe(s, 150, 0, 0, 0));
}

TEST(RedrawMap, PlotsTheWalksOwnRecordsWhenScanDatCouldNotBeWritten) {
    test::ScanRig rig;
    // A stale scan.dat from another scan is not what this screen found.
    ASSERT_TRUE(writeScanFile(scanFileName, std::vector<ScanRecord>{{-10, 60, 1, 22.0}}));
    rig.state.scan.recordsSaved = false;
    // The column, 639 * (80 / 360 + 0.5) = 461.5, is a tie, but the 3 x 3 block of class 1 covers
    // 462 whichever way it is rounded. The age of 31 hours makes it light cyan, unlike the 22
    // hours in the file.
    rig.state.scan.outcome.records = {{-10, 80, 1, 31.0}};
    platform::Graphics& g = rig.open();
    redrawMap(rig.state, false);
    const MapFrame f = prepareMapFrame(g, fullFlatMap);
    ASSERT_EQ(f.width, 639);
    EXPECT_EQ(g.getPixel(462, 258), Colour::LightCyan);  // 10 S 80 E at (462, 257)
    EXPECT_EQ(g.getPixel(426, 258), 0);                  // 10 S 60 E
}

}  // namespace
}  // namespace lunovis
