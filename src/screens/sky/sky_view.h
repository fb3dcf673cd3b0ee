// What the star chart and the local sky share: their switches, the Moon and
// the Sun at the working instant, the magnitude prompt, the star marks, the
// three layers of the star files and the keys both screens take.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "platform/graphics.h"
#include "sky/catalogue.h"
#include "program/screen_records.h"

namespace lunovis {

struct State;

// The star files, read from the working directory or the data directory.
inline constexpr const char* starCatalogueFileName = "STARDATA.DAT";
inline constexpr const char* constellationFileName = "consteln.dat";
inline constexpr const char* brightStarFileName = "BRIGHTST.DAT";

// The Moon and the Sun at the working instant as both screens draw them.
struct SkyInstant {
    MoonSunState appearance;      // the places (the Moon's topocentric when in force), phase and angles
    DateFrame frame;              // of the working date
    double moonAltitude = 0, moonAzimuth = 0;  // degrees
    double sunAltitude = 0, sunAzimuth = 0;    // degrees
};

// The Moon's place, its altitude and azimuth, its appearance and the Sun's
// place and altitude and azimuth, for the working instant as the time
// scales last left it.
SkyInstant computeSkyInstant(State& state);

// The text-screen prompt for the faintest magnitude drawn (1-7).
void askMaxMagnitude(State& state);

// One star at (x, y): a pixel; below magnitude 4 a plus sign, below 2 a
// 3 x 3 block; below 1, or for the marker "-", eight ray pixels two and three
// pixels out along the axes.
void plotStar(platform::Graphics& g, int x, int y, double magnitude, char marker, int colour);

// Where a layer puts a place on the screen (right ascension in hours,
// declination in degrees); nothing when the view leaves it out.
using SkyPlacer = std::function<std::optional<platform::Point>(double rightAscension, double declination)>;

// The catalogue stars brighter than the maximum magnitude, in light grey,
// where place puts them.  When STARDATA.DAT is missing: the message at the
// current graphics position, a wait of 5 seconds, and false.
bool drawCatalogueStars(State& state, const std::function<std::optional<platform::Point>(const StarRecord&)>& place);
// The constellation figures in blue when they are on, with their labels when
// those are on: a segment is drawn when both of its points are placed.
void drawConstellations(State& state, const SkyPlacer& place);
// Every named bright star in white where it is placed, with the first three
// characters of its name beside it when the labels are on.
void drawBrightStars(State& state, const SkyPlacer& place);

// The date and the clock time of the moment as the screens show them:
// "21 Mar 2026" and "19h 30m 0s LT" (" *" before the mode in summer time).
std::string skyDateText(const State& state);
std::string skyClockText(const State& state);

// One key press: a character, or an extended code.
struct SkyKey {
    bool extended = false;
    int code = 0;
};
SkyKey readSkyKey(State& state);

// M raises and m lowers the maximum magnitude within 1..7; false for other keys.
bool changeMaxMagnitude(State& state, SkyKey key);
// "+", "=" and "-" (a lunation) and DEL, INS, END, HOME, PAGE DOWN, PAGE UP
// step the working moment and refresh its time scales; false for other keys.
bool stepSkyTime(State& state, SkyKey key);

}  // namespace lunovis
