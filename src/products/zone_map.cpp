#include "products/zone_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "platform/fonts.h"
#include "products/iso_time.h"
#include "products/map_table.h"
#include "scan/worldmap_file.h"
#include "base/calendar.h"
#include "base/json_text.h"

namespace lunovis {

namespace {

using platform::Image;
using platform::Rgb;

constexpr double radians = std::numbers::pi / 180;
constexpr std::uint8_t outside = 255;  // a pixel off the globe

constexpr Rgb ocean{236, 240, 244};  // off the globe
constexpr Rgb coastColour{20, 20, 20};
constexpr Rgb gridColour{90, 90, 110};
constexpr Rgb contourColour{60, 40, 120};
constexpr Rgb textColour{0, 0, 0};
constexpr Rgb boxColour{255, 255, 255};

// The classes' colours, best first, and those of the zones of no sighting.
constexpr std::array<Rgb, 4> classColours = {{{0, 153, 51}, {153, 214, 51}, {255, 204, 0}, {255, 119, 34}}};
constexpr Rgb belowColour{214, 206, 226};      // the criterion's own "not visible"
constexpr Rgb belowDanjonColour{200, 200, 204};  // Yallop's F
constexpr Rgb moonSetsColour{196, 178, 150};
constexpr Rgb conjunctionColour{128, 136, 150};
constexpr Rgb noSunsetColour{88, 92, 110};

// The causes of no sighting after the criterion's own zones.
constexpr std::array<NotVisibleCause, 3> causes = {NotVisibleCause::moonSetsFirst,
                                                   NotVisibleCause::conjunctionAfterSunset, NotVisibleCause::noSunset};

// The criterion's zones of no sighting proper: Yallop's E and F, Odeh's D, N.
std::vector<ZoneStyle> belowZones(Criterion criterion) {
    if (criterion == yallopCriterion)
        return {{"E", 0, "E: Not visible with a telescope", belowColour},
                {"F", 0, "F: Not visible, below the Danjon limit", belowDanjonColour}};
    if (criterion == odehCriterion) return {{"D", 0, "D: Not visible even with optical aid", belowColour}};
    return {{"N", 0, "Not visible by the criterion", belowColour}};
}
// Their number (belowZones(criterion).size()), for zoneOf, place by place.
std::size_t belowZoneCount(Criterion criterion) { return criterion == yallopCriterion ? 2 : 1; }

// The quantity the zones and contours follow: Yallop's q, Odeh's V (none
// for the other criteria), and the contours' spacing.
std::optional<double> mapQuantity(Criterion criterion, const MapPlace& place) {
    return criterion == odehCriterion ? place.odehV : place.yallopQ;
}
double contourStep(Criterion criterion) { return criterion == odehCriterion ? 1 : 0.1; }

// The limits of the zones on the criterion's quantity.
BandLimits zoneLimits(Criterion criterion) {
    if (criterion == yallopCriterion) return {{boundary::yallopQLimits.begin(), boundary::yallopQLimits.end()}, 0};
    if (criterion == odehCriterion) return {{boundary::odehZoneLimits.begin(), boundary::odehZoneLimits.end()}, 0};
    return {};
}

constexpr double nothing = std::numeric_limits<double>::quiet_NaN();

// The causes' zones are told apart from the others by the sign of the
// Moon's age at sunset (the conjunction) and of the lag, or of the Moon's
// altitude at sunset where there is no lag (the Moon sets first): their
// boundaries lie where those cross zero.  The Sun that does not set has
// none.  zoneStyles ends with the zones of the three causes; beyond them
// the band of the points off a globe, whose boundary is its limb.
constexpr std::size_t ageMeasure = 0, settingMeasure = 1, limbMeasure = 2;
BandMeasure causeMeasure(std::size_t zoneCount) {
    const int setsFirst = static_cast<int>(zoneCount) - 3, conjunction = setsFirst + 1, noSunset = setsFirst + 2,
              offTheGlobe = setsFirst + 3;
    return [=](int a, int b) {
        if (a == offTheGlobe || b == offTheGlobe) return static_cast<int>(limbMeasure);
        if (a == noSunset || b == noSunset) return -1;
        if (a == conjunction || b == conjunction) return static_cast<int>(ageMeasure);
        if (a == setsFirst || b == setsFirst) return static_cast<int>(settingMeasure);
        return -1;
    };
}

// A judged place as the zones' tracer sees it: its zone, the quantity
// where it agrees with the zone, and the causes' measures.
BandedPlace zoneBand(Criterion criterion, const BandLimits& limits, const MapPlace& p) {
    const int zone = static_cast<int>(zoneOf(criterion, p));
    const std::optional<double> q = mapQuantity(criterion, p);
    BandedPlace b{zone, q && limits.holds(zone, *q) ? *q : nothing};
    if (p.sunSets) {
        b.measures[ageMeasure] = p.ageHours;
        b.measures[settingMeasure] = p.lagMinutes.value_or(p.quantities.moonAltitude);
    }
    return b;
}


std::size_t visibleZones(Criterion criterion) {
    if (criterion == yallopCriterion) return 4;
    if (criterion == odehCriterion) return 3;
    if (criterion == saaoCriterion) return 2;
    return 1;
}

// ---- pixels -----------------------------------------------------------

void blend(Image& image, int x, int y, Rgb colour, double alpha = 1) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    Rgb& p = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)];
    const auto mix = [alpha](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a * (1 - alpha) + b * alpha));
    };
    p = {mix(p.r, colour.r), mix(p.g, colour.g), mix(p.b, colour.b)};
}

