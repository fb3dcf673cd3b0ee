// The zone maps of an evening's crescent as committees publish them: every
// class of the criterion its own filled zone, the causes of no sighting
// shaded apart, coastlines and a labelled graticule on top, a title block
// and a legend; as a PNG image (equirectangular over the world or a region,
// or an orthographic globe) or an SVG, and the zones as GeoJSON.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics.h"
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

// The part of the world a map shows.
struct MapRegion {
    double west = -180, south = -90, east = 180, north = 90;  // degrees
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
    std::vector<float> quantity;      // q or V for the contours; NaN where there is none
};
ZoneRaster judgeZoneRaster(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool);

// The picture: zones, contours, graticule, coastline, title and legend.
platform::Image drawZoneMap(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                            const Coastline& coastline);
// The same as an SVG document: the zones as an embedded image, the lines
// and the texts as vectors.
std::string zoneMapSvg(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                       const Coastline& coastline);

// The zones of a grid as a GeoJSON FeatureCollection (RFC 7946): one
// MultiPolygon feature a zone with the places in it (each grid place the
// cell of one step around it, neighbouring cells merged into rectangles),
// with its key, letter, class, text and colour; rings closed and
// counter-clockwise, none across the antimeridian.  Gathered row by row as
// judgeGrid hands the rows over, so that a table and the zones can come
// from one pass.
class ZoneGeoJson : public MapRowSink {
public:
    ZoneGeoJson(const VisibilityEvening& evening, const MapGrid& grid);
    void take(std::size_t row, std::span<const MapPlace> places, const std::string& text) override;
    std::string text() const;

private:
    struct Rectangle {
        double west, south, east, north;
    };
    // A run of a row: its first and last column and its zone.
    using RunKey = std::tuple<std::size_t, std::size_t, std::size_t>;
    Criterion criterion_;
    std::vector<ZoneStyle> zones_;
    MapGrid grid_;
    bool aroundTheWorld_ = false;
    std::vector<std::vector<Rectangle>> shapes_;  // of each zone
    std::map<RunKey, std::size_t> open_;          // the runs of the last row, as indices in shapes_
};
// The same for a grid judged on its own.
std::string zoneGeoJson(const VisibilityEvening& evening, const MapGrid& grid, WorkerPool& pool);

}  // namespace lunovis
