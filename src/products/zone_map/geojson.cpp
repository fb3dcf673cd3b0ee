#include "products/zone_map/geojson.h"

#include <algorithm>
#include <map>

#include "base/json_text.h"

namespace lunovis {

namespace {

double signedArea(const OutlineRing& ring) {
    double area = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        area += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return area / 2;
}

bool inside(const OutlinePoint& p, const OutlineRing& ring) {
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
            p.x < ring[j].x + (ring[i].x - ring[j].x) * (p.y - ring[j].y) / (ring[i].y - ring[j].y))
            in = !in;
    return in;
}

// A JSON string of a zone's text: quotes and backslashes escaped.

}  // namespace

ZoneOutlines::ZoneOutlines(const VisibilityEvening& evening, const MapGrid& grid)
    : criterion_(evening.criterion()), zones_(zoneStyles(criterion_, evening.morning())), grid_(grid) {
    traceColumns(zoneLimits(criterion_));
    const double half = grid.step / 2;
    const std::size_t rows = grid.rows();
    if (rows > 0) {
        const double south = grid.latitude(0), north = grid.latitude(rows - 1);
        if (std::max(-90.0, south - half) < south) southBorder_ = std::max(-90.0, south - half);
        if (std::min(90.0, north + half) > north) northBorder_ = std::min(90.0, north + half);
    }
}

void ZoneOutlines::traceColumns(const BandLimits& limits) {
    const std::size_t columns = grid_.columns();
    if (columns == 0) return;
    const double half = grid_.step / 2;
    // Around the world the last cell is closed at 180 by the last column
    // again: the first column's places lie across the date line, on the
    // other evening, so no boundary is drawn toward them; else the border
    // lies half a step beyond the first and last columns.  So is each side
    // of a region across the date line closed there.
    const bool aroundTheWorld = grid_.aroundTheWorld();
    std::vector<double> longitudes;
    std::vector<std::size_t> columnOf;
    const auto add = [&](double longitude, std::size_t column) {
        longitudes.push_back(longitude);
        columnOf.push_back(column);
    };
    const auto endRun = [&] {
        runs_.push_back({columnOf, BandTracer(longitudes, limits, BandTracer::Mode::zones, causeMeasure(zones_.size()))});
        longitudes.clear();
        columnOf.clear();
    };
    const double west = grid_.longitude(0);
    if (!aroundTheWorld && std::max(-180.0, west - half) < west) add(std::max(-180.0, west - half), 0);
    for (std::size_t c = 0; c < columns; ++c) {
        const double longitude = grid_.longitude(c);
        if (c > 0 && longitude < grid_.longitude(c - 1)) {
            if (longitudes.back() < 180) add(180, c - 1);
            endRun();
            if (longitude > -180) add(-180, c);
        }
        add(longitude, c);
    }
    const double east = grid_.longitude(columns - 1);
    if (aroundTheWorld) add(west + 360, columns - 1);
    else if (std::min(180.0, east + half) > east) add(std::min(180.0, east + half), columns - 1);
    endRun();
}

void ZoneOutlines::take(std::size_t row, std::span<const MapPlace> places, const std::string&) {
    if (places.size() != grid_.columns()) return;
    const bool last = row + 1 == grid_.rows();
    for (Run& run : runs_) {
        row_.resize(run.columnOf.size());
        for (std::size_t k = 0; k < run.columnOf.size(); ++k)
            row_[k] = zoneBand(criterion_, run.outlines.limits(), places[run.columnOf[k]]);
        if (row == 0 && southBorder_) run.outlines.addRow(*southBorder_, row_);
        run.outlines.addRow(grid_.latitude(row), row_);
        if (last && northBorder_) run.outlines.addRow(*northBorder_, row_);
        if (last) run.outlines.finish();
    }
}