// A line of the given thickness (Bresenham, a square pen).
void line(Image& image, double x0, double y0, double x1, double y1, Rgb colour, int thickness, double alpha = 1) {
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
    const int half = thickness / 2;
    int lastX = -1 << 30, lastY = -1 << 30;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const int x = static_cast<int>(std::floor(x0 + (x1 - x0) * t));
        const int y = static_cast<int>(std::floor(y0 + (y1 - y0) * t));
        if (x == lastX && y == lastY) continue;
        lastX = x;
        lastY = y;
        for (int dy = -half; dy < thickness - half; ++dy)
            for (int dx = -half; dx < thickness - half; ++dx) blend(image, x + dx, y + dy, colour, alpha);
    }
}

void box(Image& image, int x0, int y0, int x1, int y1, Rgb colour, double alpha = 1) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) blend(image, x, y, colour, alpha);
}

// The lettering of a picture: the screen's 8 x 8 font below 960 pixels
// across, its 8 x 16 font from there, each dot scale x scale pixels.
struct Lettering {
    int scale = 1;
    int glyph = 16;  // the font's height, dots
    int line() const { return (glyph + 2) * scale; }
};
Lettering letteringOf(const ZoneMapView& view) {
    return {std::max(1, std::min(view.width / 960, view.height / 480)), view.width < 960 ? 8 : 16};
}

// Text in code page 437 (0xF8 the degree sign).
void text(Image& image, int x, int y, std::string_view s, const Lettering& l, Rgb colour = textColour) {
    const int scale = l.scale;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        for (int row = 0; row < l.glyph; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const std::uint8_t bits = l.glyph == 8 ? platform::font8x8[c][r] : platform::font8x16[c][r];
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col))
                    box(image, x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour);
        }
        x += 8 * scale;
    }
}
int textWidth(std::string_view s, const Lettering& l) { return static_cast<int>(s.size()) * 8 * l.scale; }

// ---- projections ------------------------------------------------------

// Pixels and places: the equirectangular region or the orthographic globe.
class Projection {
public:
    explicit Projection(const ZoneMapView& view) : view_(view) {
        const MapRegion& r = view.region;
        const double span = eastwardSpan(r.west, r.east);
        xScale_ = view.width / span;
        // Across the 180 meridian the longitudes drawn run on around the
        // region's middle.
        if (r.east < r.west) seam_ = r.west + span / 2 - 180;
        yScale_ = view.height / (r.north - r.south);
        if (view.globe) {
            lon0_ = view.globe->first;
            const double lat0 = view.globe->second * radians;
            sin0_ = std::sin(lat0);
            cos0_ = std::cos(lat0);
            radius_ = std::min(view.width, view.height) / 2.0 - 4;
        }
    }
    bool globe() const { return view_.globe.has_value(); }
    double radius() const { return radius_; }
    // How far a point of the image lies inside a globe's limb, in radii
    // (negative off the globe).
    double fromLimb(double x, double y) const {
        return 1 - std::hypot(x - view_.width / 2.0, view_.height / 2.0 - y) / radius_;
    }

