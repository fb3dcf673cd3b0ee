#include "products/zone_map/picture.h"

#include <algorithm>
#include <cmath>

#include "products/iso_time.h"
#include "scan/worldmap_file.h"
#include "base/calendar.h"

namespace lunovis {

std::optional<Coastline> readCoastline(const std::filesystem::path& path) {
    Coastline lines;
    const bool read = forEachWorldMapPoint(path, [&](const WorldMapPoint& p) {
        if (!p.draw || lines.empty()) lines.emplace_back();
        lines.back().emplace_back(p.longitude, p.latitude);
    });
    if (!read) return std::nullopt;
    return lines;
}

Lettering letteringOf(const ZoneMapView& view) {
    return {std::max(1, std::min(view.width / 960, view.height / 480)), view.width < 960 ? 8 : 16};
}
int textWidth(std::string_view s, const Lettering& l) { return static_cast<int>(s.size()) * 8 * l.scale; }

std::vector<ContourCrossing> contourCrossings(const ZoneMapView& area, double step,
                                              const std::function<float(int x, int y)>& quantityAt) {
    std::vector<ContourCrossing> crossings;
    for (int k = 1; k < 8; k += 2) {
        const int x = area.width * k / 8;
        float above = quantityAt(x, 0);
        for (int y = 1; y < area.height; ++y) {
            const float here = quantityAt(x, y);
            if (!std::isnan(above) && !std::isnan(here)) {
                const double a = std::floor(above / step), b = std::floor(here / step);
                if (a != b) crossings.push_back({x, y, std::max(a, b) * step});
            }
            above = here;
        }
    }
    return crossings;
}

std::vector<MapLabel> mapLabels(const ZoneMapView& area, const Projection& projection,
                                const std::vector<GraticuleLine>& lines, const std::vector<ContourCrossing>& contours,
                                const Lettering& lettering) {
    const int scale = lettering.scale, glyph = lettering.glyph;
    std::vector<MapLabel> labels;
    const auto place = [&](MapLabel label) {
        for (const int shift : {0, 1, -1}) {
            MapLabel moved = label;
            moved.y += shift * lettering.line();
            const PixelBox box = moved.box(lettering);
            if (std::none_of(labels.begin(), labels.end(), [&](const MapLabel& l) { return l.box(lettering).overlaps(box); })) {
                labels.push_back(std::move(moved));
                return;
            }
        }
    };
    const double labelLatitude = projection.globe() ? 0 : (area.region.north + area.region.south) / 2;
    for (const GraticuleLine& g : lines) {
        double x = 0, y = 0;
        const auto& [lon, lat] = g.points.front();
        const bool seen = g.meridian ? projection.point(labelLatitude, lon, x, y)
                                     : projection.point(lat, projection.globe() ? area.globe->first : area.region.west, x, y);
        if (!seen) continue;
        const int top = g.meridian ? static_cast<int>(y) + 2 * scale : static_cast<int>(y) - (glyph + 1) * scale;
        place({static_cast<int>(x) + 2 * scale, top, g.label, gridColour});
    }
    for (const ContourCrossing& c : contours) {
        const std::string text = decimal(c.value, 2);
        place({c.x - textWidth(text, lettering) / 2, c.y - glyph * scale / 2, text, contourColour});
    }
    return labels;
}

std::vector<std::string> zoneMapTitle(const VisibilityEvening& evening, int evenings) {
    const bool morning = evening.morning();
    const std::string day = isoDate(dayNumberToDate(evening.dayNumber()));
    std::string conjunction = isoUniversal(evening.newMoonDayNumber() - evening.evening().deltaTHours / 24);
    conjunction = conjunction.substr(0, 10) + " " + conjunction.substr(11, 5) + " UT";
    const Criterion criterion = evening.criterion();
    const YallopMoment yallop = evening.evening().yallopMoment;
    std::string name = criterionShortName(criterion, yallop);
    const std::string setting = morning ? "sunrise" : "sunset";
    // Odeh's criterion is judged at the best time, Yallop's at the moment
    // chosen, the others at sunset (or sunrise).
    const bool bestTime = criterion == odehCriterion || (criterion == yallopCriterion && yallop == YallopMoment::bestTime);
    const std::string moment = bestTime ? "at each place's best time (" + setting + (morning ? " - " : " + ") + "4/9 of the lag)"
                               : criterion == yallopCriterion && yallop == YallopMoment::sunFiveDown
                                   ? "with the Sun 5\xF8 below each place's horizon"
                                   : "at each place's " + setting;
    const std::string when = morning ? "morning" : "evening";
    std::string first = "Crescent visibility on the " + when + " of " + day;
    if (evenings > 1)
        first = "Crescent visibility on the " + when + "s of " + day + " to " +
                isoDate(dayNumberToDate(evening.dayNumber() + evenings - 1));
    return {first, "Conjunction " + conjunction + "   Criterion: " + name,
            "At sea level, judged " + moment};
}

ZoneMapLayout zoneMapLayout(const ZoneMapView& view, const std::vector<ZoneStyle>& zones, std::size_t titleLines,
                            int panels) {
    const ZoneMapView area = mapArea(view);
    const Lettering lettering = letteringOf(area);
    const int scale = lettering.scale;
    ZoneMapLayout layout;
    layout.width = view.width;
    const int captionHeight = panels > 1 ? lettering.line() + 4 * scale : 0;
    int y = 0;
    for (int k = 0; k < panels; ++k) {
        if (captionHeight > 0) layout.captions.push_back({0, y, view.width, captionHeight});
        y += captionHeight;
        layout.maps.push_back({(view.width - area.width) / 2, y, area.width, area.height});
        y += area.height;
    }
    layout.title = {0, y, view.width, static_cast<int>(titleLines) * lettering.line() + 8 * scale};
    y += layout.title.height;

    LegendLayout& l = layout.entries;
    l.rowHeight = lettering.line();
    std::size_t longest = 0;
    for (const ZoneStyle& z : zones) longest = std::max(longest, z.text.size());
    l.columnWidth = (static_cast<int>(longest) + 4) * 8 * scale;
    l.columns = std::max(1, std::min(static_cast<int>(zones.size()), (view.width - 16 * scale) / l.columnWidth));
    l.rows = (static_cast<int>(zones.size()) + l.columns - 1) / l.columns;
    l.x = 8 * scale;
    l.y = y;
    layout.legend = {0, y, view.width, l.rows * l.rowHeight + 6 * scale};
    layout.height = y + layout.legend.height;
    return layout;
}

}  // namespace lunovis
