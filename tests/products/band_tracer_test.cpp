// Tracing the bands of small grids: where the boundaries lie (at the
// interpolated limit, at a measure's zero, half-way), how a saddle and a
// meeting of three bands are resolved, holes, and the contours.
#include "products/band_tracer.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace lunovis {
namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

double signedArea(const OutlineRing& ring) {
    double area = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        area += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return area / 2;
}

// Rows of places from the south; xs 0, 1, 2 ... and the rows at y 0, 1, 2 ...
BandTracer traced(const std::vector<std::vector<BandedPlace>>& rows, BandLimits limits,
                  BandTracer::Mode mode = BandTracer::Mode::zones, BandMeasure measure = {}) {
    std::vector<double> xs;
    for (std::size_t j = 0; j < rows.front().size(); ++j) xs.push_back(static_cast<double>(j));
    BandTracer tracer(xs, std::move(limits), mode, std::move(measure));
    for (std::size_t i = 0; i < rows.size(); ++i) tracer.addRow(static_cast<double>(i), rows[i]);
    tracer.finish();
    return tracer;
}

// The western and eastern extent of each band's rings, and its area.
struct Extent {
    double west = 1e9, east = -1e9, area = 0;
    std::size_t rings = 0;
};
std::vector<Extent> extents(const BandTracer& tracer, int bands) {
    std::vector<Extent> out(static_cast<std::size_t>(bands));
    for (const auto& [band, rings] : tracer.rings())
        for (const OutlineRing& ring : rings) {
            Extent& e = out.at(static_cast<std::size_t>(band));
            for (const OutlinePoint& p : ring) {
                e.west = std::min(e.west, p.x);
                e.east = std::max(e.east, p.x);
            }
            e.area += signedArea(ring);
            ++e.rings;
        }
    return out;
}

// Two rows alike: q = 3, 2, 1, 0 from the west; bands of the limits 2.8
// and 0.7 (band 0 from 2.8 up).
std::vector<std::vector<BandedPlace>> slope(bool quantities, bool measures) {
    std::vector<BandedPlace> row;
    for (const double q : {3.0, 2.0, 1.0, 0.0}) {
        BandedPlace p{q >= 2.8 ? 0 : q >= 0.7 ? 1 : 2, quantities ? q : none};
        if (measures) p.measures = {q - 2.9, q - 0.2};  // zeros at x 0.1 and 2.8
        row.push_back(p);
    }
    return {row, row};
}

