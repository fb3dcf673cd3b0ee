// Menu entry 5 end to end on the headless machine: the date, the
// conjunction and the start-day prompt, the walk stopped or run to its end,
// scan.dat, the panel and the keys of the map screen.
#include "scan/scan_screen.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "program/state.h"
#include "platform/files.h"
#include "scan/criterion_chart.h"
#include "scan/scan_file.h"
#include "scan/world_map.h"
#include "scan_rig.h"
#include "base/calendar.h"
#include "ui/format.h"

namespace lunovis {
namespace {

using platform::Colour;

// 2024 March 5 lies in the lunation of the new moon of March 10, 9h TD.
constexpr const char* theDate = "2024{ENTER}3{ENTER}5{ENTER}";

struct ScreenRig : test::ScanRig {
    explicit ScreenRig(const std::string& keys, int mapType = fullFlatMap) : ScanRig(theDate + keys) {
        state.prefs.mapType = static_cast<std::int16_t>(mapType);
    }
    void run() {
        try {
            runGlobalScan(state);
        } catch (const platform::EndOfInput&) {
            ADD_FAILURE() << "the scan did not return";
        }
    }
    // The graphics screen as the last key read saw it, and a screen of its mode.
    const test::Pixels& lastFrame() const { return frontend.frames.back(); }
    const platform::Graphics& mode() {
        if (!screen.isOpen()) {
            screen = machine.graphics;
            int driverNumber = platform::driver::Detect, modeNumber = 0;
            screen.initGraph(driverNumber, modeNumber);
        }
        return screen;
    }
    bool shows(const test::Pixels& frame, int x, int y, std::string_view text, int colour) {
        return test::textShown(mode(), frame, x, y, text, colour);
    }
    int at(const test::Pixels& frame, int x, int y) { return test::pixelAt(mode(), frame, x, y); }
    std::size_t waitsOf(int milliseconds) const {
        std::size_t n = 0;
        for (const test::Wait& w : frontend.waits) n += w.milliseconds == milliseconds;
        return n;
    }
    platform::Graphics screen;
};

TEST(GlobalScan, FindsTheFirstEveningShowsItsSightingsAndWritesThemToScanDat) {
    ScreenRig rig("{ENTER}{ESC}");
    rig.run();
    const auto& screens = rig.frontend.screens;
    // The prompt, as the key that answers it is read.
    const platform::Console::Snapshot& prompt = screens[screens.size() - 2];
    EXPECT_EQ(test::textAt(prompt, 1, 2, 69), "Astronomical New Moon (conjunction): 10 Mar  2024 at 9h   01m 32s  TD");
    EXPECT_EQ(test::textAt(prompt, 1, 4, 36), "Start searching for VISIBLE new moon");
    EXPECT_EQ(test::textAt(prompt, 1, 6, 27), "1. From day of conjunction ");
    EXPECT_EQ(test::textAt(prompt, 1, 7, 30), "2. From day after conjunction ");
    EXPECT_EQ(test::textAt(prompt, 1, 9, 44), "Press 1 or 2  (suggest 1 )                  ");

    const ScanOutcome& found = rig.state.scan.outcome;
    ASSERT_TRUE(found.sightingFound);
    EXPECT_FALSE(found.interrupted);
    EXPECT_EQ(found.passes, 2);
    const auto bytes = platform::readWholeFile(scanFileName);
    ASSERT_TRUE(bytes);
    std::vector<std::uint8_t> expected;
    for (const ScanRecord& r : found.records) {
        const ScanRecordBytes b = encodeScanRecord(r);
        expected.insert(expected.end(), b.begin(), b.end());
    }
    EXPECT_EQ(*bytes, expected);
    EXPECT_GT(found.records.size(), 500u);

    // The beep when the walk ends, and the map screen at its first key.
    EXPECT_EQ(rig.frontend.tones, std::vector<int>{220});
    EXPECT_EQ(rig.waitsOf(200), 1u);
    const test::Pixels& map = rig.lastFrame();
    ASSERT_FALSE(map.empty());
    EXPECT_TRUE(rig.shows(map, 2, 3, "New Moon: 10 Mar 2024", Colour::LightGreen));
    EXPECT_TRUE(rig.shows(map, 200, 3, "9h 01m 32s", Colour::LightGreen));
    EXPECT_TRUE(rig.shows(map, 290, 3, " TD", Colour::LightGreen));
    EXPECT_TRUE(rig.shows(map, 639 - 8 * 23 - 2, 3, "Produced by Lunovis 5.2", Colour::White));
    EXPECT_TRUE(rig.shows(map, 2, 16, "Scanning on: 10 Mar 2024", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 263, 15, "Criterion: ILYAS_C - Moon Alt at sunset/Rel Azi", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 5, 414, "Topocentric  Refraction ON", Colour::LightCyan));
    EXPECT_TRUE(rig.shows(map, 5, 429, "MOST [E]AST/", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 100, 429, "[Y]OUNGEST SIGHTING:", Colour::LightGreen));
    EXPECT_TRUE(rig.shows(map, 265, 429, "16N 127W", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 330, 429, "/17N 127W", Colour::LightGreen));
    EXPECT_TRUE(rig.shows(map, 5, 439, "Azi 266.29   Alt 9.56   Rel Azi 0.00   Elong 9.47", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 5, 449, "Age 17.56 hr   Lag 44.5 min", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 240, 449, "Geometric Sunset ", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 375, 449, "18:34", Colour::LightRed));
    EXPECT_FALSE(rig.shows(map, 639 - 190, 479 - 70, "Scan terminated by user", Colour::LightRed));
    EXPECT_EQ(test::stripRows(rig.mode(), map),
              test::stripWith(rig.mode(), "[P]rint, [M]ap:Full/Split/Sphere, [G]rid, SPACE:Menu"));
    // The sightings are on the map, 1 degree apart west of 127 W.
    EXPECT_GT(test::countColour(map, Colour::LightMagenta), 1000u);
    EXPECT_GT(test::countColour(map, Colour::Yellow), 1000u);

    // The date stays at the evening scanned; the screen ends in text mode.
    const WorkingDateTime& w = rig.state.working;
    EXPECT_EQ(std::vector<int>({w.year, w.month, w.day, w.defaultYear, w.defaultMonth, w.defaultDay}),
              std::vector<int>({2024, 3, 10, 2024, 3, 10}));
    EXPECT_EQ(rig.state.times.dayNumber, dateToDayNumber(2024, 3, 10));
    EXPECT_FALSE(rig.machine.graphics.isOpen());
}

// The key of the full-screen map lies over the coastline and the grid: no
// white line crosses its rows.
TEST(GlobalScan, TheFullMapsKeyIsDrawnOverTheCoastline) {
    for (const Criterion criterion : {yallopCriterion, saaoCriterion}) {
        ScreenRig rig("{ENTER}{ESC}");
        rig.state.prefs.criterion = criterion;
        rig.run();
        const test::Pixels& map = rig.lastFrame();
        ASSERT_FALSE(map.empty());
        const int bottom = criterion == yallopCriterion ? 50 : 40;
        const int right = criterion == yallopCriterion ? 450 : 400;
        int white = 0, yellow = 0;
        for (int y = 30; y <= bottom; ++y)
            for (int x = 1; x <= right; ++x) {
                white += rig.at(map, x, y) == Colour::White;
                yellow += rig.at(map, x, y) == Colour::Yellow;
            }
        EXPECT_EQ(white, 0) << criterion;
        EXPECT_GT(yellow, 100) << criterion;
        if (criterion == yallopCriterion) {
            EXPECT_TRUE(rig.shows(map, 7, 40, "B:vis if perfect condition", Colour::Yellow));
        }
    }
}

// The pieces of the split screen's panel, each drawn alone on a blank screen
// of the adapter's mode.
struct PanelPieces {
    PanelPieces(platform::Adapter adapter, Criterion criterion) : rig("", adapter) {
        State& state = rig.state;
        state.prefs.mapType = splitFlatMap;
        state.prefs.criterion = criterion;
        state.scan.outcome.interrupted = true;  // with "Scan terminated by user"
        state.scan.outcome.sightingFound = true;
        g = &rig.open();
        const auto piece = [&](const std::function<void()>& draw) {
            g->setViewPort(0, 0, g->getMaxX(), g->getMaxY(), true);
            g->clearDevice();
            g->setColor(Colour::LightRed);
            draw();
            pieces.push_back(g->pixels());
        };
        const SplitPanelLayout layout = splitPanelLayout(g->getMaxY());
        piece([&] {
            if (layout.chart)
                drawCriterionChart(state, g->getMaxX() - 175, layout.chartTop, 145, layout.chartHeight, criterion,
                                   state.prefs.rgoChartAltitude);
        });
        piece([&] {
            drawCriterionLegend(state, criterion, state.prefs.rgoChartAltitude, state.prefs.rgoMaxRelAzimuth);
        });
        piece([&] { drawScanPanel(state, 2, false); });  // the evening line
        piece([&] { drawAgeLegend(state); });
        piece([&] { drawScanPanel(state, 3, false); });  // the footer
    }
    // Whether a pixel of piece b lies on or next to one of piece a.
    bool touch(std::size_t a, std::size_t b) const {
        const int w = g->width(), h = g->height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (pieces[b][static_cast<std::size_t>(y * w + x)] == 0) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < w && v < h && pieces[a][static_cast<std::size_t>(v * w + u)] != 0)
                            return true;
                    }
            }
        return false;
    }
    test::ScanRig rig;
    platform::Graphics* g = nullptr;
    std::vector<test::Pixels> pieces;  // chart, legend, evening line, age legend, footer
};

