// The criterion charts and legends on the framebuffer: axes, ranges, ticks
// and titles, boundary curves that agree with the criteria's own tests,
// segments, colours by monitor, Yallop's letters, and the legend texts.
#include "scan/criterion_chart.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/state.h"
#include "scan/world_map.h"
#include "scan_rig.h"

namespace lunovis {
namespace {

using platform::Colour;

// The frame the scan draws the chart in.
constexpr int left = 464, top = 120, width = 145, height = 90, bottom = top + height;

// Draws one criterion's chart on a fresh screen in the constructor, so a test can read pixels at
// once. The monitor type has to be set before the drawing because the colours depend on it. g
// points to the graphics that the rig opened.
struct ChartRig {
    explicit ChartRig(Criterion criterion, char monitor = 'C') {
        rig.state.prefs.monitorType = monitor;
        g = &rig.open();
        drawCriterionChart(rig.state, left, top, width, height, criterion, 10.0);
    }
    int at(int x, int y) const { return g->getPixel(x, y); }
    // The rows of the pixels of a colour in a column, over the whole screen.
    std::vector<int> rowsOf(int x, int colour) const {
        // The search covers the full column and not just the frame, so a curve that runs out of
        // the chart is noticed as well.
        std::vector<int> rows;
        for (int y = 0; y <= g->getMaxY(); ++y)
            if (g->getPixel(x, y) == colour) rows.push_back(y);
        return rows;
    }
    test::ScanRig rig;
    platform::Graphics* g = nullptr;
};

// A boundary agrees with a test when the test's verdict changes across
// every pixel of the curve: a little above and a little below give
// different classes.
struct Boundary {
    Criterion criterion;
    double xMax;
    double yScale;  // pixels per unit of y
    // At 6 pixels a unit half a pixel is 0.083, hence 0.1; at 1 pixel a unit it is 0.5, hence 0.6.
    // A smaller margin could leave both probes on the same side of the true boundary.
    double margin;  // more than half a pixel in units of y
    // Takes the value on the horizontal axis first and the one on the vertical axis second; the
    // lambdas reorder them for the individual criteria.
    std::function<int(double u, double v)> test;
    // Limits the comparison to columns where it returns true. An empty function means that all
    // columns are compared.
    std::function<bool(double u)> judgedByTheCurve;
};

// Yallop's and Bruin's width for a semi-diameter of 16 arcmin is reached at
// this elongation (degrees).
double elongationForWidth(double w) { return std::acos(1 - w / 16) / radiansPerDegree; }

TEST(CriterionChart, CurvesAgreeWithTheCriteriasTests) {
    // Bruin's and Yallop's charts have the crescent width across, while their tests want an
    // elongation. It comes from w = 16 * (1 - cos L): the right end, w = 4, gives cos L = 0.75 and
    // L = 41.4 degrees. Fotheringham is compared up to 23 and Ilyas A above 10.5.
    const std::vector<Boundary> boundaries{
        {fotheringhamCriterion, 25, 6, 0.1, [](double u, double v) { return testFotheringham(v, u); },
         [](double u) { return u <= 23; }},
        {maunderCriterion, 20, 6, 0.1, [](double u, double v) { return testMaunder(v, u); }, nullptr},
        {indianSchochCriterion, 20, 6, 0.1, [](double u, double v) { return testIndianSchoch(v, u); }, nullptr},
        {bruinCriterion, 4, 6, 0.1,
         [](double u, double v) { return testBruin(v, elongationForWidth(u), 16); }, nullptr},
        {ilyasACriterion, 40, 6, 0.1, [](double u, double v) { return testIlyasA(v, u); },
         [](double u) { return u > 10.5; }},
        {ilyasBCriterion, 60, 1, 0.6, [](double u, double v) { return testIlyasB(u, v); }, nullptr},
        {ilyasCCriterion, 40, 6, 0.1, [](double u, double v) { return testIlyasC(v, u); }, nullptr},
        {yallopCriterion, 4, 6, 0.1,
         [](double u, double v) { return testYallop(v, elongationForWidth(u), 16).visibility; }, nullptr},
    };
    for (const Boundary& b : boundaries) {
        SCOPED_TRACE(int(b.criterion));
        ChartRig chart(b.criterion);
        int columnsWithCurve = 0;
        for (int i = 0; i <= width; ++i) {
            // Column 0 is the value 0 and column 145 is xMax, so both edges of the frame are
            // included.
            const double u = i * b.xMax / width;
            const std::vector<int> rows = chart.rowsOf(left + i, Colour::LightRed);
            // Counted before the skip below, so columns that are not compared still show that a
            // curve was drawn there.
            columnsWithCurve += !rows.empty();
            if (b.judgedByTheCurve && !b.judgedByTheCurve(u)) continue;
            for (const int y : rows) {
                // Turns a row back into a value: row 150 at 6 pixels a unit is (210 - 150) / 6 =
                // 10.
                const double v = (bottom - y) / b.yScale;
                // Yallop's chart has several curves in one column, and each must separate two
                // different verdicts.
                EXPECT_NE(b.test(u, v + b.margin), b.test(u, v - b.margin)) << "column " << i << ", value " << v;
            }
        }
        // A chart without a curve would pass the loop untested, so more than 72 of the 146 columns
        // must show one.
        EXPECT_GT(columnsWithCurve, width / 2);
    }
}

TEST(CriterionChart, CurvesAreDrawnOnlyWhereTheirConditionHolds) {
    ChartRig bruin(bruinCriterion);  // crescent width above 0.25 arcmin: from column 10
    for (int i = 0; i <= 9; ++i) EXPECT_TRUE(bruin.rowsOf(left + i, Colour::LightRed).empty()) << i;
    EXPECT_EQ(bruin.rowsOf(left + 10, Colour::LightRed).size(), 1u);
    ChartRig ilyasA(ilyasACriterion);  // elongation above 10: from column 37
    EXPECT_TRUE(ilyasA.rowsOf(left + 36, Colour::LightRed).empty());
    EXPECT_EQ(ilyasA.rowsOf(left + 37, Colour::LightRed).size(), 1u);
    ChartRig yallop(yallopCriterion);  // the D line ends where it reaches 0
    // Column 30 is a width of 0.83, where the lines A to D are all on the chart. At the right
    // edge, width 4, none of them is left.
    EXPECT_EQ(yallop.rowsOf(left + 30, Colour::LightRed).size(), 4u);
    EXPECT_EQ(yallop.rowsOf(left + 145, Colour::LightRed).size(), 0u);
}

// The class numbers do not rise with altitude: 0 lies below the lower line, 2 between the lines
// and 1 above the upper one.
TEST(CriterionChart, SaaoDrawsItsLowerLineInLightRedAndItsUpperLineInLightMagenta) {
    ChartRig chart(saaoCriterion);
    for (int i = 0; i <= width; i += 5) {
        const double u = i * 25.0 / width;
        const std::vector<int> lower = chart.rowsOf(left + i, Colour::LightRed);
        const std::vector<int> upper = chart.rowsOf(left + i, Colour::LightMagenta);
        // These must stop the test, because the first element of both vectors is read just below.
        ASSERT_EQ(lower.size(), 1u);
        ASSERT_EQ(upper.size(), 1u);
        // Half a pixel is 0.083 degrees here, so the probes 0.1 above and below fall clear of the
        // drawn row.
        const double l = (bottom - lower[0]) / 6.0, h = (bottom - upper[0]) / 6.0;
        EXPECT_EQ(testSaao(l - 0.1, u), 0) << i;
        EXPECT_EQ(testSaao(l + 0.1, u), 2) << i;
        EXPECT_EQ(testSaao(h - 0.1, u), 2) << i;
        EXPECT_EQ(testSaao(h + 0.1, u), 1) << i;
    }
}

// Compares the same chart on both monitor types. The boundary pixels have to turn yellow without
// any being lost, so the yellow count on 'B' equals yellow, light red and light magenta together
// on 'C'.
TEST(CriterionChart, OnABlackAndWhiteMonitorTheBoundariesAreYellowLikeTheFrame) {
    for (const Criterion criterion : {saaoCriterion, yallopCriterion, ibnTariqCriterion}) {
        ChartRig colour(criterion, 'C'), mono(criterion, 'B');
        EXPECT_EQ(test::countColour(mono.g->pixels(), Colour::LightRed), 0u);
        EXPECT_EQ(test::countColour(mono.g->pixels(), Colour::LightMagenta), 0u);
        const std::size_t lines = test::countColour(colour.g->pixels(), Colour::LightRed) +
                                  test::countColour(colour.g->pixels(), Colour::LightMagenta);
        // With no boundary pixels the equality below would hold without proving anything.
        EXPECT_GT(lines, 0u);
        EXPECT_EQ(test::countColour(mono.g->pixels(), Colour::Yellow),
                  test::countColour(colour.g->pixels(), Colour::Yellow) + lines);
    }
}

TEST(CriterionChart, SegmentsAndTheRgoOptimumGoThroughTheirPoints) {
    struct Case {
        Criterion criterion;
        std::vector<std::pair<int, int>> points;
    };
    // Ibn Tariq: (40, 15), (48, 11.25), (60, 11.25) at 145/30 and 3.6 pixels a unit.
    // Shaukat: (0, 12.7), (0.8787, 3.4), (4, 3.4) at 36.25 and 6.
    // RGO 67: the line from altitude 10 up to 15 at relative azimuth 0, and
    // a circle of 3 pixels round (0, 10).
    for (const Case& c :
         {Case{ibnTariqCriterion, {{512, 156}, {551, 170}, {580, 170}, {609, 170}}},
          Case{shaukatCriterion, {{464, 134}, {496, 190}, {550, 190}, {609, 190}}},
          Case{rgoCriterion, {{464, 120}, {464, 135}, {464, 147}, {467, 150}, {461, 150}, {464, 153}}}}) {
        ChartRig chart(c.criterion);
        for (const auto& [x, y] : c.points)
            EXPECT_EQ(chart.at(x, y), Colour::LightRed) << int(c.criterion) << ": " << x << ", " << y;
    }
}

TEST(CriterionChart, FrameTicksRangesAndTitles) {
    ChartRig chart(ilyasCCriterion);
    const platform::Graphics& g = *chart.g;
    // The right edge is left + width itself, so the frame spans 146 columns.
    EXPECT_EQ(chart.at(609, 120), Colour::Yellow);
    EXPECT_EQ(chart.at(540, 120), Colour::Yellow);
    EXPECT_EQ(chart.at(609, 150), Colour::Yellow);
    // A tick every 5 of relative azimuth (145/40 pixels a degree), every
    // degree of altitude (6 pixels).
    for (int y = bottom - 3; y <= bottom; ++y) EXPECT_EQ(chart.at(482, y), Colour::Yellow) << y;
    // A horizontal-axis tick is four pixels high and one wide. The first one is at 464 + 5 * 145 /
    // 40 = 482.
    EXPECT_EQ(chart.at(482, bottom - 4), 0);
    EXPECT_EQ(chart.at(483, bottom - 1), 0);
    for (int x = left; x <= left + 2; ++x) EXPECT_EQ(chart.at(x, bottom - 6), Colour::Yellow) << x;
    // The altitude ticks are three pixels long, one shorter than those of the horizontal axis.
    EXPECT_EQ(chart.at(left + 3, bottom - 6), 0);
    // Characters are 8 pixels wide. "40" is centred on the right edge, 609 - 8 = 601, and "0" on
    // the left one, 464 - 4 = 460. The altitude labels end at the frame instead: 464 - 16 = 448
    // for "15" and 464 - 8 = 456 for "0".
    EXPECT_TRUE(test::textShown(g, 601, bottom + 8, "40", Colour::Yellow));
    EXPECT_TRUE(test::textShown(g, 460, bottom + 8, "0", Colour::Yellow));
    EXPECT_TRUE(test::textShown(g, 448, top, "15", Colour::Yellow));
    EXPECT_TRUE(test::textShown(g, 456, bottom - 4, "0", Colour::Yellow));
    EXPECT_TRUE(test::textShown(g, 508, bottom + 4, "Rel Azi", Colour::Yellow));
    EXPECT_TRUE(test::textShown(g, g.pixels(), 460, 137, "Alt-geo", Colour::Yellow, platform::TextDirection::Vertical));

    // The width titles sit lower, under the range labels, centred although wider than the frame.
    ChartRig yallop(yallopCriterion);
    // The 23 characters take 184 pixels and stick out 19 on each side of the frame.
    EXPECT_TRUE(test::textShown(*yallop.g, 445, bottom + 16, "Crescent width (arcmin)", Colour::Yellow));
}

// The rows follow from 210 - 6 * altitude: A at 13.82 gives 127 and B at 11.52 gives 141. C would
// be at 150 and D at 154, where letters 8 pixels high would overlap. The shifts put them at 149
// and 157, exactly one letter height apart.
TEST(CriterionChart, YallopsLettersStandAtTheLeftEndsOfTheirLines) {
    ChartRig chart(yallopCriterion);
    // Rows of the lines at column 1 (A 13.82, B 11.52, C 10.06, D 9.34
    // degrees); C one pixel higher and D three lower.
    EXPECT_TRUE(test::textShown(*chart.g, left, 127, "A", Colour::White));
    EXPECT_TRUE(test::textShown(*chart.g, left, 141, "B", Colour::White));
    EXPECT_TRUE(test::textShown(*chart.g, left, 149, "C", Colour::White));
    EXPECT_TRUE(test::textShown(*chart.g, left, 157, "D", Colour::White));
}

TEST(CriterionChart, NothingForTheBabylonianCriterionAndUnknownNumbers) {
    for (const Criterion criterion : {babylonianCriterion, schaeferCriterion, Criterion{200}}) {
        ChartRig chart(criterion);
        // Colour 0 on every pixel means that not even the frame or a title was drawn.
        EXPECT_EQ(test::countColour(chart.g->pixels(), 0), chart.g->pixels().size()) << int(criterion);
    }
}

// Draws one criterion's legend over a blue screen. On that ground both a black strip and an
// untouched area can be recognised, which a black screen would not allow. The map type chooses the
// layout and has to be set before the drawing.
struct LegendRig {
    LegendRig(Criterion criterion, int mapType, std::uint8_t yallopMoment = 0) {
        rig.state.prefs.mapType = static_cast<std::int16_t>(mapType);
        rig.state.prefs.yallopMoment = yallopMoment;
        g = &rig.open();
        g->setFillStyle(platform::FillStyle::Solid, Colour::Blue);
        g->bar(0, 0, g->getMaxX(), g->getMaxY());
        // The tests look for the title in this colour, the current one on entry, and for notes and
        // symbols in yellow.
        g->setColor(Colour::LightRed);
        // The two numbers come back in the RGO texts as "Alt>10.00" and "Rel azi<0.200".
        drawCriterionLegend(rig.state, criterion, 10.0, 0.2);
    }
    bool shows(int x, int y, std::string_view text, int colour = Colour::Yellow) const {
        return test::textShown(*g, x, y, text, colour);
    }
    test::ScanRig rig;
    platform::Graphics* g = nullptr;
};

// The Babylonian criterion has a line here although it has no chart. Its 41 characters start at
// 639 - 8 * 41 = 311.
TEST(CriterionLegend, TheFullScreenMapHasOneRightAlignedTitleLine) {
    struct Case {
        Criterion criterion;
        std::string line;
    };
    for (const Case& c : {Case{ilyasCCriterion, "Criterion: ILYAS_C - Moon Alt at sunset/Rel Azi"},
                          Case{babylonianCriterion, "Criterion: BABYLONIAN - Age>24h & Lag>48m"},
                          Case{rgoCriterion, "Criterion: RGO SHEET 67- Rel azi<0.200 & Alt>10.00  "}}) {
        LegendRig legend(c.criterion, fullFlatMap);
        // Trailing spaces count towards the width, so the RGO text ends two characters before the
        // edge.
        const int x = legend.g->getMaxX() - 8 * static_cast<int>(c.line.size());
        EXPECT_TRUE(legend.shows(x, 15, c.line, Colour::LightRed)) << c.line;
        // These criteria have no symbols to explain, so nothing yellow may appear on this layout.
        EXPECT_EQ(test::countColour(legend.g->pixels(), Colour::Yellow), 0u) << c.line;
    }
}

// The symbols in the key are tiny: a square of 3 by 3 pixels for solid, a single pixel for dotted.
// Checking the neighbouring pixels tells one from the other.
TEST(CriterionLegend, TheFullScreenMapKeysTheSymbolsOfSaaoAndYallop) {
    LegendRig saao(saaoCriterion, fullFlatMap);
    EXPECT_EQ(saao.g->getPixel(399, 39), 0);  // the black strip
    // Blue just to the right shows that the strip covers the key and not the full width of the
    // map.
    EXPECT_EQ(saao.g->getPixel(401, 39), Colour::Blue);
    EXPECT_TRUE(saao.shows(7, 30, "Easily visible (solid)"));
    EXPECT_TRUE(saao.shows(200, 30, "Visibility improbable (dotted)"));
    for (int y = 33; y <= 35; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(saao.g->getPixel(x, y), Colour::Yellow);
    EXPECT_EQ(saao.g->getPixel(195, 34), Colour::Yellow);
    EXPECT_EQ(saao.g->getPixel(195, 35), 0);

    LegendRig yallop(yallopCriterion, fullFlatMap);
    // Yallop's four entries need a second text row, so the strip reaches further down and right
    // than SAAO's.
    EXPECT_EQ(yallop.g->getPixel(449, 49), 0);
    EXPECT_TRUE(yallop.shows(7, 30, "A:easily visible"));
    EXPECT_TRUE(yallop.shows(7, 40, "B:vis if perfect condition"));
    EXPECT_TRUE(yallop.shows(230, 30, "C:optical aid to find moon"));
    EXPECT_TRUE(yallop.shows(230, 40, "D:vis with optical aid only"));
    // B's plus, C's bar.
    EXPECT_EQ(yallop.g->getPixel(1, 44), Colour::Yellow);
    // The corner next to the left arm is empty, which distinguishes the plus from a filled square.
    EXPECT_EQ(yallop.g->getPixel(1, 43), 0);
    EXPECT_EQ(yallop.g->getPixel(225, 33), Colour::Yellow);
    // No pixel beside the middle, so the mark is a vertical bar and not a plus.
    EXPECT_EQ(yallop.g->getPixel(224, 34), 0);
}

TEST(CriterionLegend, SplitLegendsTitleSubjectAndNotes) {
    // q = maxX - 160 = 479, r = 240.
    LegendRig ilyasC(ilyasCCriterion, splitFlatMap);
    EXPECT_TRUE(ilyasC.shows(464, 90, "Criterion: ILYAS_C ", Colour::LightRed));
    EXPECT_TRUE(ilyasC.shows(429, 100, "Moon Alt at sunset/Rel Azi"));
    EXPECT_TRUE(ilyasC.shows(429, 250, "Sunset: zenith angle=90"));
    EXPECT_TRUE(ilyasC.shows(429, 260, "Above line: visible"));
    EXPECT_TRUE(ilyasC.shows(429, 270, "Below line: not visible"));

    // Uses the sphere layout, and the note about high latitudes appears above the rows where the
    // notes of the flat map begin.
    LegendRig ilyasB(ilyasBCriterion, splitSphereMap);
    EXPECT_TRUE(ilyasB.shows(464, 90, "Criterion: ILYAS_B ", Colour::LightRed));
    EXPECT_TRUE(ilyasB.shows(454, 100, "Moonset Lag/Latitude"));
    EXPECT_TRUE(ilyasB.shows(429, 240, "(Uncertain at lat>50 deg)"));

    LegendRig saao(saaoCriterion, splitFlatMap);
    // The title starts further right than ILYAS_C's because the name is shorter.
    EXPECT_TRUE(saao.shows(479, 90, "Criterion: SAAO ", Colour::LightRed));
    EXPECT_TRUE(saao.shows(429, 260, "Above upper line: visible"));
    EXPECT_TRUE(saao.shows(429, 280, "Below lower line: imposs"));
    for (int y = 263; y <= 265; ++y)
        for (int x = 423; x <= 425; ++x) EXPECT_EQ(saao.g->getPixel(x, y), Colour::Yellow);
    EXPECT_EQ(saao.g->getPixel(424, 274), Colour::Yellow);
    // Blue under the single pixel shows two things: the mark is no larger, and the split layout
    // puts no black strip behind its notes.
    EXPECT_EQ(saao.g->getPixel(424, 275), Colour::Blue);

    LegendRig rgo(rgoCriterion, splitFlatMap);
    EXPECT_TRUE(rgo.shows(429, 100, "Rel azi<0.200 & Alt>10.00  "));
    EXPECT_TRUE(rgo.shows(429, 250, "On line: optimum sighting"));
}

// The moment selects both the subject line and the first note: 0 is sunset, 1 the best time, and 5
// the time when the sun stands 5 degrees below the horizon. \xF8 is the degree sign in code page
// 437. The notes below stay the same, as the check of line D shows.
TEST(CriterionLegend, YallopsSubjectAndFirstNoteFollowItsApplicationTime) {
    struct Case {
        std::uint8_t moment;
        std::string subject, note;
    };
    for (const Case& c : {Case{0, "Rel Alt at sunset/Width", "Sunset= apparent sunset"},
                          Case{1, "Rel Alt at best time/Width", "Best time= sunset+(4/9)*lag"},
                          Case{5, "Rel Alt when sun -5\xF8/Width", "When sun is at -5 degrees"}}) {
        LegendRig legend(yallopCriterion, splitFlatMap, c.moment);
        EXPECT_TRUE(legend.shows(464, 90, "Criterion: YALLOP ", Colour::LightRed));
        // Yallop's texts start at column 424, five pixels to the left of the other criteria's.
        EXPECT_TRUE(legend.shows(424, 100, c.subject)) << int(c.moment);
        EXPECT_TRUE(legend.shows(424, 245, c.note)) << int(c.moment);
        EXPECT_TRUE(legend.shows(424, 310, "Below line D:not visible"));
        EXPECT_EQ(legend.g->getPixel(419, 304), Colour::Yellow);  // D's single pixel
        EXPECT_EQ(legend.g->getPixel(419, 305), Colour::Blue);
    }
}

TEST(CriterionLegend, NothingForNumbersAboveTwelve) {
    LegendRig legend(schaeferCriterion, splitFlatMap);
    // The screen must stay entirely blue: no title, no notes and no strip.
    EXPECT_EQ(test::countColour(legend.g->pixels(), Colour::Blue), legend.g->pixels().size());
}

}  // namespace
}  // namespace lunovis
