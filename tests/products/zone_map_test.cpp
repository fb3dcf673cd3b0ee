// The zone maps: the zones where the table puts each place, in the GeoJSON
// (valid RFC 7946 polygons) and in the picture's pixels; the evening of the
// 2024 March 10 conjunction under Yallop as published maps show it, and an
// evening without a zone.
#include "products/zone_map.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "astro/phases.h"
#include "astro/timescales.h"
#include "products/map_table.h"
#include "base/calendar.h"
#include "support/png_file.h"

namespace lunovis {
namespace {

VisibilityEvening eveningOf(int year, int month, int day, Criterion criterion, bool morning = false) {
    // Topocentric and refracted, at 0 degrees Celsius and 0 millibars.
    ObservingOptions options;
    options.position = {true, true, 0, 0};
    options.rgoMinAltitude = options.rgoMaxRelAzimuth = 0;
    options.criterion = criterion;
    const double d = dateToDayNumber(year, month, day);
    const double conjunction =
        lunarPhases(phaseDecimalYear(year, month, day), LunationMode::current, d, 0).newMoon.dayNumber;
    return VisibilityEvening(options, d, deltaT(year, month, day), conjunction, morning);
}

// The table's zone of each place: its cause word for the causes, else its letter.
struct TablePlace {
    double latitude, longitude;
    std::string zone;
};
class TableRows : public MapRowSink {
public:
    explicit TableRows(const VisibilityEvening& e) : evening_(e) {}
    void prepare(std::size_t, std::span<const MapPlace> row, std::string& text) override {
        appendMapTableLines(evening_.criterion(), evening_.dayNumber(), row, text, evening_.morning());
    }
    void take(std::size_t, std::span<const MapPlace>, const std::string& text) override {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> cells(1);
            for (const char ch : line) {
                if (ch == ',') cells.emplace_back();
                else cells.back() += ch;
            }
            const std::string& cause = cells[4];
            const bool own = cause.empty() || cause == "belowCriterion";
            places.push_back({std::stod(cells[0]), std::stod(cells[1]), own ? cells[3] : cause});
        }
    }
    std::vector<TablePlace> places;

private:
    const VisibilityEvening& evening_;
};

std::vector<TablePlace> tableOf(const VisibilityEvening& evening, const MapGrid& grid) {
    TableRows rows(evening);
    WorkerPool pool;
    judgeGrid(evening, grid, pool, rows);
    return rows.places;
}

// The zones of a GeoJSON document: each zone's rings, polygon by polygon.
using Ring = std::vector<std::array<double, 2>>;  // closed: the last point the first
struct Zone {
    std::string key;
    int visibility = 0;
    std::vector<std::vector<Ring>> polygons;
};
std::vector<Zone> zonesOf(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["type"], "FeatureCollection");
    std::vector<Zone> zones;
    for (const auto& feature : doc["features"]) {
        EXPECT_EQ(feature["type"], "Feature");
        EXPECT_EQ(feature["geometry"]["type"], "MultiPolygon");
        const auto& p = feature["properties"];
        Zone z{p["zone"], p["class"], {}};
        EXPECT_EQ(p["letter"], z.key.size() == 1 ? z.key : "");
        EXPECT_TRUE(p["text"].is_string() && p["colour"].get<std::string>().size() == 7);
        for (const auto& polygon : feature["geometry"]["coordinates"]) {
            z.polygons.emplace_back();
            for (const auto& ring : polygon) {
                z.polygons.back().emplace_back();
                for (const auto& point : ring) z.polygons.back().back().push_back({point[0], point[1]});
            }
        }
        zones.push_back(std::move(z));
    }
    return zones;
}

double signedArea(const Ring& ring) {
    double area = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) area += ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1];
    return area / 2;
}

// Even-odd over every ring of the zone.
bool contains(const Zone& zone, double lon, double lat) {
    bool in = false;
    for (const auto& polygon : zone.polygons)
        for (const Ring& ring : polygon)
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                const auto &a = ring[i], &b = ring[i + 1];
                if ((a[1] > lat) != (b[1] > lat) && lon < a[0] + (b[0] - a[0]) * (lat - a[1]) / (b[1] - a[1])) in = !in;
            }
    return in;
}

