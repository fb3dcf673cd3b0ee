// The eclipses-of-a-year screen: the year prompt, the framed lists of solar
// and lunar eclipses, the footer and its keys.
#pragma once

#include <string>

#include "eclipse/eclipses.h"

namespace lunovis {

struct State;

// Asks for a year (500 to 2100, which becomes the working year) and lists
// its eclipses; ENTER asks for another year, ESC or SPACE go back to the menu.
void showEclipsesOfYear(State& state);
// The line across row 23 and the key hints of row 24.
void eclipseFooter(State& state);
// What a list row says after the time: " central, total", " partial, mag 0.123",
// " umbral, mag 1.234", ...
std::string eclipseDescription(const Eclipse& eclipse);

}  // namespace lunovis
