// The coastline of worldmap.dat for the page: a GeoJSON MultiLineString.
#pragma once

#include <string>

#include "products/zone_map/picture.h"

namespace lunovis::web {

// One Feature whose geometry holds every polyline of the coastline, the
// points to 0.01 degree, a polyline cut where it jumps across the
// antimeridian.
std::string coastlineGeoJson(const Coastline& coastline);

}  // namespace lunovis::web
