#include "products/zone_map/svg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "products/band_tracer.h"

namespace lunovis {

namespace {

constexpr double nothing = std::numeric_limits<double>::quiet_NaN();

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

// A text in XML: the markup's characters escaped, code page 437's degree
// sign (0xF8) as its character reference.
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

}  // namespace

std::string zoneMapSvg(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool,
                       const Coastline& coastline, const Coastline* borders) {
    const Criterion criterion = evening.criterion();
    const std::vector<ZoneStyle> zones = zoneStyles(criterion, evening.morning());
    const ZoneMapView area = mapArea(view);
    const Projection projection(area);
    const std::vector<std::string> title = zoneMapTitle(evening);
    const ZoneMapLayout layout = zoneMapLayout(view, zones, title.size());
    const PixelBox& map = layout.maps.front();
    const std::string w = std::to_string(layout.width), h = std::to_string(layout.height);
    const std::string coast = hexColour(coastColour), grid = hexColour(gridColour), box = hexColour(boxColour);
    const std::string mw = std::to_string(map.width), mh = std::to_string(map.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n"
                      "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + box + "\"/>\n"
                      "<clipPath id=\"map\"><rect width=\"" + mw + "\" height=\"" + mh + "\"/></clipPath>\n"
                      "<g transform=\"translate(" + std::to_string(map.x) + " " + std::to_string(map.y) + ")\" clip-path=\"url(#map)\">\n"
                      "<rect width=\"" + mw + "\" height=\"" + mh + "\" fill=\"" + hexColour(ocean) + "\"/>\n";
    const PictureOutlines traced = tracePicture(evening, area, projection, zones.size(), pool);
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
        svg += "<circle cx=\"" + decimal(area.width / 2.0, 2) + "\" cy=\"" + decimal(area.height / 2.0, 2) + "\" r=\"" +
               decimal(projection.radius(), 2) + "\" fill=\"none\" stroke=\"" + coast + "\" stroke-width=\"1\"/>\n";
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
    const std::vector<GraticuleLine> lines = graticule(area);
    for (const GraticuleLine& g : lines) path(g.points, "fill=\"none\" stroke=\"" + grid + "\" stroke-opacity=\"0.6\" stroke-width=\"1\"");
    if (borders)
        for (const auto& points : *borders)
            path(points, "fill=\"none\" stroke=\"" + hexColour(borderColour) + "\" stroke-opacity=\"0.8\" stroke-width=\"1\"");
    for (const auto& points : coastline) path(points, "fill=\"none\" stroke=\"" + coast + "\" stroke-width=\"1\"");
    const Lettering lettering = letteringOf(area);
    const int scale = lettering.scale;
    // A text where the PNG's lies, within the width the PNG's font gives it
    // (8 dots a character): a monospace font whose advance is at most that
    // (0.6 of its size, as the common ones have it) and no taller than the
    // PNG's, stretched to the width where the viewer follows textLength.
    const double fontSize = std::min(8 / 0.6, static_cast<double>(lettering.glyph)) * scale;
    const int baseline = static_cast<int>(std::lround(0.8 * lettering.glyph)) * scale;
    const std::string font = "xml:space=\"preserve\" font-family=\"monospace\" font-size=\"" + decimal(fontSize, 2) + "\"";
    const auto text = [&](int x, int y, std::string_view s, platform::Rgb colour) {
        return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + baseline) +
               "\" textLength=\"" + std::to_string(textWidth(s, lettering)) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" +
               hexColour(colour) + "\" " + font + ">" + xmlText(s) + "</text>\n";
    };
    std::vector<ContourCrossing> crossings;
    if (area.contours) {
        const BandLimits limits = zoneLimits(criterion);
        crossings = contourCrossings(area, contourStep(criterion), [&](int x, int y) {
            double latitude = 0, longitude = 0;
            if (!projection.place(x + 0.5, y + 0.5, latitude, longitude)) return std::nanf("");
            return static_cast<float>(zoneBand(criterion, limits, evening.judge(latitude, longitude)).quantity);
        });
    }
    for (const MapLabel& label : mapLabels(area, projection, lines, crossings, lettering)) {
        const PixelBox b = label.box(lettering);
        svg += "<rect x=\"" + std::to_string(b.x) + "\" y=\"" + std::to_string(b.y) + "\" width=\"" +
               std::to_string(b.width) + "\" height=\"" + std::to_string(b.height) + "\" fill=\"" + box +
               "\" fill-opacity=\"0.6\"/>\n";
        svg += text(label.x, label.y, label.text, label.colour);
    }
    svg += "</g>\n";
    for (std::size_t i = 0; i < title.size(); ++i)
        svg += text(8 * scale, layout.title.y + 4 * scale + static_cast<int>(i) * lettering.line(), title[i], textColour);
    const LegendLayout& l = layout.entries;
    for (std::size_t k = 0; k < zones.size(); ++k) {
        const int x = l.x + static_cast<int>(k) % l.columns * l.columnWidth;
        const int y = l.y + static_cast<int>(k) / l.columns * l.rowHeight;
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + scale) + "\" width=\"" +
               std::to_string(20 * scale) + "\" height=\"" + std::to_string((lettering.glyph - 2) * scale) + "\" fill=\"" +
               hexColour(zones[k].colour) + "\" stroke=\"" + coast + "\"/>\n";
        if (zones[k].key.size() == 1) svg += text(x + 6 * scale, y, zones[k].key, keyColourOn(zones[k].colour));
        svg += text(x + 24 * scale, y, zones[k].text, textColour);
    }
    return svg + "</svg>\n";
}

}  // namespace lunovis
