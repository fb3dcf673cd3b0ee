#include "products/web/coastline.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "scan/worldmap_file.h"

namespace lunovis::web {

std::optional<std::string> coastlineGeoJson(const std::filesystem::path& worldMapFile) {
    std::vector<std::vector<WorldMapPoint>> lines;
    const bool read = forEachWorldMapPoint(worldMapFile, [&](const WorldMapPoint& p) {
        // A jump of more than half the globe is a crossing of the antimeridian.
        const bool continues = p.draw && !lines.empty() && !lines.back().empty() &&
                               std::fabs(p.longitude - lines.back().back().longitude) <= 180;
        if (!continues) lines.emplace_back();
        lines.back().push_back(p);
    });
    if (!read) return std::nullopt;
    std::string json = R"({"type":"Feature","properties":{"name":"coastline"},"geometry":{"type":"MultiLineString","coordinates":[)";
    bool firstLine = true;
    for (const auto& line : lines) {
        if (line.size() < 2) continue;
        json += firstLine ? "[" : ",[";
        firstLine = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char point[48];
            std::snprintf(point, sizeof point, "%s[%.2f,%.2f]", i ? "," : "", line[i].longitude, line[i].latitude);
            json += point;
        }
        json += "]";
    }
    return json + "]}}";
}

}  // namespace lunovis::web