    // The place at a point of the image; false off the globe.
    bool place(double x, double y, double& latitude, double& longitude) const {
        if (!globe()) {
            longitude = view_.region.west + x / xScale_;
            if (longitude > 180) longitude -= 360;
            latitude = view_.region.north - y / yScale_;
            return true;
        }
        const double u = (x - view_.width / 2.0) / radius_, v = (view_.height / 2.0 - y) / radius_;
        const double rho = std::hypot(u, v);
        if (rho > 1) return false;
        if (rho == 0) {
            latitude = std::asin(sin0_) / radians;
            longitude = lon0_;
            return true;
        }
        const double c = std::asin(rho);
        latitude = std::asin(std::cos(c) * sin0_ + v * std::sin(c) * cos0_ / rho) / radians;
        longitude = lon0_ + std::atan2(u * std::sin(c), rho * std::cos(c) * cos0_ - v * std::sin(c) * sin0_) / radians;
        longitude = std::remainder(longitude, 360.0);
        return true;
    }
    // The point of a place; false behind the globe.
    bool point(double latitude, double longitude, double& x, double& y) const {
        if (!globe()) {
            x = (unwrapped(longitude) - view_.region.west) * xScale_;
            y = (view_.region.north - latitude) * yScale_;
            return true;
        }
        const double phi = latitude * radians, dl = (longitude - lon0_) * radians;
        if (sin0_ * std::sin(phi) + cos0_ * std::cos(phi) * std::cos(dl) < 0) return false;
        x = view_.width / 2.0 + radius_ * std::cos(phi) * std::sin(dl);
        y = view_.height / 2.0 - radius_ * (cos0_ * std::sin(phi) - sin0_ * std::cos(phi) * std::cos(dl));
        return true;
    }

    // A longitude (-180..180) as the flat map runs them: beyond 180 east of
    // the 180 meridian on a region across it (within 180 degrees of its
    // middle).
    double unwrapped(double longitude) const { return !globe() && longitude < seam_ ? longitude + 360 : longitude; }

private:
    const ZoneMapView& view_;
    double xScale_ = 1, yScale_ = 1, seam_ = -180;
    double lon0_ = 0, sin0_ = 0, cos0_ = 1, radius_ = 1;
};

// A polyline of places drawn through the projection; segments across the
// edge of the longitudes drawn (the antimeridian of a world map) or behind
// the globe are left out.
template <class Draw>
void polyline(const Projection& projection, const std::vector<std::pair<double, double>>& points, const Draw& draw) {
    bool havePrevious = false;
    double px = 0, py = 0, previousLongitude = 0;
    for (const auto& [longitude, latitude] : points) {
        double x = 0, y = 0;
        const bool seen = projection.point(latitude, longitude, x, y);
        const double drawn = projection.unwrapped(longitude);
        if (seen && havePrevious && std::fabs(drawn - previousLongitude) < 180) draw(px, py, x, y);
        havePrevious = seen;
        px = x;
        py = y;
        previousLongitude = drawn;
    }
}

// The graticule's spacing for the span shown: some 4 to 12 lines.
double graticuleStep(double span) {
    for (const double step : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0})
        if (span / step <= 12) return step;
    return 30;
}

std::string degreesLabel(double value, char positive, char negative) {
    char buffer[32];
    const char hemisphere = value > 0 ? positive : value < 0 ? negative : ' ';
    std::snprintf(buffer, sizeof buffer, "%g\xF8%c", std::fabs(value), hemisphere);
    std::string s = buffer;
    if (hemisphere == ' ') s.pop_back();
    return s;
}

struct GraticuleLine {
    std::vector<std::pair<double, double>> points;  // (longitude, latitude)
    std::string label;
    bool meridian = false;
};

