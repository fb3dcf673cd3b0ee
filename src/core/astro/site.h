// The current observing place.
#pragma once

#include <cstdint>
#include <string>

#include "base/real48.h"

namespace lunovis {

// The heights a place may have, metres: from the shore of the Dead Sea
// (-430 m) up.
inline constexpr int lowestSiteHeight = -500, highestSiteHeight = 9999;

struct Site {
    std::string name;              // up to 15 characters, code page 437 as the screens show it
    Real48 latitude;               // degrees, north positive; 1000 while not found
    Real48 longitude;              // degrees, east positive
    Real48 timeZone;               // degrees: (zone time - UT) in hours x 15
    std::int16_t height = 0;       // metres
    bool observesSummerTime = false;  // the place keeps summer time by the preferences' rule
};

}  // namespace lunovis
