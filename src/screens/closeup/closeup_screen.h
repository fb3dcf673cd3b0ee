// The Moon close-up: the disc for one place and moment with the zenith at
// the top, the lit part, optionally the craters, the selenographic grid and
// the north-south ticks, and a panel of the numbers behind the picture.
#pragma once

#include <cstdint>
#include "program/screen_records.h"

namespace lunovis {

struct State;

// The numbers of the panel, as drawn.
struct CloseUpPanel {
    double moonAgeDays = 0;
    double illuminatedFraction = 0;
    double librationLatitude = 0, librationLongitude = 0;  // degrees
    double sunSelenographicLatitude = 0, sunSelenographicLongitude = 0, sunColongitude = 0;  // degrees
    double axisPositionAngle = 0;  // degrees
    double parallacticAngle = 0;   // degrees
    double brightLimbAngle = 0;    // degrees
    double moonAltitude = 0, moonAzimuth = 0;  // degrees
};

// One pass of the screen: recomputes the working instant and draws the
// whole close-up with the overlays that are on and, unless told otherwise,
// the key bar; graphics must be open.  The numbers of its panel.
CloseUpPanel drawCloseUp(State& state, bool withKeyBar = true);

// Main-menu entry 4: asks for the place and the moment, then shows the
// close-up until SPACE or ESC and returns in text mode.  Each accepted key
// recomputes the instant and redraws the whole screen.
void runMoonCloseUp(State& state);

}  // namespace lunovis
