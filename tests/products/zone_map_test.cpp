// The zone maps: the zones where the table puts each place, in the GeoJSON
// (valid RFC 7946 polygons) and in the picture's pixels; the evening of the
// 2024 March 10 conjunction under Yallop as published maps show it, and an
// evening without a zone.
#include "products/zone_map.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "astro/phases.h"
#include "astro/timescales.h"
#include "products/map_table.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

VisibilityEvening eveningOf(int year, int month, int day, Criterion criterion, bool morning = false) {
    Preferences prefs;
    prefs.topocentric = 1;
    prefs.refraction = 1;
    const double d = dateToDayNumber(year, month, day);
    const double conjunction =
        lunarPhases(phaseDecimalYear(year, month, day), LunationMode::current, d, 0).newMoon.dayNumber;
    return VisibilityEvening(prefs, criterion, d, deltaT(year, month, day), conjunction, morning);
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
        appendMapTableLines(evening_.criterion(), evening_.dayNumber(), row, text);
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

TEST(ZoneGeoJson, ValidPolygonsWhoseZonesAreTheTables) {
    const VisibilityEvening evening = eveningOf(2024, 3, 10, yallopCriterion);
    const MapGrid grid{-90, 90, -180, 180, 3};
    WorkerPool pool;
    const nlohmann::json doc = nlohmann::json::parse(zoneGeoJson(evening, grid, pool));
    ASSERT_EQ(doc["type"], "FeatureCollection");
    struct Box {
        double west, south, east, north;
        std::string zone;
    };
    std::vector<Box> boxes;
    std::vector<std::string> keys;
    for (const ZoneStyle& z : zoneStyles(yallopCriterion)) keys.push_back(z.key);
    for (const auto& feature : doc["features"]) {
        ASSERT_EQ(feature["type"], "Feature");
        const auto& p = feature["properties"];
        const std::string zone = p["zone"];
        ASSERT_NE(std::find(keys.begin(), keys.end(), zone), keys.end()) << zone;
        EXPECT_EQ(p["letter"], zone.size() == 1 ? zone : "");
        EXPECT_TRUE(p["text"].is_string() && p["colour"].get<std::string>().size() == 7);
        EXPECT_EQ(p["class"].get<int>() > 0, zone.size() == 1 && zone[0] <= 'D');
        ASSERT_EQ(feature["geometry"]["type"], "MultiPolygon");
        for (const auto& polygon : feature["geometry"]["coordinates"]) {
            ASSERT_EQ(polygon.size(), 1u);  // no holes
            const auto& ring = polygon[0];
            ASSERT_GE(ring.size(), 4u);
            EXPECT_EQ(ring.front(), ring.back());  // closed
            double area = 0;
            Box b{180, 90, -180, -90, zone};
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                const double x0 = ring[i][0], y0 = ring[i][1], x1 = ring[i + 1][0], y1 = ring[i + 1][1];
                area += x0 * y1 - x1 * y0;
                // Within -180..180: a ring never goes across the antimeridian.
                EXPECT_TRUE(x0 >= -180 && x0 <= 180 && y0 >= -90 && y0 <= 90);
                b = {std::min(b.west, x0), std::min(b.south, y0), std::max(b.east, x0), std::max(b.north, y0), zone};
            }
            EXPECT_GT(area, 0);  // counter-clockwise
            boxes.push_back(b);
        }
    }
    // Every place of the table lies in exactly one polygon, of its own zone.
    const std::vector<TablePlace> table = tableOf(evening, grid);
    ASSERT_EQ(table.size(), 61u * 120);
    for (const TablePlace& t : table) {
        std::vector<std::string> found;
        for (const Box& b : boxes)
            if (t.longitude >= b.west && t.longitude <= b.east && t.latitude >= b.south && t.latitude <= b.north)
                found.push_back(b.zone);
        ASSERT_EQ(found.size(), 1u) << t.latitude << " " << t.longitude;
        EXPECT_EQ(found.front(), t.zone) << t.latitude << " " << t.longitude;
    }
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
    for (const ZoneStyle& z : zones) {
        std::size_t swatch = 0;  // the legend's boxes, in the bottom strip
        for (int y = w.view.height - 200; y < w.view.height; ++y)
            for (int x = 0; x < 1200; ++x) swatch += w.image.pixels[static_cast<std::size_t>(y * w.view.width + x)] == z.colour;
        EXPECT_GE(swatch, 36u * 24) << z.key;
    }
    const std::vector<std::string> title = zoneMapTitle(evening);
    ASSERT_EQ(title.size(), 3u);
    EXPECT_EQ(title[0], "Crescent visibility on the evening of 2024-03-10");
    EXPECT_EQ(title[1], "Conjunction 2024-03-10 09:00 UT   Criterion: Yallop/SS");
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
    const std::string svg = zoneMapSvg(evening, view, pool, Coastline{});
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_NE(svg.find("Criterion: Odeh"), std::string::npos);
}

}  // namespace
}  // namespace lunovis
