// The grid overlay of the Moon close-up: the ticks of the celestial and of
// the Moon's rotational north-south directions, the selenographic parallels
// and meridians turned by the librations, and the legend; and the dotted
// circle that follows the pixel geometry of the screen.
#pragma once

#include "platform/graphics.h"
#include "base/real48.h"

namespace lunovis {

// A circle of 1080 single pixels, not corrected for the pixel aspect.
void drawDottedCircle(platform::Graphics& g, double cx, double cy, Real48 radius, int colour);

// One light red grid dot at a selenographic latitude and longitude (whole
// degrees) on the disc of the radius, for the libration in latitude b and the
// longitude offset m (-l) and the turn rot (P - q), radians; nothing when the
// point lies on the hidden side.
void plotSelenographicDot(platform::Graphics& g, int cx, int cy, int latitude, int longitude, int radius, double b,
                          double m, double rot);

// The limb in light red (the library's circle on a 640 x 480 screen, the
// dotted circle elsewhere), the parallels from -60 to 60 and the meridians
// from -90 to 90 that are multiples of their steps (whole degrees).
void drawSelenographicGrid(platform::Graphics& g, int cx, int cy, int meridianStep, int parallelStep, int radius,
                           double b, double m, double rot);

// The north-south ticks (celestial light green, rotational light red; the
// north tick solid, the south one dotted, 12 pixels out from the limb), the
// selenographic grid every 30 degrees for the librations b and l, and the
// legend in the bottom-right corner.  q and P in radians.
void drawMoonGrid(platform::Graphics& g, int radius, int cx, int cy, double q, double p, double b, double l);

}  // namespace lunovis