// On every adapter the chart, the criterion's legend and notes, the evening
// line, the age legend and the footer keep clear of each other.
TEST(GlobalScan, TheSplitPanelsDoNotOverlapOnAnyAdapter) {
    using platform::Adapter;
    for (const Adapter adapter : {Adapter::Vga, Adapter::Ega, Adapter::Hercules, Adapter::Cga}) {
        for (const Criterion criterion : {ilyasCCriterion, ilyasBCriterion, saaoCriterion, yallopCriterion}) {
            const PanelPieces p(adapter, criterion);
            SCOPED_TRACE(std::to_string(p.g->getMaxY()) + " lines, criterion " + std::to_string(criterion));
            for (std::size_t a = 0; a < p.pieces.size(); ++a)
                for (std::size_t b = a + 1; b < p.pieces.size(); ++b) EXPECT_FALSE(p.touch(a, b)) << a << " " << b;
        }
    }
    // The tall screens keep their layout.
    for (const int maxY : {479, 599}) {
        const SplitPanelLayout layout = splitPanelLayout(maxY);
        EXPECT_EQ(std::vector<int>({layout.titleY, layout.chartTop, layout.chartHeight, layout.notesY}),
                  std::vector<int>({90, 120, 90, 240}));
        EXPECT_TRUE(layout.chart);
    }
    EXPECT_FALSE(splitPanelLayout(199).chart);
}

