// Pixels and places: the part of the world a map shows and its size, the
// projection between the picture's pixels and places (equirectangular over
// the world or a region, or an orthographic globe), the polylines of places
// drawn through it and the graticule.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lunovis {

// The part of the world a map shows: from the west eastward to the east
// (across the 180 meridian when the east is below the west, or beyond 180:
// the whole world from a west meridian has its east 360 degrees on).
struct MapRegion {
    double west = -180, south = -90, east = 180, north = 90;  // degrees
    // Whether there is anything to draw: a west that is not the east and a
    // south below the north.
    bool hasArea() const { return west != east && south < north; }
};
struct ZoneMapView {
    // The box the map area fits in (mapArea); a height of 0 leaves the
    // height to the region's proportions.
    int width = 1920, height = 960;  // pixels
    MapRegion region;                // equirectangular
    // The centre of an orthographic globe (longitude, latitude) instead.
    std::optional<std::pair<double, double>> globe;
    bool contours = false;           // lines of equal q (Yallop, every 0.1) or V (Odeh, every 1)
};
inline constexpr int smallestMapWidth = 640, largestMapWidth = 4096;
inline constexpr int smallestMapHeight = 320, largestMapHeight = 2048;
// The map area of a view: the region at equal degrees per pixel east-west
// and north-south, as large as fits in width x height (no taller than
// largestMapHeight when the height is left to it); a globe's is the view.
ZoneMapView mapArea(const ZoneMapView& view);
// The whole world centred on a meridian (degrees, -180..180): from the
// meridian opposite eastward 360 degrees (-180 to 180 for 0).
MapRegion worldCentredOn(double longitude);

// Pixels and places: the equirectangular region or the orthographic globe.
// The picture's coordinates are pixels from its top left corner, y down;
// places are degrees.  Keeps a reference to the view.
class Projection {
public:
    explicit Projection(const ZoneMapView& view);
    bool globe() const { return view_.globe.has_value(); }
    double radius() const { return radius_; }  // of the globe, pixels
    // How far a point of the image lies inside a globe's limb, in radii
    // (negative off the globe).
    double fromLimb(double x, double y) const {
        return 1 - std::hypot(x - view_.width / 2.0, view_.height / 2.0 - y) / radius_;
    }

    // The place at a point of the image; false off the globe.
    bool place(double x, double y, double& latitude, double& longitude) const;
    // The point of a place; false behind the globe.
    bool point(double latitude, double longitude, double& x, double& y) const;

    // A longitude (-180..180) as the flat map runs them: beyond 180 east of
    // the 180 meridian on a region across it (within 180 degrees of its
    // middle; the map's own antimeridian, where its lines break, 180
    // degrees from its middle).
    double unwrapped(double longitude) const { return !globe() && longitude < seam_ ? longitude + 360 : longitude; }

private:
    const ZoneMapView& view_;
    double xScale_ = 1, yScale_ = 1, seam_ = -180;
    double lon0_ = 0, sin0_ = 0, cos0_ = 1, radius_ = 1;
};

// A polyline of places drawn through the projection; segments across the
// edge of the longitudes drawn (the antimeridian of a world map) or behind
// the globe are left out.  draw(x0, y0, x1, y1) takes each segment.
template <class Draw>
void polyline(const Projection& projection, const std::vector<std::pair<double, double>>& points, const Draw& draw) {
    bool havePrevious = false;
    double px = 0, py = 0, previousLongitude = 0;
    for (const auto& [longitude, latitude] : points) {
        double x = 0, y = 0;
        const bool seen = projection.point(latitude, longitude, x, y);
        const double drawn = projection.unwrapped(longitude);
        if (seen && havePrevious && std::fabs(drawn - previousLongitude) < 180) draw(px, py, x, y);
        havePrevious = seen;
        px = x;
        py = y;
        previousLongitude = drawn;
    }
}

// A line of the graticule, a meridian or a parallel, with its label
// ("30°E" in code page 437, 0xF8 the degree sign; "Equator").
struct GraticuleLine {
    std::vector<std::pair<double, double>> points;  // (longitude, latitude), every 0.5 degree
    std::string label;
    bool meridian = false;
};
// The graticule of a view: some 4 to 12 lines each way over a region,
// every 30 degrees on a globe; the meridians first.
std::vector<GraticuleLine> graticule(const ZoneMapView& view);

}  // namespace lunovis
