// The zone maps of an evening's crescent as committees publish them: every
// class of the criterion its own filled zone, the causes of no sighting
// shaded apart, coastlines and a labelled graticule on top, a title block
// and a legend; as a PNG image (equirectangular over the world or a region,
// or an orthographic globe) or an SVG, and the zones as GeoJSON.  Each job
// has its header in zone_map/:
//   zones.h       the zones of a criterion and of a place, their colours and texts
//   projection.h  the view (region or globe, size), pixels and places, the graticule
//   picture.h     the coastline, the labels, the title block and the legend
//   png.h         the zone of every pixel and the picture of a PNG image
//   svg.h         the SVG document
//   geojson.h     the zones' outlines traced over a grid, as GeoJSON
#pragma once

#include "products/zone_map/geojson.h"
#include "products/zone_map/picture.h"
#include "products/zone_map/png.h"
#include "products/zone_map/projection.h"
#include "products/zone_map/svg.h"
#include "products/zone_map/zones.h"