TEST(GlobalScan, AKeyStopsTheWalkAndIsTheFirstKeyOfTheMapScreen) {
    ScreenRig rig("2{NOW}M{ESC}");
    rig.run();
    const ScanOutcome& found = rig.state.scan.outcome;
    EXPECT_TRUE(found.interrupted);
    EXPECT_FALSE(found.sightingFound);
    EXPECT_EQ(found.passes, 1);
    EXPECT_TRUE(found.records.empty());
    EXPECT_EQ(std::filesystem::file_size(scanFileName), 0u);
    // M was taken by the map screen: the split flat map, on the day after the conjunction.
    EXPECT_EQ(rig.state.prefs.mapType, splitFlatMap);
    const test::Pixels& map = rig.lastFrame();
    EXPECT_TRUE(rig.shows(map, 639 - 210, 479 - 90, "Scan terminated by user", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 5, 449, "No values yet!", Colour::LightGreen));
    EXPECT_TRUE(rig.shows(map, 639 - 210, 35, "Scanning on: 11 Mar 2024", Colour::LightRed));
    EXPECT_TRUE(rig.shows(map, 639 - 210, 5, "New Moon: 10 Mar 2024", Colour::LightGreen));
    EXPECT_EQ(rig.state.working.day, 11);
    // The keys of the map screen: M, then ESC.
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
}