std::vector<std::vector<ZoneOutlines::Polygon>> ZoneOutlines::polygons() const {
    std::vector<std::vector<Polygon>> zones(zones_.size());
    std::map<int, std::vector<const OutlineRing*>> traced;
    for (const Run& run : runs_)
        for (const auto& [zone, rings] : run.outlines.rings())
            for (const OutlineRing& ring : rings) traced[zone].push_back(&ring);
    for (const auto& [zone, rings] : traced) {
        if (zone < 0 || static_cast<std::size_t>(zone) >= zones.size()) continue;
        std::vector<Polygon>& polygons = zones[static_cast<std::size_t>(zone)];
        struct Outer {
            double area, west, south, east, north;
        };
        std::vector<Outer> outers;
        std::vector<const OutlineRing*> holes;
        for (const OutlineRing* ring : rings) {
            const double area = signedArea(*ring);
            if (area < 0) {
                holes.push_back(ring);
                continue;
            }
            Outer o{area, 180, 90, -180, -90};
            for (const OutlinePoint& p : *ring)
                o = {area, std::min(o.west, p.x), std::min(o.south, p.y), std::max(o.east, p.x), std::max(o.north, p.y)};
            outers.push_back(o);
            polygons.push_back({*ring});
        }
        // Each hole in the smallest outer ring around it.
        for (const OutlineRing* hole : holes) {
            const OutlinePoint& p = hole->front();
            std::size_t best = outers.size();
            for (std::size_t k = 0; k < outers.size(); ++k) {
                const Outer& o = outers[k];
                if (p.x < o.west || p.x > o.east || p.y < o.south || p.y > o.north) continue;
                if ((best == outers.size() || o.area < outers[best].area) && inside(p, polygons[k].front())) best = k;
            }
            if (best < outers.size()) polygons[best].push_back(*hole);
            else polygons.push_back({OutlineRing(hole->rbegin(), hole->rend())});
        }
    }
    return zones;
}

std::string ZoneOutlines::geoJson() const {
    std::string json = "{\"type\":\"FeatureCollection\",\"features\":[";
    bool firstFeature = true;
    const std::vector<std::vector<Polygon>> zones = polygons();
    for (std::size_t z = 0; z < zones_.size(); ++z) {
        if (zones[z].empty()) continue;
        if (!firstFeature) json += ",";
        firstFeature = false;
        const ZoneStyle& s = zones_[z];
        const std::string letter = s.key.size() == 1 ? s.key : "";
        json += "{\"type\":\"Feature\",\"properties\":{\"zone\":" + jsonText(s.key) + ",\"letter\":" + jsonText(letter) +
                ",\"class\":" + std::to_string(s.visibility) + ",\"text\":" + jsonText(s.text) +
                ",\"colour\":" + jsonText(hexColour(s.colour)) + "},\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[";
        bool firstPolygon = true;
        for (const Polygon& polygon : zones[z]) {
            std::string rings;
            for (const OutlineRing& ring : polygon) {
                // Rounded, without the points that rounding makes repeat.
                std::vector<std::string> points;
                for (const OutlinePoint& p : ring) {
                    std::string point = decimal(p.x, 6);
                    point.insert(0, 1, '[');
                    point += ',';
                    point += decimal(p.y, 6);
                    point += ']';
                    if (points.empty() || points.back() != point) points.push_back(std::move(point));
                }
                while (points.size() > 1 && points.back() == points.front()) points.pop_back();
                if (points.size() < 3) continue;
                rings += rings.empty() ? "[" : ",[";
                for (const std::string& point : points) rings += point + ",";
                rings += points.front() + "]";
            }
            if (rings.empty()) continue;
            json += (firstPolygon ? "[" : ",[") + rings + "]";
            firstPolygon = false;
        }
        json += "]}}";
    }
    return json + "]}\n";
}

std::string zoneGeoJson(const VisibilityEvening& evening, const MapGrid& grid, WorkerPool& pool) {
    ZoneOutlines zones(evening, grid);
    judgeGrid(evening, grid, pool, zones);
    return zones.geoJson();
}

}  // namespace lunovis
