/*
 * Builds the lit part of the Moon as a closed polygon and fills it. drawMoonDisc first settles the
 * visible arc, storing it in the caller's MoonDiscState, then hands it to moonDiscOutline, which
 * gets pairs of points from limbAndTerminatorPoint and rounds them to pixels. The vertices run out
 * along the limb and back along the terminator, so the edge goes once round the lit area.
 */
#include "closeup/moon_disc.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "astro/coordinates.h"
#include "base/calendar.h"

namespace lunovis {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int vertexCount = 360;

}  // namespace

// Between the limits a sixth-degree polynomial takes over; it gives about 0.7 just above 7 and
// 179.7 just below 50, so the arc makes no large jump at either end.
double crescentArcLength(double x) {
    if (x <= 7) return 0;
    if (x >= 50) return 180;
    const double x3 = cube(x);
    return -585.232793778458 + 145.562750870747 * x - 11.8807194758937 * x * x + 0.513001521824592 * x3
         - 0.0121991014356752 * x3 * x + 0.00015086044005403 * x3 * x * x - 0.000000757513278271011 * x3 * x3;
}

LimbAndTerminator limbAndTerminatorPoint(int k, double radius, double d, double rot) {
    const double theta = k * radiansPerDegree;
    const double x = std::cos(d * radiansPerDegree) * std::cos(theta);
    const double y = std::sin(theta);
    double rho = std::sqrt(x * x + y * y);
    if (d > 90 && d <= 270) rho = -rho;  // rho takes the sign of x
    LimbAndTerminator p;
    p.limbX = radius * std::cos(theta - rot);
    p.limbY = radius * std::sin(theta - rot);
    // At rho = 0 the quotient is undefined; the terminator point then keeps its default (0, 0),
    // the centre.
    if (rho != 0) {
        const double alpha = arcSin(y / rho);
        p.terminatorX = radius * rho * std::cos(alpha - rot);
        p.terminatorY = radius * rho * std::sin(alpha - rot);
    }
    return p;
}

std::vector<platform::Point> moonDiscOutline(int radius, int cx, int cy, int orientation,
                                             const MoonDiscAngles& angles, double arcDegrees) {
    const auto halfArc = static_cast<int>(RoundEven(arcDegrees / 2));
    double d = angles.elongationInLongitude / radiansPerDegree;
    if (d < 0) d += 360;
    // With chi = 270 degrees and north up, rot is 0 and the limb midpoint of a waxing Moon lies to
    // the right.
    double rot = 3 * pi / 2 - angles.brightLimbAngle;
    if (orientation == zenithUp) rot += angles.parallacticAngle;
    // A waning Moon: mirrored, so that the bright limb still lands at chi.
    double side = 1;
    if (d > 180) {
        rot = pi - rot;
        side = -1;
    }
    const auto vertex = [&](double px, double py) {
        return platform::Point{static_cast<int>(RoundEven(cx + side * px)), static_cast<int>(RoundEven(cy - py))};
    };
    // For an arc of 60 degrees halfArc is 30, so k = 45 reuses the points of k = 30, and a
    // straight edge joins limb and terminator there.
    const auto pointAt = [&](int k) {
        return limbAndTerminatorPoint(std::abs(k) > halfArc ? (k > 0 ? halfArc : -halfArc) : k, radius, d, rot);
    };
    std::vector<platform::Point> outline(vertexCount);
    for (int k = -89; k <= 89; ++k) {
        const LimbAndTerminator p = pointAt(k);
        outline[static_cast<std::size_t>(k + 90)] = vertex(p.limbX, p.limbY);
        outline[static_cast<std::size_t>(270 - k)] = vertex(p.terminatorX, p.terminatorY);
    }
    const LimbAndTerminator top = pointAt(90);
    outline[180] = vertex(top.terminatorX, top.terminatorY);
    outline[0] = outline[359];  // the terminator point of k = -89
    return outline;
}

void drawMoonDisc(platform::Graphics& g, MoonDiscState& disc, std::int16_t radius, std::int16_t cx,
                  std::int16_t cy, int orientation, const MoonDiscAngles& angles) {
    disc.crescentArc =
        disc.showCrescentArc == 1 ? crescentArcLength(std::fabs(angles.moonSunElongation) / radiansPerDegree) : 180.0;
    g.fillPoly(moonDiscOutline(radius, cx, cy, orientation, angles, disc.crescentArc));
}

}  // namespace lunovis
