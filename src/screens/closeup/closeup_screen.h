// The Moon close-up: the disc for one place and moment with the zenith at
// the top, the lit part, optionally the craters, the selenographic grid and
// the north-south ticks, and a panel of the numbers behind the picture.
#pragma once

#include <cstdint>
#include "program/screen_records.h"

namespace lunovis {

struct State;

// One pass of the screen: recomputes the working instant and draws the
// whole close-up with the overlays that are on and the key bar; graphics
// must be open.
void drawCloseUp(State& state);

// Main-menu entry 4: asks for the place and the moment, then shows the
// close-up until SPACE or ESC and returns in text mode.  Each accepted key
// recomputes the instant and redraws the whole screen.
void runMoonCloseUp(State& state);

}  // namespace lunovis