// Whether two segments cross at a point inside both (not where they touch
// or run along each other, as the rings of neighbouring zones do).
bool cross(const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c,
           const std::array<double, 2>& d) {
    const auto side = [](const auto& p, const auto& q, const auto& r) {
        const double v = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        return (v > 1e-12) - (v < -1e-12);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// RFC 7946's rules and a plain polygon's: closed rings, the outer one
// counter-clockwise and the holes clockwise inside it, within -180..180
// and never across the antimeridian, and no two edges of any zones
// crossing (segments sorted into cells of a degree to find them).
void expectValid(const std::vector<Zone>& zones) {
    struct Edge {
        std::array<double, 2> a, b;
    };
    std::map<std::pair<int, int>, std::vector<Edge>> cells;
    for (const Zone& z : zones)
        for (const auto& polygon : z.polygons) {
            ASSERT_FALSE(polygon.empty());
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const Ring& ring = polygon[k];
                ASSERT_GE(ring.size(), 4u) << z.key;
                EXPECT_EQ(ring.front(), ring.back()) << z.key;
                EXPECT_EQ(signedArea(ring) > 0, k == 0) << z.key << " ring " << k;
                if (k > 0) {
                    const Zone outer{z.key, 0, {{polygon.front()}}};
                    EXPECT_TRUE(contains(outer, ring[0][0], ring[0][1])) << z.key << ": a hole outside its ring";
                }
                for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                    const auto &a = ring[i], &b = ring[i + 1];
                    ASSERT_TRUE(std::fabs(a[0]) <= 180 && std::fabs(a[1]) <= 90) << a[0] << " " << a[1];
                    ASSERT_LE(std::fabs(b[0] - a[0]), 90) << z.key;
                    for (int x = static_cast<int>(std::floor(std::min(a[0], b[0])));
                         x <= static_cast<int>(std::floor(std::max(a[0], b[0]))); ++x)
                        for (int y = static_cast<int>(std::floor(std::min(a[1], b[1])));
                             y <= static_cast<int>(std::floor(std::max(a[1], b[1]))); ++y)
                            cells[{x, y}].push_back({a, b});
                }
            }
        }
    std::size_t crossings = 0;
    for (const auto& [cell, edges] : cells)
        for (std::size_t i = 0; i < edges.size(); ++i)
            for (std::size_t j = i + 1; j < edges.size(); ++j) crossings += cross(edges[i].a, edges[i].b, edges[j].a, edges[j].b);
    EXPECT_EQ(crossings, 0u);
}

