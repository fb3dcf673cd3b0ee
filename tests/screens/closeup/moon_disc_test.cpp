#include "closeup/moon_disc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "platform/console.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

using platform::Graphics;

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180;
constexpr int radius = 100, cx = 320, cy = 240;

// A black 640 x 480 screen drawing in white with a solid white fill.
Graphics whiteOnBlack() {
    Graphics g;
    int driverNumber = platform::driver::Detect, modeNumber = 0;
    g.initGraph(driverNumber, modeNumber);
    g.setColor(platform::White);
    g.setFillStyle(platform::FillStyle::Solid, platform::White);
    return g;
}

double litShare(const Graphics& g) {
    const auto& p = g.pixels();
    const auto lit = static_cast<double>(p.size()) - static_cast<double>(std::count(p.begin(), p.end(), 0));
    return lit / (pi * radius * radius);
}

// Whether the pixel at (x, y) from the centre, y upwards, is lit.
bool lit(const Graphics& g, int x, int y) { return g.getPixel(cx + x, cy - y) != 0; }

TEST(CrescentArcLength, RisesFromSevenToFiftyDegrees) {
    const struct {
        double elongation, arc;
    } cases[] = {{0, 0}, {7, 0}, {10, 87.662}, {20, 160.163}, {50, 180}, {120, 180}};
    for (const auto& c : cases) EXPECT_NEAR(crescentArcLength(c.elongation), c.arc, 5e-4) << c.elongation;
    EXPECT_NEAR(crescentArcLength(7.0001), 0.7, 0.1);
    EXPECT_NEAR(crescentArcLength(49.9999), 179.7, 0.1);
}

TEST(LimbAndTerminatorPoint, TerminatorIsTheHalfEllipseAcrossTheDisc) {
    // rot 0: the midpoint of the bright limb (k = 0) lies on +x.
    const struct {
        int k;
        double d;
        double limbX, limbY, terminatorX, terminatorY;
    } cases[] = {
        {0, 0, 100, 0, 100, 0},                                             // new: terminator on the limb
        {30, 0, 86.603, 50, 86.603, 50},
        {0, 90, 100, 0, 0, 0},                                              // quarter: the centre
        {30, 90, 86.603, 50, 0, 50},                                        // on the cusp line
        {30, 180, 86.603, 50, -86.603, 50},                                 // full: the far limb
        {30, 60, 86.603, 50, 43.301, 50},
        {-60, 270, 50, -86.603, 0, -86.603},
        {90, 45, 0, 100, 0, 100},                                           // the cusp
    };
    for (const auto& c : cases) {
        const LimbAndTerminator p = limbAndTerminatorPoint(c.k, radius, c.d, 0);
        EXPECT_NEAR(p.limbX, c.limbX, 1e-3) << c.k << " " << c.d;
        EXPECT_NEAR(p.limbY, c.limbY, 1e-3) << c.k << " " << c.d;
        EXPECT_NEAR(p.terminatorX, c.terminatorX, 1e-3) << c.k << " " << c.d;
        EXPECT_NEAR(p.terminatorY, c.terminatorY, 1e-3) << c.k << " " << c.d;
    }
    // rot turns both points clockwise.
    const LimbAndTerminator turned = limbAndTerminatorPoint(0, radius, 60, pi / 2);
    EXPECT_NEAR(turned.limbX, 0, 1e-9);
    EXPECT_NEAR(turned.limbY, -100, 1e-9);
    EXPECT_NEAR(turned.terminatorY, -50, 1e-9);
}

// The lit share of the disc and pixels that must be lit or dark, north up,
// for the elongation in longitude and the bright-limb angle.  The bright limb
// lands at chi anticlockwise from the top for the waxing and the waning Moon
// alike: chi 90 degrees (east) is the left side, 270 the right.
TEST(DrawMoonDisc, PhasesAndTheMirrorOfTheWaningMoon) {
    const struct {
        const char* name;
        double elongationInLongitude, chi;
        double share;
        std::pair<int, int> litPoint, darkPoint;
    } cases[] = {
        {"new", 0, 270, 0.0, {100, 0}, {90, 0}},  // only the outline along the limb
        {"waxing crescent", 60, 270, 0.25, {75, 0}, {25, 0}},
        {"first quarter", 90, 270, 0.5, {50, 0}, {-50, 0}},
        {"waxing gibbous", 120, 270, 0.75, {-25, 0}, {-75, 0}},
        {"full", 180, 270, 1.0, {-90, 0}, {0, 99}},  // (0, 99) lies inside: lit too, checked below
        {"waning gibbous", -120, 90, 0.75, {25, 0}, {75, 0}},
        {"last quarter", -90, 90, 0.5, {-50, 0}, {50, 0}},
        {"waning crescent", -60, 90, 0.25, {-75, 0}, {-25, 0}},
        {"waxing crescent, limb east", 60, 90, 0.25, {-75, 0}, {-25, 0}},
        {"waning crescent, limb up", -30, 0, 0.067, {0, 95}, {0, 80}},
        // Not reduced: -300 degrees is a waxing Moon, 300 a waning one.
        {"waxing, unreduced", -300, 270, 0.25, {75, 0}, {25, 0}},
        {"waning, unreduced", 300, 90, 0.25, {-75, 0}, {-25, 0}},
    };
    for (const auto& c : cases) {
        Graphics g = whiteOnBlack();
        MoonDiscState disc;
        drawMoonDisc(g, disc, radius, cx, cy, northUp,
                     {c.chi * degree, 0.7, c.elongationInLongitude * degree, 80 * degree});
        EXPECT_NEAR(litShare(g), c.share, 0.03) << c.name;
        EXPECT_TRUE(lit(g, c.litPoint.first, c.litPoint.second)) << c.name;
        if (c.share < 1) {
            EXPECT_FALSE(lit(g, c.darkPoint.first, c.darkPoint.second)) << c.name;
        } else {
            EXPECT_TRUE(lit(g, c.darkPoint.first, c.darkPoint.second)) << c.name;
        }
        EXPECT_FALSE(lit(g, 0, radius + 2)) << c.name;
        EXPECT_EQ(disc.crescentArc, 180.0) << c.name;
    }
}