TEST(GlobalScan, EscapeDuringTheWalkStopsItAndLeavesTheScreen) {
    ScreenRig rig("{ENTER}{NOW}{ESC}");
    rig.run();
    EXPECT_TRUE(rig.state.scan.outcome.interrupted);
    EXPECT_FALSE(rig.machine.graphics.isOpen());
    EXPECT_TRUE(rig.shows(rig.lastFrame(), 639 - 190, 479 - 70, "Scan terminated by user", Colour::LightRed));
}

TEST(GlobalScan, EscapeAtTheDateOrThePromptReturnsWithoutAScan) {
    for (const std::string keys : {"{ESC}", "2024{ENTER}3{ENTER}5{ENTER}{ESC}"}) {
        test::ScanRig rig(keys);
        rig.state.times.dayNumber = 12345.5;
        runGlobalScan(rig.state);
        EXPECT_EQ(rig.state.times.dayNumber, 12345.5) << keys;
        EXPECT_FALSE(std::filesystem::exists(scanFileName)) << keys;
        for (const test::Pixels& frame : rig.frontend.frames) EXPECT_TRUE(frame.empty()) << keys;
        EXPECT_TRUE(rig.frontend.tones.empty());
    }
}

TEST(GlobalScan, AScanDatThatCannotBeCreatedIsReportedAndTheMapKeepsItsSightings) {
    ScreenRig rig("{ENTER}M{ESC}");
    std::filesystem::create_directory(scanFileName);
    rig.run();
    ASSERT_TRUE(rig.state.scan.outcome.sightingFound);
    EXPECT_FALSE(rig.state.scan.recordsSaved);
    EXPECT_TRUE(std::filesystem::is_directory(scanFileName));
    const auto& frames = rig.frontend.frames;
    EXPECT_TRUE(rig.shows(frames[frames.size() - 2], 5, 5, "Disk write error", Colour::LightRed));
    // Redrawn as the split map, from the records of the walk.
    EXPECT_EQ(rig.state.prefs.mapType, splitFlatMap);
    EXPECT_GT(test::countColour(rig.lastFrame(), Colour::LightMagenta), 500u);
}

TEST(GlobalScan, TheGlobeAfterOneRightKeyHasThirtyWestInTheMiddle) {
    ScreenRig rig("{ENTER}{RIGHT}{ESC}", splitSphereMap);
    // The only coastline: the meridian 30 W from the equator to 20 N.
    test::writeFile(worldMapFileName, "x-30y0x-30y20\n");
    rig.run();
    EXPECT_EQ(double(rig.state.scan.view.sphereLongitudeOffset), 30.0);
    const MapFrame f = prepareMapFrame(rig.mode(), splitSphereMap);
    const int r20 = static_cast<int>(RoundEven(f.radius * 0.3420201433256687));
    const auto& frames = rig.frontend.frames;
    const auto meridianInTheMiddle = [&](const test::Pixels& frame) {
        for (int y = f.cy - r20; y <= f.cy; ++y)
            if (rig.at(frame, f.cx, y) != Colour::White) return false;
        return true;
    };
    EXPECT_FALSE(meridianInTheMiddle(frames[frames.size() - 2]));
    EXPECT_TRUE(meridianInTheMiddle(frames.back()));
    EXPECT_EQ(test::stripRows(rig.mode(), frames.back()),
              test::stripWith(rig.mode(), "[P]rint, [M]ap:Full/Split/Sphere, [G]rid, \x18\x1a\x19\x1b, [C]entre, "
                                          "[N]o Tilt, SPACE:Menu"));
}

TEST(GlobalScan, GlobeKeysTurnTiltCentreAndLevelTheView) {
    ScreenRig rig("{ENTER}{LEFT}{LEFT}{DOWN}{DOWN}{UP}CN{DOWN}{RIGHT}{ESC}", splitSphereMap);
    rig.state.scan.view.sphereTilt = 170.0;
    rig.run();
    // Left twice from 0: -60; C: 0; Right: 30.  Down from 170 crosses 180: -175,
    // -160, Up -175, N: 0, Down: 15.
    EXPECT_EQ(double(rig.state.scan.view.sphereLongitudeOffset), 30.0);
    EXPECT_EQ(double(rig.state.scan.view.sphereTilt), 15.0);
}

