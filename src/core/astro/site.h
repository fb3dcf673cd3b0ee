// The current observing place and the persistent preferences.
#pragma once

#include <cstdint>
#include <string>

#include "base/real48.h"

namespace lunovis {

struct Site {
    std::string name;              // up to 15 characters, code page 437 as the screens show it
    Real48 latitude;               // degrees, north positive; 1000 while not found
    Real48 longitude;              // degrees, east positive
    Real48 timeZone;               // degrees: (zone time - UT) in hours x 15
    std::int16_t height = 0;       // metres
    std::uint8_t observesSummerTime = 0;  // 1 yes, 0 no
};

struct Preferences {
    std::string defaultCity;                // up to 15 characters
    std::uint8_t timeMode = 0;              // 0 local time, 1 universal time
    std::uint8_t summerStartMonth = 0, summerEndMonth = 0;
    std::uint8_t summerStartOrdinal = 0, summerEndOrdinal = 0;
    std::string summerStartWeekday, summerEndWeekday;  // "Sunday".."Saturday" or "Day"
    char monitorType = 'C';                 // 'C' colour, 'B' black and white
    Real48 rgoChartAltitude;
    Real48 rgoMinAltitude;
    std::int16_t reserved = 0;
    Real48 rgoMaxRelAzimuth;
    std::uint8_t criterion = 0;
    std::uint8_t scanLongitudeStep = 0, scanLatitudeStep = 0;
    std::int16_t scanLatitudeMin = 0, scanLatitudeMax = 0;
    std::uint8_t topocentric = 0;
    std::uint8_t refraction = 0;
    std::int16_t mapType = 0;               // 0 flat, 1 split flat, 2 split sphere
    char sunriseKind = 'A';                 // 'A' apparent, otherwise geometric ('T')
    std::int16_t temperature = 0;           // degrees Celsius
    std::int16_t pressure = 0;              // millibars
    std::uint8_t yallopMoment = 0;          // 0 sunset, 1 best time, 5 Sun 5 degrees down

    // Derived by updateSummerTime, not stored.
    std::uint8_t summerStartDay = 0, summerEndDay = 0;
    std::uint8_t summerTimeActive = 0;

    // Set by the factory defaults, not stored.
    std::int16_t starChartMaxMagnitude = 5;  // 1..7: the sky charts draw stars brighter than this
    Real48 skyZoomX = 1.0, skyZoomY = 1.0;   // 0.1..3.0: the local sky's scale across and up
    char skyFacing = 'N';                    // N, E, S or W: the local sky's horizon view
};

// The groups of factory values: the first group (default city, time mode,
// summer-time rule, monitor, map), what a session starts with beside the
// stored preferences, and the advanced group (criterion, scan, corrections).
void setFactoryGroup(Preferences& prefs);
void setSessionStart(Preferences& prefs);
void setAdvancedGroup(Preferences& prefs);
// Every preference as the three groups leave it.
Preferences factoryPreferences();

}  // namespace lunovis
