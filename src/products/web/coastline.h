// The coastline of worldmap.dat for the page: a GeoJSON MultiLineString.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lunovis::web {

// One Feature whose geometry holds every polyline of the file, the points
// to 0.01 degree, a polyline cut where it jumps across the antimeridian.
// Nothing when the file cannot be read.
std::optional<std::string> coastlineGeoJson(const std::filesystem::path& worldMapFile);

}  // namespace lunovis::web
