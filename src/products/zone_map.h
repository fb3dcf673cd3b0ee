// The zone maps of an evening's crescent as committees publish them: every
// class of the criterion its own filled zone, the causes of no sighting
// shaded apart, coastlines and a labelled graticule on top, a title block
// and a legend; as a PNG image (equirectangular over the world or a region,
// or an orthographic globe) or an SVG, and the zones as GeoJSON.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "products/band_tracer.h"
#include "platform/render.h"
#include "scan/visibility_grid.h"

namespace lunovis {

// One zone of a map: its letter (the criterion's class letter, or the
// cause's word for the zones of the causes), the class number (0 for the
// zones where nothing is seen), the legend's text and the colour.
struct ZoneStyle {
    std::string key;     // "A".."F", "N", or a cause word: "moon-sets-first", ...
    VisibilityClass visibility = 0;
    std::string text;
    platform::Rgb colour;
};
// The zones of a criterion, the classes first, then the criterion's own
// "not visible" zones, then the three causes (of the evening or the morning).
std::vector<ZoneStyle> zoneStyles(Criterion criterion, bool morning = false);
// The index in zoneStyles of a judged place.
std::size_t zoneOf(Criterion criterion, const MapPlace& place);

// The part of the world a map shows: from the west eastward to the east
// (across the 180 meridian when the east is below the west).
struct MapRegion {
    double west = -180, south = -90, east = 180, north = 90;  // degrees
    // Whether there is anything to draw: a west that is not the east and a
    // south below the north.
    bool hasArea() const { return west != east && south < north; }
};
struct ZoneMapView {
    int width = 1920, height = 960;  // pixels
    MapRegion region;                // equirectangular
    // The centre of an orthographic globe (longitude, latitude) instead.
    std::optional<std::pair<double, double>> globe;
    bool contours = false;           // lines of equal q (Yallop, every 0.1) or V (Odeh, every 1)
};
inline constexpr int smallestMapWidth = 640, largestMapWidth = 4096;
inline constexpr int smallestMapHeight = 320, largestMapHeight = 2048;

// The lines of the title block: the evening, the conjunction in UT, the
// criterion and the elevation assumed.
std::vector<std::string> zoneMapTitle(const VisibilityEvening& evening);

// The coastline polylines of worldmap.dat: (longitude, latitude) points.
using Coastline = std::vector<std::vector<std::pair<double, double>>>;
// Nothing when the file cannot be read.
std::optional<Coastline> readCoastline(const std::filesystem::path& path);

// The zone of every pixel, judged at the pixel's centre on the pool
// (rows on all threads); the same for any number of threads.
struct ZoneRaster {
    int width = 0, height = 0;
    std::vector<std::uint8_t> zones;  // index in zoneStyles; 255 outside the globe
    std::vector<float> quantity;      // q or V for the contours; NaN where there is none or the zone is a cause's
};
ZoneRaster judgeZoneRaster(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool);

// The picture: zones, contours, graticule, coastline, title and legend.
platform::Image drawZoneMap(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                            const Coastline& coastline);

// The zones of a grid as polygons, traced by marching squares as the rows
// come from the south (band_tracer.h): each place of the grid stands for
// its surroundings up to half a step beyond the grid's border; between two
// neighbouring places of different zones the boundary lies where Yallop's
// q or Odeh's V, interpolated linearly between them, crosses the zone's
// limit; between a cause's zone and another where the Moon's age at sunset
// or the lag (the Moon's altitude at sunset without one) is zero; else
// half-way.  Memory follows a row and the rings found.
class ZoneOutlines : public MapRowSink {
public:
    ZoneOutlines(const VisibilityEvening& evening, const MapGrid& grid);
    void take(std::size_t row, std::span<const MapPlace> places, const std::string& text) override;

    // After the last row: the polygons of each zone (by its index in
    // zoneStyles), each an outer ring (counter-clockwise) and its holes
    // (clockwise), within -180..180 (none across the antimeridian).
    using Polygon = std::vector<OutlineRing>;
    std::vector<std::vector<Polygon>> polygons() const;
    // The polygons as a GeoJSON FeatureCollection (RFC 7946): one
    // MultiPolygon feature a zone that has places, with its key, letter,
    // class, text and colour; coordinates to 6 decimals.
    std::string geoJson() const;

private:
    // A run of the grid's columns that the 180 meridian does not cut (a
    // grid across it has two, each closed at 180 by its own places: across
    // the meridian lies the other evening), traced on its own: the grid's
    // column of each longitude traced (the run's and those of its borders).
    struct Run {
        std::vector<std::size_t> columnOf;
        BandTracer outlines;
    };
    void traceColumns(const BandLimits& limits);

    Criterion criterion_;
    std::vector<ZoneStyle> zones_;
    MapGrid grid_;
    std::vector<Run> runs_;
    // The latitudes of the border below the first row and above the last.
    std::optional<double> southBorder_, northBorder_;
    std::vector<BandedPlace> row_;
};
// The zones of a grid judged on its own, as GeoJSON.
std::string zoneGeoJson(const VisibilityEvening& evening, const MapGrid& grid, WorkerPool& pool);

// The map as an SVG document: the zones as filled paths and the contours
// as lines, traced in the same way over the picture (a place every two
// pixels; on a globe the zones end at its limb), the graticule and the
// coastline as lines and the texts as text.
std::string zoneMapSvg(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool,
                       const Coastline& coastline);

}  // namespace lunovis