TEST(BandTracer, BoundariesWhereTheQuantityOrTheMeasureCrossesOrHalfWay) {
    const BandLimits limits{{2.8, 0.7}, 0};
    const BandMeasure byMeasure = [](int a, int b) { return a + b == 1 ? 0 : 1; };
    struct Case {
        const char* name;
        bool quantities, measures;
        double east0, east1;  // where band 0 ends and band 1 ends
    } cases[] = {
        {"the quantity's limits", true, true, 0.2, 2.3},
        {"the measures' zeros", false, true, 0.1, 2.8},
        {"half-way", false, false, 0.5, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BandTracer tracer = traced(slope(c.quantities, c.measures), limits, BandTracer::Mode::zones, byMeasure);
        const std::vector<Extent> e = extents(tracer, 3);
        for (const Extent& band : e) EXPECT_EQ(band.rings, 1u);
        EXPECT_NEAR(e[0].west, 0, 1e-12);
        EXPECT_NEAR(e[0].east, c.east0, 1e-12);
        EXPECT_NEAR(e[1].west, c.east0, 1e-12);
        EXPECT_NEAR(e[1].east, c.east1, 1e-12);
        EXPECT_NEAR(e[2].east, 3, 1e-12);
        // Counter-clockwise, and together the whole grid.
        EXPECT_NEAR(e[0].area, c.east0, 1e-12);
        EXPECT_NEAR(e[0].area + e[1].area + e[2].area, 3, 1e-12);
    }
}

// A boundary is never on a place, even where the quantity is the limit
// itself there, so that each place lies inside its own band.
TEST(BandTracer, NoBoundaryThroughAPlace) {
    const std::vector<BandedPlace> row = {{0, 2.5}, {1, 2.0}};
    const BandTracer tracer = traced({row, row}, BandLimits{{2.5}, 0});
    const std::vector<Extent> e = extents(tracer, 2);
    EXPECT_GT(e[0].east, 0);
    EXPECT_LT(e[0].east, 0.01);
}

// Two corners of one band across from each other: the corners' mean decides
// which band runs through the cell's middle in one piece.
TEST(BandTracer, ASaddleFollowsTheMean) {
    const BandLimits limits{{0.5}, 0};
    struct Case {
        double high, low;  // the quantities of the corners south-west and north-east, and of the others
        std::size_t rings0, rings1;
    } cases[] = {{1, 0.2, 1, 2}, {0.6, 0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high + c.low);
        const BandedPlace high{0, c.high}, low{1, c.low};
        const BandTracer tracer = traced({{high, low}, {low, high}}, limits);
        const std::vector<Extent> e = extents(tracer, 2);
        EXPECT_EQ(e[0].rings, c.rings0);
        EXPECT_EQ(e[1].rings, c.rings1);
        EXPECT_NEAR(e[0].area + e[1].area, 1, 1e-12);
    }
}

TEST(BandTracer, ThreeBandsMeetInACell) {
    const BandTracer tracer = traced({{{0, none}, {1, none}}, {{2, none}, {2, none}}}, BandLimits{});
    const std::vector<Extent> e = extents(tracer, 3);
    double total = 0;
    for (const Extent& band : e) {
        EXPECT_EQ(band.rings, 1u);
        EXPECT_GT(band.area, 0);
        total += band.area;
    }
    EXPECT_NEAR(total, 1, 1e-12);
    // The three rings share the meeting point.
    std::vector<OutlinePoint> meeting;
    for (const OutlinePoint& p : tracer.rings().at(0).front())
        for (const OutlinePoint& q : tracer.rings().at(1).front())
            if (p.x == q.x && p.y == q.y && p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1) meeting.push_back(p);
    ASSERT_EQ(meeting.size(), 1u);
}

// A place of another band inside a band: its island counter-clockwise,
// the hole around it clockwise.
TEST(BandTracer, AnIslandAndItsHole) {
    const BandedPlace sea{0, none}, land{1, none};
    const BandTracer tracer = traced({{sea, sea, sea}, {sea, land, sea}, {sea, sea, sea}}, BandLimits{});
    ASSERT_EQ(tracer.rings().at(0).size(), 2u);
    ASSERT_EQ(tracer.rings().at(1).size(), 1u);
    const double island = signedArea(tracer.rings().at(1).front());
    EXPECT_NEAR(island, 0.5, 1e-12);  // the diamond through the edges' middles
    double outer = signedArea(tracer.rings().at(0)[0]), hole = signedArea(tracer.rings().at(0)[1]);
    if (outer < hole) std::swap(outer, hole);
    EXPECT_NEAR(outer, 4, 1e-12);
    EXPECT_NEAR(hole, -island, 1e-12);
}

// Contours of q = x + 2y every 1: each line on its level, the higher values
// on its left; none across a place without a quantity.
TEST(BandTracer, ContoursOnTheirLevels) {
    const BandLimits limits{{}, 1};
    std::vector<std::vector<BandedPlace>> rows;
    for (int y = 0; y < 4; ++y) {
        rows.emplace_back();
        for (int x = 0; x < 4; ++x) {
            const double q = x + 2 * y + 0.5;
            rows.back().push_back({limits.bandOf(q), q});
        }
    }
    rows[3][3] = {0, none};
    const BandTracer tracer = traced(rows, limits, BandTracer::Mode::contours);
    EXPECT_TRUE(tracer.rings().empty());
    std::set<int> levels;
    for (const auto& [band, line] : tracer.openLines()) {
        levels.insert(band);
        ASSERT_GE(line.size(), 2u);
        for (const OutlinePoint& p : line) {
            EXPECT_NEAR(p.x + 2 * p.y + 0.5, band, 1e-9);
            EXPECT_FALSE(p.x > 2 && p.y > 2);  // the cell of the place without one is left out
        }
        const double dx = line.back().x - line.front().x, dy = line.back().y - line.front().y;
        EXPECT_GT(-dy * 1 + dx * 2, 0);  // the gradient (1, 2) points to the left
    }
    // 9 lies within the cell left out only.
    EXPECT_EQ(levels, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// A jump of the quantity across more levels than an edge can hold (the
// two evenings either side of the date line) is left without contours.
TEST(BandTracer, NoContoursAcrossAJump) {
    const std::vector<BandedPlace> row = {{0, 0.5}, {1, 1.5}, {5000, 5000.5}};
    const BandTracer tracer = traced({row, row}, BandLimits{{}, 1}, BandTracer::Mode::contours);
    const auto lines = tracer.openLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().first, 1);
}

}  // namespace
}  // namespace lunovis
