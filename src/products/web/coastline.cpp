/*
 * Writes the polylines as GeoJSON text in one pass, cutting each into pieces as it goes and giving
 * each point as longitude, then latitude.
 */
#include "products/web/coastline.h"

#include <cmath>
#include <cstdio>

namespace lunovis::web {

std::string coastlineGeoJson(const Coastline& coastline) {
    std::string json = R"({"type":"Feature","properties":{"name":"coastline"},"geometry":{"type":"MultiLineString","coordinates":[)";
    bool firstLine = true;
    for (const auto& line : coastline) {
        // A jump of more than half the globe is a crossing of the antimeridian.
        std::size_t from = 0;
        // The extra pass at i equal to the size closes the last piece. From 179.9 to -179.9 the
        // difference is 359.8, so a cut falls there.
        for (std::size_t i = 1; i <= line.size(); ++i) {
            if (i < line.size() && std::fabs(line[i].first - line[i - 1].first) <= 180) continue;
            // A lone point is dropped, since a GeoJSON line needs two.
            if (i - from >= 2) {
                json += firstLine ? "[" : ",[";
                firstLine = false;
                for (std::size_t k = from; k < i; ++k) {
                    char point[48];
                    std::snprintf(point, sizeof point, "%s[%.2f,%.2f]", k > from ? "," : "", line[k].first, line[k].second);
                    json += point;
                }
                json += "]";
            }
            from = i;
        }
    }
    return json + "]}}";
}

}  // namespace lunovis::web