TEST(GlobalScan, ArrowKeysAndCAreIgnoredOnTheFlatMaps) {
    ScreenRig rig("{ENTER}{RIGHT}{DOWN}C{ESC}");
    rig.run();
    EXPECT_EQ(double(rig.state.scan.view.sphereLongitudeOffset), 0.0);
    EXPECT_EQ(double(rig.state.scan.view.sphereTilt), 0.0);
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
}

TEST(GlobalScan, YReadsOutTheYoungestSightingAndGSwitchesTheGridOff) {
    ScreenRig rig("{ENTER}YG{ESC}");
    rig.state.scan.view.gridOn = 1;
    rig.run();
    EXPECT_EQ(rig.state.scan.readoutChoice, ReadoutChoice::youngest);
    EXPECT_EQ(rig.state.scan.view.gridOn, -1);
    const auto& frames = rig.frontend.frames;
    const test::Pixels& afterY = frames[frames.size() - 2];
    const SightingReadout& r = rig.state.scan.youngestReadout;
    EXPECT_TRUE(rig.shows(afterY, 5, 449, "Age " + fixedText(r.ageDays * 24, 0, 2) + " hr", Colour::LightGreen));
    EXPECT_GT(test::countColour(afterY, Colour::LightGrey), test::countColour(frames.back(), Colour::LightGrey) + 1000);
}

TEST(GlobalScan, PrintOffersThePrinterFromTheMapScreen) {
    ScreenRig rig("{ENTER}P{SPACE}{ESC}");
    rig.run();
    EXPECT_EQ(rig.waitsOf(1500), 1u);  // "Printer not ready!"
    EXPECT_EQ(rig.frontend.keysLeft(), 0u);
}

TEST(GlobalScan, TheGlobeWithoutACoastlineFileSaysSo) {
    ScreenRig rig("{ENTER}{ESC}", splitSphereMap);
    rig.state.dataDirectory.clear();
    rig.run();
    ASSERT_GE(rig.waitsOf(2000), 1u);
    for (const test::Wait& w : rig.frontend.waits)
        if (w.milliseconds == 2000) {
            EXPECT_TRUE(rig.shows(w.graphics, 5, 5, "Map Data not found...", Colour::White));
        }
    EXPECT_FALSE(rig.shows(rig.lastFrame(), 5, 5, "Map Data not found...", Colour::White));
}

TEST(GlobalScan, AFineGridScansAtMostThreeEvenings) {
    // 2024 April 8 (new moon at 18h TD) under RGO 67 at 1 degree limited to
    // 30 S..30 N, with a minimum altitude of 25 degrees that a Moon of less
    // than two days cannot reach: the suggested start is the day after, and
    // the walk gives up after the 10th.
    test::ScanRig rig("2024{ENTER}4{ENTER}8{ENTER}{ENTER}{ESC}");
    rig.state.prefs.scanLongitudeStep = rig.state.prefs.scanLatitudeStep = 1;
    rig.state.prefs.scanLatitudeMin = -30;
    rig.state.prefs.scanLatitudeMax = 30;
    rig.state.prefs.criterion = rgoCriterion;
    rig.state.prefs.rgoMaxRelAzimuth = 0.001;
    rig.state.prefs.rgoMinAltitude = 25;
    runGlobalScan(rig.state);
    const platform::Console::Snapshot& prompt = rig.frontend.screens[rig.frontend.screens.size() - 2];
    EXPECT_EQ(test::textAt(prompt, 1, 9, 26), "Press 1 or 2  (suggest 2) ");
    const ScanOutcome& found = rig.state.scan.outcome;
    EXPECT_FALSE(found.interrupted);
    EXPECT_FALSE(found.sightingFound);
    EXPECT_EQ(found.passes, 2);  // the 9th and the 10th
    EXPECT_EQ(found.evening, dateToDayNumber(2024, 4, 11));
    EXPECT_EQ(rig.state.working.day, 11);
}

}  // namespace
}  // namespace lunovis
