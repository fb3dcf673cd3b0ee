// The coastline file of the world maps, worldmap.dat: polylines of
// longitude and latitude points, read afresh from the start at every
// drawing.
#pragma once

#include <filesystem>
#include <functional>

namespace lunovis {

struct WorldMapPoint {
    double longitude = 0.0;  // degrees, east positive
    double latitude = 0.0;   // degrees, north positive
    bool draw = false;  // false: the first point of a polyline, which only moves the pen
};

// Every point of the file, in file order.  A line starting with "*" ends the
// current polyline; a line starting with "x" holds points "x<longitude>y<latitude>"
// that continue it; other lines are ignored.  A malformed number is taken as
// the number parser's value for it (decimalValue).  False when the file
// cannot be opened.
// The most of the file that is read: 16 MiB, some twenty times the
// coastline the program comes with.
inline constexpr std::size_t worldMapReadLimit = std::size_t{16} << 20;
bool forEachWorldMapPoint(const std::filesystem::path& path, const std::function<void(const WorldMapPoint&)>& visitor);

}  // namespace lunovis