std::vector<GraticuleLine> graticule(const ZoneMapView& view) {
    const MapRegion world;
    const MapRegion& r = view.globe ? world : view.region;
    const double span = view.globe ? 360 : eastwardSpan(r.west, r.east), east = r.west + span;
    const double lonStep = view.globe ? 30 : graticuleStep(span);
    const double latStep = view.globe ? 30 : graticuleStep(r.north - r.south);
    // Eastward from the west, beyond 180 on to -180.
    const auto within = [](double lon) { return lon > 180 ? lon - 360 : lon; };
    std::vector<GraticuleLine> lines;
    for (double lon = std::ceil(r.west / lonStep) * lonStep; lon <= east + 1e-9; lon += lonStep) {
        GraticuleLine g{{}, degreesLabel(within(lon), 'E', 'W'), true};
        for (double lat = r.south; lat <= r.north + 1e-9; lat += 0.5) g.points.emplace_back(within(lon), lat);
        lines.push_back(std::move(g));
    }
    for (double lat = std::ceil(r.south / latStep) * latStep; lat <= r.north + 1e-9; lat += latStep) {
        GraticuleLine g{{}, degreesLabel(lat, 'N', 'S'), false};
        for (double lon = r.west; lon <= east + 1e-9; lon += 0.5) g.points.emplace_back(within(lon), lat);
        lines.push_back(std::move(g));
    }
    return lines;
}


// The legend's entries: the zones of the criterion.
struct LegendLayout {
    int x = 0, y = 0, columns = 1, rowHeight = 0, columnWidth = 0, rows = 0;
};
LegendLayout legendLayout(const ZoneMapView& view, const std::vector<ZoneStyle>& zones) {
    const Lettering lettering = letteringOf(view);
    const int scale = lettering.scale;
    LegendLayout l;
    l.rowHeight = lettering.line();
    std::size_t longest = 0;
    for (const ZoneStyle& z : zones) longest = std::max(longest, z.text.size());
    l.columnWidth = (static_cast<int>(longest) + 4) * 8 * scale;
    l.columns = std::max(1, std::min(static_cast<int>(zones.size()), (view.width - 16 * scale) / l.columnWidth));
    l.rows = (static_cast<int>(zones.size()) + l.columns - 1) / l.columns;
    l.x = 8 * scale;
    l.y = view.height - l.rows * l.rowHeight - 6 * scale;
    return l;
}

std::string hexColour(Rgb c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

std::string xmlText(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\xF8': out += "&#176;"; break;
        default: out += ch;
        }
    }
    return out;
}

// The zones filled and the contours drawn, without lines and texts.
Image zoneImage(const ZoneMapView& view, const ZoneRaster& raster, const std::vector<ZoneStyle>& zones,
                Criterion criterion) {
    Image image{raster.width, raster.height, {}};
    image.pixels.resize(raster.zones.size());
    for (std::size_t i = 0; i < raster.zones.size(); ++i)
        image.pixels[i] = raster.zones[i] == outside ? ocean : zones[raster.zones[i]].colour;
    if (!view.contours) return image;
    const double step = contourStep(criterion);
    const auto band = [&](std::size_t i) {
        const float v = raster.quantity[i];
        return std::isnan(v) ? -100000 : static_cast<int>(std::floor(v / step));
    };
    for (int y = 0; y + 1 < raster.height; ++y)
        for (int x = 0; x + 1 < raster.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) + static_cast<std::size_t>(x);
            const int here = band(i);
            if (here == -100000) continue;
            const int right = band(i + 1), below = band(i + static_cast<std::size_t>(raster.width));
            if ((right != here && right != -100000) || (below != here && below != -100000))
                blend(image, x, y, contourColour, 0.8);
        }
    return image;
}

}  // namespace

