// The world maps of the global scan: a full-screen flat map, a split-screen
// flat map and a split-screen globe, with the coastline of worldmap.dat, the
// grid and its labels, the legend of the age colours, and the sightings,
// whose symbol tells the visibility class and whose colour the Moon's age.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/graphics.h"
#include "base/real48.h"
#include "program/screen_records.h"

namespace lunovis {

struct State;

inline constexpr const char* worldMapFileName = "worldmap.dat";

// Preferences::mapType.
inline constexpr int fullFlatMap = 0;
inline constexpr int splitFlatMap = 1;
inline constexpr int splitSphereMap = 2;

// Where the map lies on the screen: the rectangle (0, 0) to (width, height),
// its centre, and the globe's radius.
struct MapFrame {
    std::int16_t width = 0, height = 0;
    std::int16_t cx = 0, cy = 0;
    Real48 radius;
};
MapFrame prepareMapFrame(const platform::Graphics& g, int mapType);

// An angle of the globe's view brought into -180..180 by one turn.
double withinHalfTurn(double degrees);

// The screen point of a place on the globe turned by the offset and the
// tilt (degrees); nothing on the hidden hemisphere.
std::optional<platform::Point> projectOnGlobe(const MapFrame& frame, double longitudeOffset, double tilt,
                                              double latitude, double longitude);

// The colour of a sighting by the Moon's age in hours: white below 15 h,
// then one colour for every 5 hours (yellow, light magenta, light red, light
// cyan, light green, light blue, light grey, brown ... blue, black for
// 80-85 h), and dark grey from 85 h on.
int ageColour(double ageHours);

// Starts the graphics screen and draws the empty map of the current type;
// false when graphics cannot start.
[[nodiscard]] bool openScanMap(State& state);
// The coastline on the flat map, only for segments ending above 60 S and at
// most 75 N.  No coastline when worldmap.dat is missing.
void drawFlatMap(State& state);
// The grid and its labels when the grid is on (with full, meridians and
// parallels only from 60 S to 60 N), then the age legend.
void drawFlatGrid(State& state, bool full);
void drawAgeLegend(State& state);
// The globe's outline and its coastline; "Map Data not found..." for two
// seconds when worldmap.dat is missing.
void drawSphereMap(State& state);
// The dotted parallels every 30 degrees to 60 and meridians every 30 degrees.
void drawSphereGrid(State& state);
// One sighting, or with marker the scan's progress dot (placed as on the
// flat map on every map type).
void plotSighting(State& state, Real48 ageHours, double latitude, double longitude, int visibility, bool marker);
// The coastline, the grid and the age legend over what is drawn: for the
// flat types drawFlatMap and drawFlatGrid(fullGrid), for the globe its
// outline and coastline, its grid when on, and the legend.
void drawMapOverSightings(State& state, bool fullGrid);
// With nextType the map moves to the next type and the whole screen is
// cleared, otherwise only the map; then the sightings of scan.dat and the
// map are drawn again.
void redrawMap(State& state, bool nextType);

}  // namespace lunovis