// Evenings, grids and criteria whose zones are checked against the table:
// every place (or every n-th) inside the zone the table gives it and in no
// other.  A place on the grid's border (the poles, -180, 180) lies on the edge
// of its polygon and is tried a hair inside.
TEST(ZoneGeoJson, ValidPolygonsAroundThePlacesOfTheirZones) {
    struct Case {
        const char* name;
        int year, month, day;
        Criterion criterion;
        bool morning;
        MapGrid grid;
        std::size_t every;
    } cases[] = {
        {"Yallop, 2024-03-10, the world", 2024, 3, 10, yallopCriterion, false, {-90, 90, -180, 180, 1}, 7},
        {"Yallop, 2024-03-10, a region", 2024, 3, 10, yallopCriterion, false, {0, 50, -130, -60, 0.25}, 1},
        {"Odeh, 2024-03-10", 2024, 3, 10, odehCriterion, false, {-90, 90, -180, 180, 1}, 7},
        {"Odeh, a region across the zones", 2024, 3, 11, odehCriterion, false, {-40, 10, 0, 60, 0.5}, 1},
        {"Yallop, the morning of 2024-03-08", 2024, 3, 8, yallopCriterion, true, {-90, 90, -180, 180, 1.5}, 3},
        {"SAAO, 2024-03-11, no quantity", 2024, 3, 11, saaoCriterion, false, {-60, 60, -180, 180, 2}, 1},
        {"Yallop, 2024-03-10, across the date line", 2024, 3, 10, yallopCriterion, false, {-50, 30, 150, -120, 0.5}, 1},
        {"Odeh, 2024-03-11, across it between two columns", 2024, 3, 11, odehCriterion, false,
         {-40.25, 40, 160.3, -150.2, 0.7}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisibilityEvening evening = eveningOf(c.year, c.month, c.day, c.criterion, c.morning);
        WorkerPool pool;
        const std::vector<Zone> zones = zonesOf(zoneGeoJson(evening, c.grid, pool));
        std::vector<std::string> keys;
        for (const ZoneStyle& z : zoneStyles(c.criterion, c.morning)) keys.push_back(z.key);
        for (const Zone& z : zones) {
            EXPECT_NE(std::find(keys.begin(), keys.end(), z.key), keys.end()) << z.key;
            EXPECT_EQ(z.visibility > 0, z.key.size() == 1 && z.key[0] <= 'D' && !(c.criterion == odehCriterion && z.key == "D"));
        }
        expectValid(zones);

        const std::vector<TablePlace> table = tableOf(evening, c.grid);
        ASSERT_EQ(table.size(), c.grid.rows() * c.grid.columns());
        std::size_t tried = 0, wrong = 0;
        for (std::size_t k = 0; k < table.size(); k += c.every) {
            const TablePlace& t = table[k];
            const double lon = t.longitude == -180 ? -180 + 1e-7 : t.longitude == 180 ? 180 - 1e-7 : t.longitude;
            const double lat = std::clamp(t.latitude, -90 + 1e-7, 90 - 1e-7);
            std::vector<std::string> found;
            for (const Zone& z : zones)
                if (contains(z, lon, lat)) found.push_back(z.key);
            ++tried;
            if (found != std::vector<std::string>{t.zone} && ++wrong <= 5)
                ADD_FAILURE() << t.latitude << " " << t.longitude << ": " << t.zone << " in " << found.size() << " zones";
        }
        EXPECT_GT(tried, 1000u);
        EXPECT_EQ(wrong, 0u);
    }
}

// The evening of 2024-03-10 under Yallop in zones: A over the Pacific from
// the date line to about 162 W, D to about 72 W, nothing seen east of 20 W
// (the zones end at the date line: its eastern side is the other evening);
// the evening before the conjunction of 2023-03-21 has no zone where the
// crescent is seen.
TEST(ZoneGeoJson, TheEveningsOfTheIssueInZones) {
    WorkerPool pool;
    const MapGrid world{-90, 90, -180, 180, 0.25};
    const std::vector<Zone> march2024 = zonesOf(zoneGeoJson(eveningOf(2024, 3, 10, yallopCriterion), world, pool));
    double eastOfA = -180, eastOfD = -180;
    std::size_t seenEastOf20W = 0;
    for (const Zone& z : march2024)
        for (const auto& polygon : z.polygons)
            for (const auto& point : polygon.front()) {
                if (z.key == "A" && std::fabs(point[1]) < 60) eastOfA = std::max(eastOfA, point[0]);
                if (z.key == "D") eastOfD = std::max(eastOfD, point[0]);
                seenEastOf20W += z.visibility > 0 && point[0] > -20;
            }
    EXPECT_NEAR(eastOfA, -162, 4);
    EXPECT_NEAR(eastOfD, -72, 6);
    EXPECT_EQ(seenEastOf20W, 0u);
    for (const Zone& z : zonesOf(zoneGeoJson(eveningOf(2023, 3, 21, yallopCriterion), world, pool)))
        EXPECT_EQ(z.visibility, 0) << z.key;
}

// The raster of the world at 1920 x 960 and where its zones lie.
struct WorldPicture {
    ZoneMapView view;
    ZoneRaster raster;
    platform::Image image;
};
WorldPicture worldPicture(const VisibilityEvening& evening, int width, int height) {
    WorldPicture w;
    w.view.width = width;
    w.view.height = height;
    WorkerPool pool;
    w.raster = judgeZoneRaster(evening, w.view, pool);
    const auto coastline = readCoastline(std::string(LUNOVIS_DATA_DIR) + "/worldmap.dat");
    EXPECT_TRUE(coastline.has_value());
    w.image = drawZoneMap(evening, w.view, w.raster, coastline.value_or(Coastline{}));
    return w;
}

TEST(ZoneMapPicture, TheEveningOfTheMarch2024Conjunction) {
    const VisibilityEvening evening = eveningOf(2024, 3, 10, yallopCriterion);
    const WorldPicture w = worldPicture(evening, 1920, 960);
    const std::vector<ZoneStyle> zones = zoneStyles(yallopCriterion);
    const auto longitudeOf = [&](int x) { return -180 + (x + 0.5) * 360.0 / w.view.width; };
    const auto latitudeOf = [&](int y) { return 90 - (y + 0.5) * 180.0 / w.view.height; };

    // Zone A over the Pacific only, from the date line to about 162 W; the
    // visible zones reach the Americas, D to about 72 W; nothing seen over
    // Asia, Africa or Europe.
    double eastOfA = -180, eastOfD = -180;
    std::size_t seenEastOf20W = 0;
    for (int y = 0; y < w.view.height; ++y)
        for (int x = 0; x < w.view.width; ++x) {
            const std::uint8_t z = w.raster.zones[static_cast<std::size_t>(y * w.view.width + x)];
            const double lon = longitudeOf(x);
            if (z == 0 && std::fabs(latitudeOf(y)) < 60) eastOfA = std::max(eastOfA, lon);
            if (z == 3) eastOfD = std::max(eastOfD, lon);
            if (z <= 3 && lon > -20) ++seenEastOf20W;
        }
    EXPECT_NEAR(eastOfA, -162, 4);
    EXPECT_NEAR(eastOfD, -72, 6);
    EXPECT_EQ(seenEastOf20W, 0u);

    // The pixels carry the colour of the table's zone at the places of a
    // grid (off the graticule's lines, clear of the title, the legend and
    // the graticule's labels), unless the coastline runs over them.
    std::vector<TablePlace> table = tableOf(evening, MapGrid{-42.5, 57.5, -162.5, 177.5, 5});
    std::erase_if(table, [](const TablePlace& t) { return t.latitude == -2.5; });
    std::size_t matching = 0;
    for (const TablePlace& t : table) {
        const int x = static_cast<int>((t.longitude + 180) / 360 * w.view.width);
        const int y = static_cast<int>((90 - t.latitude) / 180 * w.view.height);
        const platform::Rgb pixel = w.image.pixels[static_cast<std::size_t>(y * w.view.width + x)];
        for (const ZoneStyle& z : zones)
            if (z.key == t.zone && z.colour == pixel) ++matching;
    }
    EXPECT_GT(matching, table.size() * 97 / 100);

    // The coastline is drawn over the zones, the title and the legend are there.
    std::size_t coast = 0, text = 0;
    for (const platform::Rgb& p : w.image.pixels) {
        coast += p == platform::Rgb{20, 20, 20};
        text += p == platform::Rgb{0, 0, 0};
    }
    EXPECT_GT(coast, 20000u);
    EXPECT_GT(text, 20000u);
    const ZoneMapLayout layout = zoneMapLayout(w.view, zones, 3);
    ASSERT_EQ(w.image.height, layout.height);
    for (const ZoneStyle& z : zones) {
        std::size_t swatch = 0;  // the legend's boxes
        const PixelBox& l = layout.legend;
        for (int y = l.y; y < l.y + l.height; ++y)
            for (int x = l.x; x < l.x + l.width; ++x) swatch += test::pixel(w.image, x, y) == z.colour;
        EXPECT_GE(swatch, 36u * 24 - (z.key.size() == 1 ? 8 * 2 * 16 * 2 : 0)) << z.key;
    }
    const std::vector<std::string> title = zoneMapTitle(evening);
    ASSERT_EQ(title.size(), 3u);
    EXPECT_EQ(title[0], "Crescent visibility on the evening of 2024-03-10");
    EXPECT_EQ(title[1], "Conjunction 2024-03-10 09:00 UT   Criterion: Yallop/SS");
    EXPECT_EQ(title[2], "At sea level, judged at each place's sunset");
}

// The title, the legend and the panels' captions lie outside the map
// areas, on a world map, a region, a globe and panels, in the PNG and the
// SVG alike; the legend's key letters and texts within its box.
TEST(ZoneMapLayout, TitleAndLegendOutsideTheMaps) {
    struct Case {
        const char* name;
        int width, height, panels;
        MapRegion region;
        std::optional<std::pair<double, double>> globe;
    };
    const Case cases[] = {
        {"world", 1920, 960, 1, {}, {}},
        {"small world", 640, 320, 1, {}, {}},
        {"region", 1920, 960, 1, {25, 10, 65, 45}, {}},
        {"globe", 800, 800, 1, {}, std::pair{40.0, 20.0}},
        {"panels", 640, 320, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneMapView view;
        view.width = c.width;
        view.height = c.height;
        view.region = c.region;
        view.globe = c.globe;
        const std::vector<ZoneStyle> zones = zoneStyles(yallopCriterion);
        const ZoneMapLayout layout = zoneMapLayout(view, zones, 3, c.panels);
        ASSERT_EQ(layout.maps.size(), static_cast<std::size_t>(c.panels));
        EXPECT_EQ(layout.captions.size(), c.panels > 1 ? layout.maps.size() : 0u);
        const PixelBox picture{0, 0, layout.width, layout.height};
        std::vector<PixelBox> others = layout.captions;
        others.push_back(layout.title);
        others.push_back(layout.legend);
        for (const PixelBox& map : layout.maps) {
            EXPECT_TRUE(map.x >= 0 && map.y >= 0 && map.x + map.width <= layout.width && map.y + map.height <= layout.height);
            for (const PixelBox& other : others) EXPECT_FALSE(map.overlaps(other));
            for (const PixelBox& another : layout.maps) {
                if (&another == &map) continue;
                EXPECT_FALSE(map.overlaps(another));
            }
        }
        EXPECT_FALSE(layout.title.overlaps(layout.legend));
        EXPECT_TRUE(layout.legend.overlaps(picture));
        const LegendLayout& l = layout.entries;
        EXPECT_GE(l.y, layout.legend.y);
        EXPECT_LE(l.y + l.rows * l.rowHeight, layout.legend.y + layout.legend.height);
        EXPECT_LE(l.x + l.columns * l.columnWidth, layout.legend.x + layout.legend.width);
        EXPECT_GE(l.columns * l.rows, static_cast<int>(zones.size()));
    }
}

// A region keeps the projection's proportions: the same degrees a pixel
// east-west as north-south, the map as large as fits the size asked for
// (a width alone leaves the height to the region), centred across the
// picture's width; the raster and the drawing are the map area's.
TEST(ZoneMapLayout, RegionsAtEqualDegreesPerPixel) {
    struct Case {
        MapRegion region;
        int width, height;
        int mapWidth, mapHeight;
    };
    const Case cases[] = {
        {{25, 10, 65, 45}, 1920, 960, 1097, 960},
        {{25, 10, 65, 45}, 1600, 0, 1600, 1400},
        {{25, 10, 65, 45}, 640, 2048, 640, 560},
        {{150, -50, -120, 30}, 900, 0, 900, 800},
        {{-180, -90, 180, 90}, 1920, 960, 1920, 960},
        {{-180, -60, 180, 60}, 1920, 960, 1920, 640},
    };
    const VisibilityEvening evening = eveningOf(2024, 3, 10, yallopCriterion);
    WorkerPool pool;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.region.west) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        ZoneMapView view;
        view.region = c.region;
        view.width = c.width;
        view.height = c.height;
        const ZoneMapView area = mapArea(view);
        EXPECT_EQ(area.width, c.mapWidth);
        EXPECT_EQ(area.height, c.mapHeight);
        const double east = eastwardSpan(c.region.west, c.region.east) / area.width;
        const double north = (c.region.north - c.region.south) / area.height;
        EXPECT_NEAR(east / north, 1, 0.5 / std::min(area.width, area.height));
        const ZoneMapLayout layout = zoneMapLayout(view, zoneStyles(yallopCriterion), 3);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.maps[0].x, (c.width - area.width) / 2);
        // A place's pixel through the projection of the area.
        const Projection projection(area);
        double x = 0, y = 0;
        ASSERT_TRUE(projection.point(c.region.south, c.region.west, x, y));
        EXPECT_NEAR(x, 0, 1e-9);
        EXPECT_NEAR(y, area.height, 1e-9);
    }
    ZoneMapView region;
    region.region = {25, 10, 65, 45};
    region.width = 640;
    region.height = 640;
    const ZoneRaster raster = judgeZoneRaster(evening, region, pool);
    EXPECT_EQ(raster.width, 640);
    EXPECT_EQ(raster.height, 560);
    const platform::Image image = drawZoneMap(evening, region, raster, Coastline{});
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, zoneMapLayout(region, zoneStyles(yallopCriterion), 3).height);
}