std::vector<ZoneStyle> zoneStyles(Criterion criterion, bool morning) {
    std::vector<ZoneStyle> zones;
    for (std::size_t c = 1; c <= visibleZones(criterion); ++c) {
        MapPlace seen;
        seen.sunSets = true;
        seen.visibility = static_cast<VisibilityClass>(c);
        const std::string letter(1, zoneLetter(criterion, seen));
        std::string label(visibilityClassText(criterion, seen.visibility));
        if (label.size() < 2 || label[1] != ':') label = letter + ": " + label;
        zones.push_back({letter, seen.visibility, label, classColours[c - 1]});
    }
    for (ZoneStyle& z : belowZones(criterion)) zones.push_back(std::move(z));
    zones.push_back({std::string(causeWord(causes[0], morning)), 0,
                     morning ? "Moon rises after the Sun" : "Moon sets before the Sun", moonSetsColour});
    zones.push_back({std::string(causeWord(causes[1], morning)), 0,
                     morning ? "Conjunction before sunrise" : "Conjunction after sunset", conjunctionColour});
    zones.push_back({std::string(causeWord(causes[2], morning)), 0, morning ? "No sunrise" : "No sunset",
                     noSunsetColour});
    return zones;
}

std::size_t zoneOf(Criterion criterion, const MapPlace& place) {
    const std::size_t visible = visibleZones(criterion);
    const std::size_t below = visible + belowZoneCount(criterion);
    if (place.cause == NotVisibleCause::none) return std::min<std::size_t>(place.visibility, visible) - 1;
    for (std::size_t k = 0; k < causes.size(); ++k)
        if (place.cause == causes[k]) return below + k;
    return criterion == yallopCriterion && zoneLetter(criterion, place) == 'F' ? visible + 1 : visible;
}

std::vector<std::string> zoneMapTitle(const VisibilityEvening& evening) {
    const bool morning = evening.morning();
    const std::string day = isoDate(dayNumberToDate(evening.dayNumber()));
    std::string conjunction = isoUniversal(evening.newMoonDayNumber() - evening.evening().deltaTHours / 24);
    conjunction = conjunction.substr(0, 10) + " " + conjunction.substr(11, 5) + " UT";
    const Criterion criterion = evening.criterion();
    std::string name = criterionShortName(criterion, evening.evening().yallopMoment);
    return {std::string("Crescent visibility on the ") + (morning ? "morning" : "evening") + " of " + day,
            "Conjunction " + conjunction + "   Criterion: " + name,
            std::string("At sea level, each place at its own ") + (morning ? "sunrise" : "sunset")};
}

std::optional<Coastline> readCoastline(const std::filesystem::path& path) {
    Coastline lines;
    const bool read = forEachWorldMapPoint(path, [&](const WorldMapPoint& p) {
        if (!p.draw || lines.empty()) lines.emplace_back();
        lines.back().emplace_back(p.longitude, p.latitude);
    });
    if (!read) return std::nullopt;
    return lines;
}

ZoneRaster judgeZoneRaster(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool) {
    ZoneRaster raster;
    raster.width = view.width;
    raster.height = view.height;
    const auto size = static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height);
    raster.zones.assign(size, outside);
    raster.quantity.assign(size, std::nanf(""));
    const Projection projection(view);
    const Criterion criterion = evening.criterion();
    const BandLimits limits = zoneLimits(criterion);
    pool.run(static_cast<std::size_t>(view.height), [&](std::size_t row) {
        for (int x = 0; x < view.width; ++x) {
            double latitude = 0, longitude = 0;
            if (!projection.place(x + 0.5, static_cast<double>(row) + 0.5, latitude, longitude)) continue;
            const std::size_t i = row * static_cast<std::size_t>(view.width) + static_cast<std::size_t>(x);
            const BandedPlace band = zoneBand(criterion, limits, evening.judge(latitude, longitude));
            raster.zones[i] = static_cast<std::uint8_t>(band.band);
            if (!std::isnan(band.quantity)) raster.quantity[i] = static_cast<float>(band.quantity);
        }
    });
    return raster;
}

