// The zone map as a picture for a PNG image: the zone of every pixel of
// the map area judged, then the zones filled, the contours, the graticule
// and the coastline drawn; the title block and the legend beneath.
#pragma once

#include <cstdint>
#include <string>
#include <optional>
#include <vector>

#include "platform/render.h"
#include "products/zone_map/picture.h"
#include "products/zone_map/projection.h"
#include "scan/visibility_grid.h"

namespace lunovis {

// The zone of every pixel of the view's map area (mapArea), judged at the
// pixel's centre on the pool (rows on all threads); the same for any
// number of threads.
struct ZoneRaster {
    int width = 0, height = 0;
    std::vector<std::uint8_t> zones;  // index in zoneStyles; 255 outside the globe
    std::vector<float> quantity;      // q or V for the contours; NaN where there is none or the zone is a cause's
};
ZoneRaster judgeZoneRaster(const VisibilityEvening& evening, const ZoneMapView& view, WorkerPool& pool);

// The map area of a view (mapArea) drawn from its raster: zones, contours,
// graticule, coastline, the country borders when given, and the
// graticule's labels.
platform::Image drawMapArea(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                            const Coastline& coastline, const Coastline* borders = nullptr);
// The picture of a view's map areas as zoneMapLayout places them: the
// areas, their captions (the panels'), the title block and the legend of
// the zones, each key letter on its swatch.
platform::Image composeZoneMap(const ZoneMapView& view, const std::vector<platform::Image>& areas,
                               const std::vector<std::string>& captions, const std::vector<std::string>& title,
                               const std::vector<ZoneStyle>& zones);
// What the PNG of a map says of itself: its Title (the title's first
// line), the Description of the criterion, the evening and the moment
// judged (the title's lines), the Source of what it shows and the Software
// that drew it; 150 pixels an inch.
platform::PngMetadata zoneMapMetadata(const std::vector<std::string>& title, const std::string& software);
// The picture of one evening: its map area, the title and the legend.
platform::Image drawZoneMap(const VisibilityEvening& evening, const ZoneMapView& view, const ZoneRaster& raster,
                            const Coastline& coastline, const Coastline* borders = nullptr);
// The world file of a flat map's picture, that GIS tools place it by: six
// lines, the size of a pixel east and north (0 rotation between), then the
// longitude and the latitude of the centre of the picture's upper left
// pixel, degrees; the map area where zoneMapLayout puts the one map of a
// picture.  Nothing for a globe, which a world file cannot describe.
std::optional<std::string> zoneMapWorldFile(const ZoneMapView& view);

}  // namespace lunovis
