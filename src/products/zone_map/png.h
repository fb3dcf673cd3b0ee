// The zone map as a picture for a PNG image: the zone of every pixel
// judged, then the zones filled, the contours, the graticule, the
// coastline, the title block and the legend drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render.h"
#include "products/zone_map/picture.h"
#include "products/zone_map/projection.h"
#include "scan/visibility_grid.h"

namespace lunovis {

// The zone of every pixel, judged at the pixel's centre on the pool
// (rows on all threads); the same for any number of threads.
struct ZoneRaster {
    int width = 0, height = 0;
    std::vector<std::uint8_t> zones;  // index in zoneStyles; 255 outside the globe
    std::vector<float> quantity;      // q or V for the contours; NaN where there is none or the zone is a cause's
};
ZoneRaster judgeZoneRaster(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool);

// The picture: zones, contours, graticule, coastline, title and legend.
platform::Image drawZoneMap(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                            const Coastline& coastline);

}  // namespace lunovis