TEST(DrawMoonDisc, ZenithUpTurnsByTheParallacticAngle) {
    // chi - q = 180 degrees: the bright limb at the bottom; north up ignores q.
    const MoonDiscAngles angles{270 * degree, 90 * degree, 90 * degree, 80 * degree};
    Graphics zenith = whiteOnBlack();
    Graphics north = whiteOnBlack();
    MoonDiscState disc;
    drawMoonDisc(zenith, disc, radius, cx, cy, zenithUp, angles);
    drawMoonDisc(north, disc, radius, cx, cy, northUp, angles);
    EXPECT_TRUE(lit(zenith, 0, -50));
    EXPECT_FALSE(lit(zenith, 0, 50));
    EXPECT_TRUE(lit(north, 50, 0));
    EXPECT_FALSE(lit(north, -50, 0));
}

TEST(DrawMoonDisc, ShortensTheCrescentToItsVisibleArc) {
    // First quarter with the bright limb on the right, psi 10 degrees: an arc
    // of 87.662 degrees, cusps 44 degrees either side of the limb's midpoint.
    const MoonDiscAngles angles{270 * degree, 0, 90 * degree, 10 * degree};
    Graphics whole = whiteOnBlack();
    Graphics shortened = whiteOnBlack();
    MoonDiscState disc;
    drawMoonDisc(whole, disc, radius, cx, cy, northUp, angles);
    EXPECT_EQ(disc.crescentArc, 180.0);
    disc.showCrescentArc = 1;
    drawMoonDisc(shortened, disc, radius, cx, cy, northUp, angles);
    EXPECT_NEAR(disc.crescentArc, 87.662, 5e-4);
    for (const Graphics* g : {&whole, &shortened}) EXPECT_TRUE(lit(*g, 30, 30));
    EXPECT_TRUE(lit(whole, 30, 85));
    EXPECT_FALSE(lit(shortened, 30, 85));  // beyond the cusp line at y = 100 sin 44
    EXPECT_FALSE(lit(shortened, 30, -85));
    EXPECT_NEAR(litShare(shortened), 0.5 * (88 + std::sin(88 * degree) * 180 / pi) / 180, 0.03);

    // The sky charts pass psi = 60 radians: the whole limb whatever the switch.
    Graphics sky = whiteOnBlack();
    drawMoonDisc(sky, disc, radius, cx, cy, northUp, {270 * degree, 0, 90 * degree, 60});
    EXPECT_EQ(disc.crescentArc, 180.0);
    EXPECT_EQ(sky.pixels(), whole.pixels());
}

TEST(DrawMoonDisc, NoArcLeavesOnlyALine) {
    MoonDiscState disc{1, 99.0};
    const MoonDiscAngles angles{270 * degree, 0, 60 * degree, 6 * degree};
    Graphics g = whiteOnBlack();
    drawMoonDisc(g, disc, radius, cx, cy, northUp, angles);
    EXPECT_EQ(disc.crescentArc, 0.0);
    // Every vertex on the limb or the terminator point of k = 0: the line
    // from (cx + 100, cy) to (cx + 50, cy).
    std::set<std::pair<int, int>> vertices;
    for (const auto& v : moonDiscOutline(radius, cx, cy, northUp, angles, disc.crescentArc))
        vertices.insert({v.x, v.y});
    EXPECT_EQ(vertices, (std::set<std::pair<int, int>>{{cx + 100, cy}, {cx + 50, cy}}));
    const auto& p = g.pixels();
    EXPECT_EQ(p.size() - static_cast<std::size_t>(std::count(p.begin(), p.end(), 0)), 51u);
}

TEST(MoonDiscOutline, VertexOrder) {
    const MoonDiscAngles angles{270 * degree, 0, 60 * degree, 80 * degree};
    const auto outline = moonDiscOutline(radius, cx, cy, northUp, angles, 180);
    ASSERT_EQ(outline.size(), 360u);
    const auto at = [&](int k, bool limb) {
        const LimbAndTerminator p = limbAndTerminatorPoint(k, radius, 60, 0);
        const double x = limb ? p.limbX : p.terminatorX, y = limb ? p.limbY : p.terminatorY;
        return platform::Point{cx + static_cast<int>(RoundEven(x)), cy - static_cast<int>(RoundEven(y))};
    };
    EXPECT_EQ(outline[0], at(-89, false));
    EXPECT_EQ(outline[1], at(-89, true));
    EXPECT_EQ(outline[90], at(0, true));
    EXPECT_EQ(outline[179], at(89, true));
    EXPECT_EQ(outline[180], at(90, false));
    EXPECT_EQ(outline[181], at(89, false));
    EXPECT_EQ(outline[359], at(-89, false));
}

}  // namespace
}  // namespace lunovis
