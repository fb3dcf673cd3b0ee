#include "scan/worldmap_file.h"

#include <string_view>

#include "base/data_text.h"
#include "files/data_file.h"

namespace lunovis {

bool forEachWorldMapPoint(const std::filesystem::path& path, const std::function<void(const WorldMapPoint&)>& visitor) {
    bool polylineStarted = false;  // a point has been read since the last "*" line
    return forEachDataLine(path, worldMapReadLimit, [&](std::string_view line) {
        if (line.empty()) return;
        if (line.front() == '*') {
            polylineStarted = false;
        } else if (line.front() == 'x') {
            forEachLinePoint(line, [&](double longitude, double latitude) {
                visitor(WorldMapPoint{longitude, latitude, polylineStarted});
                polylineStarted = true;
            });
        }
    });
}

}  // namespace lunovis
