#include "products/zone_map/png.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/cp437.h"
#include "platform/fonts.h"

namespace lunovis {

namespace {

using platform::Image;
using platform::Rgb;

constexpr std::uint8_t outside = 255;  // a pixel off the globe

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

ZoneRaster judgeZoneRaster(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool) {
    const ZoneMapView area = mapArea(view);
    ZoneRaster raster;
    raster.width = area.width;
    raster.height = area.height;
    const auto size = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
    raster.zones.assign(size, outside);
    raster.quantity.assign(size, std::nanf(""));
    const Projection projection(area);
    const Criterion criterion = evening.criterion();
    const BandLimits limits = zoneLimits(criterion);
    pool.run(static_cast<std::size_t>(area.height), [&](std::size_t row) {
        for (int x = 0; x < area.width; ++x) {
            double latitude = 0, longitude = 0;
            if (!projection.place(x + 0.5, static_cast<double>(row) + 0.5, latitude, longitude)) continue;
            const std::size_t i = row * static_cast<std::size_t>(area.width) + static_cast<std::size_t>(x);
            const BandedPlace band = zoneBand(criterion, limits, evening.judge(latitude, longitude));
            raster.zones[i] = static_cast<std::uint8_t>(band.band);
            if (!std::isnan(band.quantity)) raster.quantity[i] = static_cast<float>(band.quantity);
        }
    });
    return raster;
}

Image drawMapArea(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                  const Coastline& coastline, const Coastline* borders) {
    const Criterion criterion = evening.criterion();
    const ZoneMapView area = mapArea(view);
    Image image = zoneImage(area, raster, zoneStyles(criterion, evening.morning()), criterion);
    const Projection projection(area);
    const Lettering lettering = letteringOf(area);

    // The graticule, then the borders and the coastline over it.
    const std::vector<GraticuleLine> lines = graticule(area);
    for (const GraticuleLine& g : lines)
        polyline(projection, g.points, [&](double x0, double y0, double x1, double y1) {
            line(image, x0, y0, x1, y1, gridColour, 1, 0.6);
        });
    if (projection.globe()) {
        const double r = projection.radius();
        for (int i = 0; i < 2000; ++i) {
            const double a = i * 2 * std::numbers::pi / 2000, b = (i + 1) * 2 * std::numbers::pi / 2000;
            line(image, area.width / 2.0 + r * std::cos(a), area.height / 2.0 + r * std::sin(a),
                 area.width / 2.0 + r * std::cos(b), area.height / 2.0 + r * std::sin(b), coastColour, 1);
        }
    }
    const int coastThickness = std::max(1, area.width / 1600);
    if (borders)
        for (const auto& points : *borders)
            polyline(projection, points, [&](double x0, double y0, double x1, double y1) {
                line(image, x0, y0, x1, y1, borderColour, coastThickness, 0.8);
            });
    for (const auto& points : coastline)
        polyline(projection, points, [&](double x0, double y0, double x1, double y1) {
            line(image, x0, y0, x1, y1, coastColour, coastThickness);
        });

    std::vector<ContourCrossing> crossings;
    if (area.contours)
        crossings = contourCrossings(area, contourStep(criterion), [&](int x, int y) {
            return raster.quantity[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) + static_cast<std::size_t>(x)];
        });
    for (const MapLabel& label : mapLabels(area, projection, lines, crossings, lettering)) {
        const PixelBox b = label.box(lettering);
        box(image, b.x, b.y, b.x + b.width, b.y + b.height, boxColour, 0.6);
        text(image, label.x, label.y, label.text, lettering, label.colour);
    }
    return image;
}

Image composeZoneMap(const ZoneMapView& view, const std::vector<Image>& areas, const std::vector<std::string>& captions,
                     const std::vector<std::string>& title, const std::vector<ZoneStyle>& zones) {
    const ZoneMapLayout layout = zoneMapLayout(view, zones, title.size(), static_cast<int>(areas.size()));
    const Lettering lettering = letteringOf(mapArea(view));
    const int scale = lettering.scale, glyph = lettering.glyph;
    Image image{layout.width, layout.height, {}};
    image.pixels.assign(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height), boxColour);
    for (std::size_t k = 0; k < areas.size(); ++k) {
        const PixelBox& m = layout.maps[k];
        for (int y = 0; y < m.height; ++y)
            std::copy_n(areas[k].pixels.begin() + static_cast<std::ptrdiff_t>(y) * m.width, m.width,
                        image.pixels.begin() + static_cast<std::ptrdiff_t>(m.y + y) * layout.width + m.x);
        if (k < layout.captions.size() && k < captions.size())
            text(image, 8 * scale, layout.captions[k].y + 2 * scale, captions[k], lettering);
    }
    for (std::size_t i = 0; i < title.size(); ++i)
        text(image, 8 * scale, layout.title.y + 4 * scale + static_cast<int>(i) * lettering.line(), title[i], lettering);
    const LegendLayout& l = layout.entries;
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const int x = l.x + static_cast<int>(k) % l.columns * l.columnWidth;
        const int y = l.y + static_cast<int>(k) / l.columns * l.rowHeight;
        // The swatch holds a letter of the font: the 8 x 8 font's reach its top row.
        const int top = y + (glyph == 8 ? -1 : 1) * scale, bottom = y + (glyph == 8 ? glyph + 1 : glyph - 1) * scale;
        box(image, x, top, x + 20 * scale, bottom, coastColour);
        box(image, x + scale, top + scale, x + 19 * scale, bottom - scale, zones[k].colour);
        // The class's letter on its colour, for those who cannot tell the colours apart.
        if (zones[k].key.size() == 1)
            text(image, x + 6 * scale, y, zones[k].key, lettering, keyColourOn(zones[k].colour));
        text(image, x + 24 * scale, y, zones[k].text, lettering);
    }
    return image;
}

platform::PngMetadata zoneMapMetadata(const std::vector<std::string>& title, const std::string& software) {
    std::string description;
    for (const std::string& line : title) description += (description.empty() ? "" : "\n") + platform::cp437ToUtf8(line);
    return {{{"Title", title.empty() ? "" : platform::cp437ToUtf8(title.front())},
             {"Description", description},
             {"Source", "Computed by " + software + "; coastline from Natural Earth"},
             {"Software", software}},
            5906};
}

std::optional<std::string> zoneMapWorldFile(const ZoneMapView& view) {
    if (view.globe) return std::nullopt;
    const PixelBox map = zoneMapLayout(view, {}, 0).maps.front();
    const MapRegion& r = view.region;
    const double east = eastwardSpan(r.west, r.east) / map.width, north = (r.north - r.south) / map.height;
    const double x = r.west + (0.5 - map.x) * east, y = r.north - (0.5 - map.y) * north;
    return decimal(east, 12) + "\n0\n0\n" + decimal(-north, 12) + "\n" + decimal(x, 12) + "\n" + decimal(y, 12) + "\n";
}

Image drawZoneMap(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                  const Coastline& coastline, const Coastline* borders) {
    return composeZoneMap(view, {drawMapArea(evening, view, raster, coastline, borders)}, {}, zoneMapTitle(evening),
                          zoneStyles(evening.criterion(), evening.morning()));
}

}  // namespace lunovis
