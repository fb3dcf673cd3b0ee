// The zone map as an SVG document.
#pragma once

#include <string>

#include "products/zone_map/picture.h"
#include "products/zone_map/projection.h"
#include "scan/visibility_grid.h"

namespace lunovis {

// The map as an SVG document: the zones as filled paths and the contours
// as lines, traced in the same way over the picture (a place every two
// pixels; on a globe the zones end at its limb), the graticule and the
// coastline (and the country borders when given) as lines and the texts
// as text.
std::string zoneMapSvg(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool,
                       const Coastline& coastline, const Coastline* borders = nullptr);

}  // namespace lunovis