namespace {

// Where the graticule's labels go, the top left corner of each text:
// meridians below the line where it crosses the equator (or the middle of
// the region), parallels above the line at the left edge.
struct GraticuleLabel {
    int x = 0, y = 0;
    std::string text;
};
std::vector<GraticuleLabel> graticuleLabels(const ZoneMapView& view, const Projection& projection,
                                            const std::vector<GraticuleLine>& lines, const Lettering& lettering) {
    const int scale = lettering.scale, glyph = lettering.glyph;
    const double labelLatitude = projection.globe() ? 0 : (view.region.north + view.region.south) / 2;
    std::vector<GraticuleLabel> labels;
    for (const GraticuleLine& g : lines) {
        double x = 0, y = 0;
        const auto& [lon, lat] = g.points.front();
        const bool seen = g.meridian ? projection.point(labelLatitude, lon, x, y)
                                     : projection.point(lat, projection.globe() ? view.globe->first : view.region.west, x, y);
        if (!seen) continue;
        const int top = g.meridian ? static_cast<int>(y) + 2 * scale : static_cast<int>(y) - (glyph + 1) * scale;
        labels.push_back({static_cast<int>(x) + 2 * scale, top, g.label});
    }
    return labels;
}

}  // namespace

Image drawZoneMap(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                  const Coastline& coastline) {
    const Criterion criterion = evening.criterion();
    const std::vector<ZoneStyle> zones = zoneStyles(criterion, evening.morning());
    Image image = zoneImage(view, raster, zones, criterion);
    const Projection projection(view);
    const Lettering lettering = letteringOf(view);
    const int scale = lettering.scale, glyph = lettering.glyph;

    // The graticule, then the coastline over it.
    const std::vector<GraticuleLine> lines = graticule(view);
    for (const GraticuleLine& g : lines)
        polyline(projection, g.points, [&](double x0, double y0, double x1, double y1) {
            line(image, x0, y0, x1, y1, gridColour, 1, 0.6);
        });
    if (projection.globe()) {
        const double r = projection.radius();
        for (int i = 0; i < 2000; ++i) {
            const double a = i * 2 * std::numbers::pi / 2000, b = (i + 1) * 2 * std::numbers::pi / 2000;
            line(image, view.width / 2.0 + r * std::cos(a), view.height / 2.0 + r * std::sin(a),
                 view.width / 2.0 + r * std::cos(b), view.height / 2.0 + r * std::sin(b), coastColour, 1);
        }
    }
    const int coastThickness = std::max(1, view.width / 1600);
    for (const auto& points : coastline)
        polyline(projection, points, [&](double x0, double y0, double x1, double y1) {
            line(image, x0, y0, x1, y1, coastColour, coastThickness);
        });

    for (const GraticuleLabel& g : graticuleLabels(view, projection, lines, lettering)) {
        box(image, g.x - scale, g.y, g.x + textWidth(g.text, lettering) + scale, g.y + glyph * scale, boxColour, 0.6);
        text(image, g.x, g.y, g.text, lettering, gridColour);
    }

    // The title block at the top, the legend at the bottom.
    const std::vector<std::string> title = zoneMapTitle(evening);
    int titleWidth = 0;
    for (const std::string& t : title) titleWidth = std::max(titleWidth, textWidth(t, lettering));
    box(image, 0, 0, titleWidth + 16 * scale, static_cast<int>(title.size()) * lettering.line() + 8 * scale, boxColour,
        0.85);
    for (std::size_t i = 0; i < title.size(); ++i)
        text(image, 8 * scale, 4 * scale + static_cast<int>(i) * lettering.line(), title[i], lettering);
    const LegendLayout l = legendLayout(view, zones);
    box(image, 0, l.y - 4 * scale, l.x + l.columns * l.columnWidth, view.height, boxColour, 0.85);
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const int x = l.x + static_cast<int>(k) % l.columns * l.columnWidth;
        const int y = l.y + static_cast<int>(k) / l.columns * l.rowHeight;
        box(image, x, y + scale, x + 20 * scale, y + (glyph - 1) * scale, coastColour);
        box(image, x + scale, y + 2 * scale, x + 19 * scale, y + (glyph - 2) * scale, zones[k].colour);
        text(image, x + 24 * scale, y, zones[k].text, lettering);
    }
    return image;
}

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

// A number of at most `decimals` decimals, without trailing zeros.
std::string decimal(double value, int decimals) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string s = buffer;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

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