TEST(ZoneMapPicture, NoZoneTheEveningBeforeAConjunction) {
    const VisibilityEvening evening = eveningOf(2023, 3, 21, yallopCriterion);
    WorkerPool pool;
    ZoneMapView view;
    view.width = 640;
    view.height = 320;
    const ZoneRaster raster = judgeZoneRaster(evening, view, pool);
    for (const std::uint8_t z : raster.zones) ASSERT_GE(z, 4);
}

// The old crescent at sunrise: two days before the March 2024 conjunction
// seen almost everywhere; on the morning of the conjunction's date nowhere
// west of Asia, and nowhere easily by eye (the Moon 14 hours before the
// conjunction stands straight above the Sun at New Zealand's sunrise, ARCV
// 9 degrees: Yallop's C and D there).
TEST(ZoneMapPicture, TheMorningsBeforeTheMarch2024Conjunction) {
    ZoneMapView view;
    view.width = 720;
    view.height = 360;
    WorkerPool pool;
    for (const Criterion c : {yallopCriterion, odehCriterion}) {
        SCOPED_TRACE(int(c));
        const ZoneRaster before = judgeZoneRaster(eveningOf(2024, 3, 8, c, true), view, pool);
        std::size_t seen = 0, band = 0;
        for (int y = 90; y < 270; ++y)  // 45 S to 45 N
            for (int x = 0; x < view.width; ++x) {
                ++band;
                seen += zoneStyles(c, true)[before.zones[static_cast<std::size_t>(y * view.width + x)]].visibility > 0;
            }
        EXPECT_GT(seen, band * 9 / 10);
        const ZoneRaster of = judgeZoneRaster(eveningOf(2024, 3, 10, c, true), view, pool);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) {
                const ZoneStyle z = zoneStyles(c, true)[of.zones[static_cast<std::size_t>(y * view.width + x)]];
                if (z.visibility == 0) continue;
                // Yallop: C and D east of 120 E; Odeh, topocentric: B to D east of 70 E.
                EXPECT_GT(x, c == yallopCriterion ? 600 : 500) << y;
                EXPECT_GE(z.visibility, c == yallopCriterion ? 3 : 2);
            }
    }
}

