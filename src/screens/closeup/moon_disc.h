// The lit part of the Moon's disc as one filled polygon: the bright limb as a
// half circle and the terminator as a half ellipse, turned so that the
// midpoint of the bright limb lies at the bright-limb angle, and optionally
// shortened to the arc of the bright limb that can be seen at small
// elongations.  The close-up draws its large disc with it, the star chart and
// the local sky their small Moon.
//
// Screen angles count anticlockwise from the top of the screen; the formulas
// work with y upwards and draw at cy minus y.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "base/real48.h"
#include "program/screen_records.h"

namespace lunovis {

// The appearance angles the lit part is drawn from, radians.
struct MoonDiscAngles {
    Real48 brightLimbAngle;        // chi, from north through east
    Real48 parallacticAngle;       // q
    Real48 elongationInLongitude;  // not reduced; negative (within -pi..pi) while waning
    Real48 moonSunElongation;      // psi
};

// Which way the disc is turned: zenith at the top (close-up, local sky) or
// celestial north at the top (star chart).
inline constexpr int zenithUp = 0;
inline constexpr int northUp = 1;

// The visible arc of the bright limb in degrees (0..180) for a Moon-Sun
// elongation in degrees: 0 up to 7, 180 from 50.
double crescentArcLength(double elongationDegrees);

// A limb point and a terminator point relative to the centre, y upwards.
struct LimbAndTerminator {
    double limbX = 0, limbY = 0;
    double terminatorX = 0, terminatorY = 0;
};

// The points of the limb and of the terminator at k degrees (-90..90) from
// the midpoint of the bright limb, for the radius, the elongation in
// longitude d in degrees (0..360) and the turn rot (radians).
LimbAndTerminator limbAndTerminatorPoint(int k, double radius, double d, double rot);

// The 360 vertices of the lit part for an arc of the bright limb of
// arcDegrees (180: the whole half circle): vertex 0 the terminator point of
// k = -89, vertices 1..179 the limb points of k = -89..89, vertex 180 the
// terminator point of k = 90, vertices 181..359 the terminator points of
// k = 89 down to -89.  Points beyond the half arc take the cusp's points.
std::vector<platform::Point> moonDiscOutline(int radius, int cx, int cy, int orientation,
                                             const MoonDiscAngles& angles, double arcDegrees);

// Fills the lit part with the current fill pattern and colour, outlined in
// the current colour, and sets disc.crescentArc: the arc for the elongation
// when disc.showCrescentArc is 1, otherwise 180.
void drawMoonDisc(platform::Graphics& g, MoonDiscState& disc, std::int16_t radius, std::int16_t cx,
                  std::int16_t cy, int orientation, const MoonDiscAngles& angles);

}  // namespace lunovis