namespace {

// The zones and the contours of a picture traced over its pixels, a place
// every two (the picture's own coordinates, y down), the points off a globe
// in a band of their own.
struct PictureOutlines {
    BandTracer zones;
    std::optional<BandTracer> contours;
};
PictureOutlines tracePicture(const VisibilityEvening& evening, const ZoneMapView& view, const Projection& projection,
                             std::size_t zoneCount, WorkerPool& pool) {
    const Criterion criterion = evening.criterion();
    const auto every = [](int size) {
        std::vector<double> at;
        for (int k = 0; k < size; k += 2) at.push_back(k);
        at.push_back(size);
        return at;
    };
    const std::vector<double> xs = every(view.width), ys = every(view.height);
    const BandLimits levels{{}, contourStep(criterion)};
    PictureOutlines traced{BandTracer(xs, zoneLimits(criterion), BandTracer::Mode::zones, causeMeasure(zoneCount)), {}};
    if (view.contours) traced.contours.emplace(xs, levels, BandTracer::Mode::contours);
    const BandLimits& limits = traced.zones.limits();
    // A few rows for each thread at a time, traced in order.
    const std::size_t batch = std::max<std::size_t>(1, pool.threads() * 2);
    std::vector<std::vector<BandedPlace>> zoneRows(batch, std::vector<BandedPlace>(xs.size())), contourRows = zoneRows;
    for (std::size_t first = 0; first < ys.size(); first += batch) {
        const std::size_t count = std::min(batch, ys.size() - first);
        pool.run(count, [&](std::size_t i) {
            for (std::size_t k = 0; k < xs.size(); ++k) {
                double latitude = 0, longitude = 0;
                BandedPlace& z = zoneRows[i][k];
                BandedPlace& c = contourRows[i][k];
                if (!projection.place(xs[k], ys[first + i], latitude, longitude)) {
                    z = {static_cast<int>(zoneCount), nothing};
                    c = {0, nothing};
                } else {
                    z = zoneBand(criterion, limits, evening.judge(latitude, longitude));
                    c = {std::isnan(z.quantity) ? 0 : levels.bandOf(z.quantity), z.quantity};
                }
                z.measures[limbMeasure] = projection.fromLimb(xs[k], ys[first + i]);
            }
        });
        for (std::size_t i = 0; i < count; ++i) {
            traced.zones.addRow(ys[first + i], zoneRows[i]);
            if (traced.contours) traced.contours->addRow(ys[first + i], contourRows[i]);
        }
    }
    traced.zones.finish();
    if (traced.contours) traced.contours->finish();
    return traced;
}

// A ring or a line of the picture's points as an SVG path's data.
std::string pathData(const OutlineRing& points, bool closed) {
    std::string d;
    char command = 'M';
    for (const OutlinePoint& p : points) {
        d += command + decimal(p.x, 2) + " " + decimal(p.y, 2);
        command = ' ';
    }
    return closed ? d + "Z" : d;
}

}  // namespace

