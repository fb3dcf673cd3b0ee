// The zones of a grid as GeoJSON: their outlines traced as the rows of
// the grid are judged, written as one feature a zone.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "products/band_tracer.h"
#include "products/zone_map/zones.h"
#include "scan/visibility_grid.h"

namespace lunovis {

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

}  // namespace lunovis