TEST(ZoneMapPicture, GlobeAndContours) {
    const VisibilityEvening evening = eveningOf(2024, 3, 10, odehCriterion);
    ZoneMapView view;
    view.width = 800;
    view.height = 800;
    view.globe = std::pair{-120.0, 10.0};
    view.contours = true;
    WorkerPool pool;
    const ZoneRaster raster = judgeZoneRaster(evening, view, pool);
    // Off the disc in the corners, on it at the centre (the Pacific sees the crescent).
    EXPECT_EQ(raster.zones.front(), 255);
    EXPECT_EQ(raster.zones.back(), 255);
    EXPECT_LE(raster.zones[400 * 800 + 400], 2);
    EXPECT_FALSE(std::isnan(raster.quantity[400 * 800 + 400]));
    const platform::Image image = drawZoneMap(evening, view, raster, Coastline{});
    std::size_t contour = 0;
    for (const platform::Rgb& p : image.pixels) contour += p.b > p.r + 40 && p.b > p.g + 40;
    EXPECT_GT(contour, 500u);
    // The SVG's globe: zones as paths, the contours as lines, the limb.
    const std::string svg = zoneMapSvg(evening, view, pool, Coastline{});
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_EQ(svg.find("<image"), std::string::npos);
    EXPECT_NE(svg.find("<path fill-rule=\"evenodd\" fill=\"" + hexColour(zoneStyles(odehCriterion)[0].colour) + "\""), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#3c2878\""), std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"400\" cy=\"400\" r=\"396\""), std::string::npos);
    EXPECT_NE(svg.find("Criterion: Odeh"), std::string::npos);
}

// A world map centred on any meridian: the centre's meridian in the middle,
// the lines broken where they cross the meridian opposite (the map's
// edges) and whole across 180 (for a centre of 0 the usual world).
TEST(ZoneMapProjection, TheWorldCentredOnAnyMeridian) {
    EXPECT_EQ(worldCentredOn(0).west, MapRegion{}.west);
    EXPECT_EQ(worldCentredOn(0).east, MapRegion{}.east);
    for (const double centre : {0.0, 180.0, -180.0, -150.0, 90.0, 179.5}) {
        SCOPED_TRACE(centre);
        ZoneMapView view;
        view.width = 720;
        view.height = 360;
        view.region = worldCentredOn(centre);
        EXPECT_EQ(mapArea(view).width, 720);
        const Projection projection(view);
        double latitude = 0, longitude = 0, x = 0, y = 0;
        ASSERT_TRUE(projection.place(360, 180, latitude, longitude));
        EXPECT_NEAR(std::remainder(longitude - centre, 360.0), 0, 1e-9);
        ASSERT_TRUE(projection.point(0, centre == -180 ? 180 : centre, x, y));
        EXPECT_NEAR(x, 360, 1e-9);
        // Eastward across the opposite meridian (broken), then across 180
        // (whole unless it is the opposite meridian).
        for (const double across : {centre + 180, 180.0}) {
            std::vector<std::pair<double, double>> line;
            for (int k = -5; k <= 5; ++k) line.emplace_back(std::remainder(across + k + 0.25, 360.0), 10);
            int segments = 0;
            polyline(projection, line, [&](double x0, double, double x1, double) {
                ++segments;
                EXPECT_LT(std::fabs(x1 - x0), 3);
            });
            const bool edge = std::remainder(across - centre - 180, 360.0) == 0;
            EXPECT_EQ(segments, edge ? 9 : 10) << across;
        }
        // Every meridian once, none at both edges.
        std::map<std::string, int> labels;
        for (const GraticuleLine& g : graticule(view))
            if (g.meridian) ++labels[g.label];
        for (const auto& [label, count] : labels) EXPECT_EQ(count, 1) << label;
    }
}

// The country borders of borders.dat: the lines two countries share (the
// 49th parallel between Canada and the United States among them, none
// along a coast), cut at the 180 meridian; drawn over the zones when given.
TEST(ZoneMapBorders, TheSharedLinesOfTheCountriesDrawnWhenAsked) {
    const auto borders = readCoastline(std::string(LUNOVIS_DATA_DIR) + "/" + bordersFileName);
    ASSERT_TRUE(borders.has_value());
    std::size_t onThe49th = 0, nearGreenwich = 0;
    for (const auto& line : *borders)
        for (std::size_t k = 0; k < line.size(); ++k) {
            const auto [lon, lat] = line[k];
            onThe49th += std::fabs(lat - 49) < 0.01 && lon > -120 && lon < -96;
            // London's Thames estuary is coast, not a border.
            nearGreenwich += std::fabs(lat - 51.5) < 0.3 && std::fabs(lon - 0.5) < 0.6;
            if (k > 0) {
                EXPECT_LT(std::fabs(lon - line[k - 1].first), 180);
            }
        }
    EXPECT_GT(onThe49th, 10u);
    EXPECT_EQ(nearGreenwich, 0u);

    const VisibilityEvening evening = eveningOf(2024, 3, 10, yallopCriterion);
    WorkerPool pool;
    ZoneMapView view;
    const ZoneRaster raster = judgeZoneRaster(evening, view, pool);
    const platform::Image plain = drawZoneMap(evening, view, raster, Coastline{});
    const platform::Image bordered = drawZoneMap(evening, view, raster, Coastline{}, &*borders);
    // On the border at 110 W, 49 N; the same far from any, in the Pacific.
    const auto at = [&](const platform::Image& image, double lon, double lat) {
        return test::pixel(image, static_cast<int>((lon + 180) / 360 * view.width), static_cast<int>((90 - lat) / 180 * view.height));
    };
    EXPECT_FALSE(at(plain, -110, 49) == at(bordered, -110, 49));
    EXPECT_TRUE(at(plain, -140, 10) == at(bordered, -140, 10));
    const std::string svg = zoneMapSvg(evening, view, pool, Coastline{}, &*borders);
    EXPECT_NE(svg.find("stroke=\"" + hexColour(borderColour) + "\""), std::string::npos);
    EXPECT_EQ(zoneMapSvg(evening, view, pool, Coastline{}).find("stroke=\"" + hexColour(borderColour) + "\""), std::string::npos);
}

// The labels of a map area never cover each other: the graticule's on a
// region whose west meridian and a parallel share a number (25°E by 25°N),
// a globe whose centre is on the equator and the prime meridian (one
// "0°", one "Equator"), and the contours' values, multiples of the step.
TEST(ZoneMapLabels, NoneOverAnotherAndTheContoursValued) {
    struct Case {
        const char* name;
        Criterion criterion;
        int width, height;
        MapRegion region;
        std::optional<std::pair<double, double>> globe;
        std::vector<std::string> labels;  // among them
    };
    const Case cases[] = {
        {"region", yallopCriterion, 640, 640, {25, 10, 65, 45}, {}, {"25\xF8" "E", "25\xF8" "N", "1"}},
        {"globe", odehCriterion, 800, 800, {}, std::pair{0.0, 0.0}, {"0\xF8", "Equator", "-3"}},
        {"world", yallopCriterion, 1920, 960, {}, {}, {"0\xF8", "Equator", "180\xF8W", "0", "-0.5"}},
    };
    WorkerPool pool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisibilityEvening evening = eveningOf(2024, 3, c.name == std::string("region") ? 11 : 10, c.criterion);
        ZoneMapView view;
        view.width = c.width;
        view.height = c.height;
        view.region = c.region;
        view.globe = c.globe;
        view.contours = true;
        const ZoneMapView area = mapArea(view);
        const ZoneRaster raster = judgeZoneRaster(evening, view, pool);
        const double step = contourStep(c.criterion);
        const std::vector<ContourCrossing> crossings = contourCrossings(area, step, [&](int x, int y) {
            return raster.quantity[static_cast<std::size_t>(y * raster.width + x)];
        });
        const Lettering lettering = letteringOf(area);
        const std::vector<MapLabel> labels = mapLabels(area, Projection(area), graticule(area), crossings, lettering);
        std::map<std::string, int> count;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            ++count[labels[i].text];
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(labels[i].box(lettering).overlaps(labels[j].box(lettering))) << labels[i].text << " " << labels[j].text;
            if (labels[i].colour == contourColour) {
                const double value = std::stod(labels[i].text);
                EXPECT_NEAR(value / step, std::round(value / step), 1e-9) << labels[i].text;
            }
        }
        for (const std::string& label : c.labels) EXPECT_GE(count[label], 1) << label;
        EXPECT_LE(count["Equator"], 1);
        if (c.globe) {
            EXPECT_EQ(count["0\xF8"], 1);
        }
    }
}