std::string zoneMapSvg(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool,
                       const Coastline& coastline) {
    const Criterion criterion = evening.criterion();
    const std::vector<ZoneStyle> zones = zoneStyles(criterion, evening.morning());
    const Projection projection(view);
    const std::string w = std::to_string(view.width), h = std::to_string(view.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n"
                      "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + hexColour(ocean) + "\"/>\n";
    const PictureOutlines traced = tracePicture(evening, view, projection, zones.size(), pool);
    for (const auto& [zone, rings] : traced.zones.rings()) {
        if (zone < 0 || static_cast<std::size_t>(zone) >= zones.size()) continue;  // off the globe
        std::string d;
        for (const OutlineRing& ring : rings) d += pathData(ring, true);
        // Outlined in its own colour, so that no seam shows between zones.
        const std::string colour = hexColour(zones[static_cast<std::size_t>(zone)].colour);
        svg += "<path fill-rule=\"evenodd\" fill=\"" + colour + "\" stroke=\"" + colour +
               "\" stroke-width=\"0.5\" stroke-linejoin=\"round\" d=\"" + d + "\"/>\n";
    }
    if (traced.contours) {
        const std::string style = "fill=\"none\" stroke=\"" + hexColour(contourColour) + "\" stroke-opacity=\"0.8\" stroke-width=\"1\"";
        for (const auto& [band, rings] : traced.contours->rings())
            for (const OutlineRing& ring : rings) svg += "<path " + style + " d=\"" + pathData(ring, true) + "\"/>\n";
        for (const auto& [band, line] : traced.contours->openLines())
            svg += "<path " + style + " d=\"" + pathData(line, false) + "\"/>\n";
    }
    if (projection.globe())
        svg += "<circle cx=\"" + decimal(view.width / 2.0, 2) + "\" cy=\"" + decimal(view.height / 2.0, 2) + "\" r=\"" +
               decimal(projection.radius(), 2) + "\" fill=\"none\" stroke=\"#141414\" stroke-width=\"1\"/>\n";
    const auto path = [&](const std::vector<std::pair<double, double>>& points, const std::string& style) {
        std::string d, end;
        polyline(projection, points, [&](double x0, double y0, double x1, double y1) {
            const std::string start = decimal(x0, 2) + " " + decimal(y0, 2);
            if (start != end) d += "M" + start + "L";
            else d += " ";
            end = decimal(x1, 2) + " " + decimal(y1, 2);
            d += end;
        });
        if (!d.empty()) svg += "<path d=\"" + d + "\" " + style + "/>\n";
    };
    const std::vector<GraticuleLine> lines = graticule(view);
    for (const GraticuleLine& g : lines) path(g.points, "fill=\"none\" stroke=\"#5a5a6e\" stroke-opacity=\"0.6\" stroke-width=\"1\"");
    for (const auto& points : coastline) path(points, "fill=\"none\" stroke=\"#141414\" stroke-width=\"1\"");
    const Lettering lettering = letteringOf(view);
    const int scale = lettering.scale;
    const std::string font = "xml:space=\"preserve\" font-family=\"sans-serif\" font-size=\"" + std::to_string((lettering.glyph - 2) * scale) + "\"";
    for (const GraticuleLabel& g : graticuleLabels(view, projection, lines, lettering)) {
        svg += "<rect x=\"" + std::to_string(g.x - scale) + "\" y=\"" + std::to_string(g.y) + "\" width=\"" +
               std::to_string(textWidth(g.text, lettering) + 2 * scale) + "\" height=\"" +
               std::to_string(lettering.glyph * scale) + "\" fill=\"#ffffff\" fill-opacity=\"0.6\"/>\n";
        svg += "<text x=\"" + std::to_string(g.x) + "\" y=\"" + std::to_string(g.y + (lettering.glyph - 3) * scale) +
               "\" fill=\"#5a5a6e\" " + font + ">" + xmlText(g.text) + "</text>\n";
    }
    const std::vector<std::string> title = zoneMapTitle(evening);
    svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(view.width * 3 / 5) + "\" height=\"" +
           std::to_string(static_cast<int>(title.size()) * lettering.line() + 8 * scale) + "\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
    for (std::size_t i = 0; i < title.size(); ++i)
        svg += "<text x=\"" + std::to_string(8 * scale) + "\" y=\"" + std::to_string(static_cast<int>(i + 1) * lettering.line()) + "\" " +
               font + ">" + xmlText(title[i]) + "</text>\n";
    const LegendLayout l = legendLayout(view, zones);
    svg += "<rect x=\"0\" y=\"" + std::to_string(l.y - 4 * scale) + "\" width=\"" +
           std::to_string(l.x + l.columns * l.columnWidth) + "\" height=\"" + std::to_string(view.height - l.y + 4 * scale) +
           "\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const int x = l.x + static_cast<int>(k) % l.columns * l.columnWidth;
        const int y = l.y + static_cast<int>(k) / l.columns * l.rowHeight;
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + scale) + "\" width=\"" +
               std::to_string(20 * scale) + "\" height=\"" + std::to_string((lettering.glyph - 2) * scale) + "\" fill=\"" +
               hexColour(zones[k].colour) + "\" stroke=\"#141414\"/>\n";
        svg += "<text x=\"" + std::to_string(x + 24 * scale) + "\" y=\"" + std::to_string(y + (lettering.glyph - 3) * scale) + "\" " + font +
               ">" + xmlText(zones[k].text) + "</text>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace lunovis
