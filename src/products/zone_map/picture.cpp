#include "products/zone_map/picture.h"

#include <algorithm>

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

}  // namespace lunovis