// The SVG's zones as filled paths for every zone, the contours as lines;
// drawn by librsvg's converter, the world's and a globe's pixels carry the
// colours of the zones the picture's own judged pixels have (where those
// are alike two pixels around, clear of the title and the legend; the
// graticule's lines and the boxes of its labels over them take some 7 in
// a hundred).
TEST(ZoneMapSvg, ZonesAsPathsDrawnWhereThePixelsAreJudged) {
    const std::vector<ZoneStyle> zones = zoneStyles(yallopCriterion);
    const VisibilityEvening evening = eveningOf(2024, 3, 10, yallopCriterion);
    WorkerPool pool;
    ZoneMapView world;
    world.contours = true;
    const std::string svg = zoneMapSvg(evening, world, pool, Coastline{});
    for (const ZoneStyle& z : zones) {
        char fill[64];
        std::snprintf(fill, sizeof fill, "<path fill-rule=\"evenodd\" fill=\"#%02x%02x%02x\"", z.colour.r, z.colour.g, z.colour.b);
        EXPECT_NE(svg.find(fill), std::string::npos) << z.key;
    }
    EXPECT_NE(svg.find("stroke=\"#3c2878\""), std::string::npos);  // the contours
    // The graticule labelled as the PNG's is.
    for (const char* label : {">180&#176;W<", ">150&#176;E<", ">0&#176;<", ">60&#176;N<", ">45&#176;S<"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;

    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
    ZoneMapView globe;
    globe.width = globe.height = 800;
    globe.globe = std::pair{-100.0, 20.0};
    world.contours = false;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lunovis-svg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const ZoneMapView& view : {world, globe}) {
        SCOPED_TRACE(view.globe ? "globe" : "world");
        std::ofstream(dir / "zones.svg") << zoneMapSvg(evening, view, pool, Coastline{});
        ASSERT_EQ(std::system(("rsvg-convert -o '" + (dir / "zones.png").string() + "' '" + (dir / "zones.svg").string() + "'").c_str()), 0);
        const std::optional<platform::Image> image = test::readPng(dir / "zones.png");
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width, view.width);
        const ZoneRaster raster = judgeZoneRaster(evening, view, pool);
        const auto zoneAt = [&](int x, int y) { return raster.zones[static_cast<std::size_t>(y * raster.width + x)]; };
        std::size_t tried = 0, matching = 0;
        for (int y = 130; y < view.height - 210; y += 7)
            for (int x = 2; x < view.width - 2; x += 7) {
                const std::uint8_t z = zoneAt(x, y);
                bool alike = z != 255;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) alike = alike && zoneAt(x + dx, y + dy) == z;
                if (!alike) continue;
                ++tried;
                const platform::Rgb c = zones[z].colour, p = test::pixel(*image, x, y);
                matching += std::abs(c.r - p.r) + std::abs(c.g - p.g) + std::abs(c.b - p.b) <= 6;
            }
        EXPECT_GT(tried, 5000u);
        EXPECT_GT(matching, tried * 90 / 100);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lunovis
