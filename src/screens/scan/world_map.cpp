/*
 * Draws the coastline, grid, age legend and sightings for the three map types chosen by
 * state.prefs.mapType. The functions that place map points work out the same frame afresh from the
 * screen size and map type, so layers drawn separately line up without a stored layout. Coastline
 * points are read from the data file one by one and joined to the point before, on the globe after
 * a projection that drops the hidden side. The globe's turn, its tilt and the grid switch come
 * from state.scan.view. A redraw puts the sightings down first and then lays the map over them.
 */
#include "scan/world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "program/state.h"
#include "astro/coordinates.h"
#include "closeup/moon_grid.h"
#include "platform/files.h"
#include "scan/scan_screen.h"
#include "scan/worldmap_file.h"
#include "base/calendar.h"
#include "ui/graphics_screen.h"
#include "visibility/criteria.h"

namespace lunovis {

namespace {

using platform::Colour;
using platform::Point;

// A coordinate rounded to the nearest pixel, kept far inside the range of int.
int rounded(double value) { return static_cast<int>(std::clamp<std::int64_t>(RoundEven(value), -(1 << 29), 1 << 29)); }

// Latitudes the flat maps draw coastline segments to.
bool onFlatMap(double latitude) { return latitude > -60 && latitude <= 75; }

std::filesystem::path worldMapPath(const State& state) {
    return platform::resolveDataFile(state.dataDirectory, worldMapFileName);
}

// Blanks a text's place in the background colour, as the grid labels do.
void clearBehind(platform::Graphics& g, int x, int y, int width, int height) {
    g.setFillStyle(platform::FillStyle::Solid, g.getBkColor());
    g.bar(x, y, x + width, y + height);
}

void drawGridLabel(platform::Graphics& g, int x, int y, const std::string& text) {
    // The label's place is blanked first so that the grid lines already drawn do not run through
    // the digits.
    clearBehind(g, x, y + 1, g.textWidth(text), g.textHeight(text) - 2);
    g.outTextXY(x, y, text);
}

}  // namespace

// One turn is enough only for input within -540..540: 190 becomes -170, but 600 would come out as
// 240. Both 180 and -180 stay as they are.
double withinHalfTurn(double degrees) {
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

// On a 640 x 480 screen maxX is 639 and maxY 479, so a split map is 415 wide (639 * 0.65 rounded)
// and 404 high, with its centre at (207, 202) and a globe radius of 161.6.
MapFrame prepareMapFrame(const platform::Graphics& g, int mapType) {
    const int maxX = g.getMaxX(), maxY = g.getMaxY();
    MapFrame frame;
    const bool full = mapType == fullFlatMap;
    frame.width = static_cast<std::int16_t>(full ? maxX : RoundEven(maxX * 0.65));
    frame.height = static_cast<std::int16_t>(full ? maxY - 16 : maxY - 75);
    frame.cx = static_cast<std::int16_t>(frame.width / 2);
    frame.cy = static_cast<std::int16_t>(frame.height / 2);
    frame.radius = maxY >= 349 ? 2.0 * frame.height / 5 : 0.35 * frame.height;
    return frame;
}

std::optional<Point> projectOnGlobe(const MapFrame& frame, double longitudeOffset, double tilt, double latitude,
                                    double longitude) {
    const double phi = latitude * radiansPerDegree;
    const double lambda = withinHalfTurn(longitude + longitudeOffset) * radiansPerDegree;
    const double t = tilt * radiansPerDegree;
    const double x = std::cos(phi) * std::sin(lambda);  // to the right
    const double y = std::sin(phi);                     // up
    const double z = std::cos(phi) * std::cos(lambda);  // towards the viewer at tilt 0
    if (y == 0 && z == 0) return std::nullopt;
    // The tilt turns the globe about its left-right axis, so x is unaffected. At a tilt of 90 the
    // depth equals y and the north pole faces the viewer.
    const double depth = z * std::cos(t) + y * std::sin(t);
    const double up = y * std::cos(t) - z * std::sin(t);
    // Places exactly on the rim have depth 0 and are still drawn.
    if (depth < 0) return std::nullopt;
    return Point{frame.cx + rounded(frame.radius * x), frame.cy - rounded(frame.radius * up)};
}

int ageColour(double ageHours) {
    // Written as a negated comparison so that a NaN age also ends here and never reaches the
    // conversion to int.
    if (!(ageHours < 85)) return Colour::DarkGrey;  // the one colour the bands leave unused
    if (ageHours < 15) return Colour::White;
    // At 15 h this gives 17 - 3 = 14, yellow; at 35 h it gives 17 - 7 = 10, light green.
    int colour = 17 - static_cast<int>(Trunc(ageHours / 5));
    // Colour 8, dark grey, is stepped over because it stands for 85 h and more: 45 h gives 8 and
    // becomes 7, and 80 h gives 1 and becomes 0.
    if (colour < 9) --colour;
    return colour;
}

bool openScanMap(State& state) {
    if (!openGraphics(state)) return false;
    auto& g = state.machine.graphics;
    g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
    if (state.prefs.mapType == splitSphereMap) {
        drawSphereMap(state);
    } else {
        drawFlatMap(state);
        drawFlatGrid(state, false);
    }
    return true;
}

void drawFlatMap(State& state) {
    auto& g = state.machine.graphics;
    const MapFrame f = prepareMapFrame(g, state.prefs.mapType);
    g.setLineStyle(platform::LineStyle::Solid, 1);
    g.setColor(Colour::White);
    Point previous;
    forEachWorldMapPoint(worldMapPath(state), [&](const WorldMapPoint& p) {
        const Point current{f.cx + rounded(p.longitude * f.cx / 180), f.cy - rounded(p.latitude * f.height / 180)};
        // A point that does not draw starts a new stroke. Its segment then has no length, so no
        // line joins it to the stroke before.
        if (!p.draw) previous = current;
        // Only the end point's latitude is tested, so a segment that enters the band from outside
        // is drawn in full.
        if (onFlatMap(p.latitude)) g.line(previous.x, previous.y, current.x, current.y);
        // The start moves on even when the segment was skipped, or the next one would begin at an
        // outdated place.
        previous = current;
    });
}

void drawFlatGrid(State& state, bool full) {
    auto& g = state.machine.graphics;
    const MapFrame f = prepareMapFrame(g, state.prefs.mapType);
    const int w = f.width, h = f.height;
    if (state.scan.view.gridOn == 1) {
        if (state.colourMonitor()) g.setColor(Colour::LightGrey);
        g.setLineStyle(platform::LineStyle::Dotted, 1);
        g.line(0, 0, 0, h);
        // Meridians every 15 degrees, parallels every 30.
        const int end = full ? rounded(h / 6.0) : 0;
        for (int k = -12; k <= 12; ++k) {
            const int x = f.cx + rounded(w * k / 24.0);
            g.line(x, h - end, x, end);
        }
        g.line(0, 0, w, 0);
        // Each k stands for 30 degrees, so 2 reaches 60 N and S, and 3 reaches the poles at the
        // map's edges.
        const int parallels = full ? 2 : 3;
        for (int k = -parallels; k <= parallels; ++k) {
            const int y = f.cy - rounded(h * k / 6.0);
            g.line(0, y, w, y);
        }
        // The labels run from 150 W to 150 E along the equator, without a sign or letter; 180 at
        // either edge gets none.
        for (int k = -5; k <= 5; ++k) {
            const std::string text = std::to_string(std::abs(30 * k));
            drawGridLabel(g, f.cx + rounded(w * k / 12.0) - g.textWidth(text) / 2, h / 2, text);
        }
        // The equator is left out because the row above has already put a 0 at the centre.
        for (const int k : {-2, -1, 1, 2})
            drawGridLabel(g, rounded(w / 2.0 - 8), f.cy - rounded(h * k / 6.0), std::to_string(std::abs(30 * k)));
    }
    // The legend does not depend on the grid switch.
    drawAgeLegend(state);
}

void drawAgeLegend(State& state) {
    auto& g = state.machine.graphics;
    g.setColor(Colour::White);
    const int b = g.getMaxY() - 16;
    int a = g.getMaxX() - 110;
    if (state.prefs.mapType != fullFlatMap) {
        a = g.getMaxX() - 210;
        g.outTextXY(a, b - 60, "Moon age at");
        g.outTextXY(a, b - 50, "apparent sunset:");
    }
    struct Band {
        int dx, dy, colour;
        const char* text;
    };
    // These bands repeat by hand what ageColour works out, so a change to its steps must be made
    // here too. Ages from 40 h on have no entry.
    static constexpr Band bands[] = {
        {0, -34, Colour::White, "<15 h"},       {0, -24, Colour::Yellow, "15-20h"},
        {0, -14, Colour::LightMagenta, "20-25h"}, {60, -34, Colour::LightRed, "25-30h"},
        {60, -24, Colour::LightCyan, "30-35h"},  {60, -14, Colour::LightGreen, "35-40h"},
    };
    for (const Band& band : bands) {
        g.setColor(band.colour);
        g.outTextXY(a + band.dx, b + band.dy, band.text);
    }
    g.setColor(Colour::LightGrey);
}

void drawSphereMap(State& state) {
    auto& g = state.machine.graphics;
    const GlobeView& view = state.scan.view;
    const double offset = withinHalfTurn(view.sphereLongitudeOffset);
    const MapFrame f = prepareMapFrame(g, state.prefs.mapType);
    g.setColor(Colour::White);
    const auto radius = static_cast<int>(RoundEven(f.radius));
    if (g.getMaxX() == 639 && g.getMaxY() == 479)
        g.circle(f.cx, f.cy, radius);
    else
        drawDottedCircle(g, f.cx, f.cy, radius, Colour::White);

    g.setLineStyle(platform::LineStyle::Solid, 1);
    std::optional<Point> previous;
    const bool read = forEachWorldMapPoint(worldMapPath(state), [&](const WorldMapPoint& p) {
        const std::optional<Point> current = projectOnGlobe(f, offset, view.sphereTilt, p.latitude, p.longitude);
        // Starting a stroke at the point itself, even a hidden one, keeps it from being joined to
        // the last stroke.
        if (!p.draw) previous = current;
        // A segment with an end on the hidden side is dropped whole.
        if (previous && current) g.line(previous->x, previous->y, current->x, current->y);
        previous = current;
    });
    if (!read) {
        constexpr const char* message = "Map Data not found...";
        g.outTextXY(5, 5, message);
        state.machine.delay(2000);
        // Blanks drawn in the 8 x 8 font set no pixels: the message is erased
        // by clearing the place of a 29-character text.
        const std::string blanks(29, ' ');
        clearBehind(g, 5, 5, g.textWidth(blanks) - 1, g.textHeight(blanks) - 1);
    }
    g.setColor(Colour::White);
}

// Builds the grid from sightings of a made-up age, one per degree. At 10 h plotSighting takes
// white, adds no yellow pixel and draws class 4, a single pixel, so the lines look dotted. The map
// type must be the globe, as plotSighting would otherwise place them on the flat map.
void drawSphereGrid(State& state) {
    for (int latitude = -60; latitude <= 60; latitude += 30)
        for (int longitude = -180; longitude <= 180; ++longitude)
            plotSighting(state, 10.0, latitude, longitude, 4, false);
    // Stops at 150 because 180 is the same meridian as -180.
    for (int longitude = -180; longitude <= 150; longitude += 30)
        for (int latitude = -90; latitude <= 90; ++latitude) plotSighting(state, 10.0, latitude, longitude, 4, false);
}

void plotSighting(State& state, Real48 ageHours, double latitude, double longitude, int visibility, bool marker) {
    auto& g = state.machine.graphics;
    const int mapType = state.prefs.mapType;
    const MapFrame f = prepareMapFrame(g, mapType);
    Point p;
    if (marker || mapType != splitSphereMap) {
        // Longitude -180 falls on the left edge and latitude 90 on the top one. With a width of
        // 415, longitude 90 gives 415 * 0.75 = 311.
        p = {rounded(f.width * (longitude / 360.0 + 0.5)), rounded(f.height * (0.5 - latitude / 180.0))};
    } else {
        const GlobeView& view = state.scan.view;
        const std::optional<Point> q =
            projectOnGlobe(f, view.sphereLongitudeOffset, view.sphereTilt, latitude, longitude);
        if (!q) return;
        p = *q;
    }
    const int colour = ageColour(ageHours);
    if (p.x < 0 || p.y < 0) return;
    // At 1 h or less the yellow pixel is all that is drawn; between 1 and 5 h the marker is put at
    // the same point after it.
    if (ageHours < 5) g.putPixel(p.x, p.y, Colour::Yellow);
    // SAAO's "improbable" is drawn as a single pixel.
    if (state.prefs.criterion == saaoCriterion && visibility == 2) visibility = 4;
    if (ageHours > 1.0) plotMarker(state, p.x, p.y, colour, visibility);
}

void redrawMap(State& state, bool nextType) {
    auto& g = state.machine.graphics;
    std::int16_t& mapType = state.prefs.mapType;
    if (nextType) mapType = static_cast<std::int16_t>(mapType >= splitSphereMap ? fullFlatMap : mapType + 1);
    g.setViewPort(0, 0, g.getMaxX(), g.getMaxY(), true);
    if (!nextType) {
        const MapFrame f = prepareMapFrame(g, mapType);
        // Limits the clearing to the map so that the panel around it survives. With the centre at
        // (207, 202) the corner is (416, 404) for the split flat map and one row higher for the
        // globe.
        g.setViewPort(0, 0, 2 * f.cx + 2, 2 * f.cy + 1 - mapType, true);
    }
    g.clearViewPort();
    // The sightings go first so that the coastline and the grid labels stay readable on top of
    // them.
    replotScanFile(state);
    drawMapOverSightings(state, false);
}

void drawMapOverSightings(State& state, bool fullGrid) {
    if (state.prefs.mapType == splitSphereMap) {
        drawSphereMap(state);
        if (state.scan.view.gridOn == 1) drawSphereGrid(state);
        // Only the globe needs this call, since drawFlatGrid draws the legend itself.
        drawAgeLegend(state);
    } else {
        drawFlatMap(state);
        drawFlatGrid(state, fullGrid);
    }
}

}  // namespace lunovis
