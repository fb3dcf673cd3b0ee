#include "products/zone_map/projection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "scan/visibility_grid.h"

namespace lunovis {

namespace {

constexpr double radians = std::numbers::pi / 180;

// The graticule's spacing for the span shown: some 4 to 12 lines.
double graticuleStep(double span) {
    for (const double step : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0})
        if (span / step <= 12) return step;
    return 30;
}

std::string degreesLabel(double value, char positive, char negative) {
    char buffer[32];
    const char hemisphere = value > 0 ? positive : value < 0 ? negative : ' ';
    std::snprintf(buffer, sizeof buffer, "%g\xF8%c", std::fabs(value), hemisphere);
    std::string s = buffer;
    if (hemisphere == ' ') s.pop_back();
    return s;
}

}  // namespace

ZoneMapView mapArea(const ZoneMapView& view) {
    ZoneMapView area = view;
    if (view.globe) {
        if (area.height == 0) area.height = area.width;
        return area;
    }
    const MapRegion& r = view.region;
    const double span = eastwardSpan(r.west, r.east), rows = r.north - r.south;
    const int height = view.height == 0 ? largestMapHeight : view.height;
    const double degreesPerPixel = std::max(span / view.width, rows / height);
    area.width = std::clamp(static_cast<int>(std::lround(span / degreesPerPixel)), 1, view.width);
    area.height = std::clamp(static_cast<int>(std::lround(rows / degreesPerPixel)), 1, height);
    return area;
}

MapRegion worldCentredOn(double longitude) {
    const double west = longitude - 180 < -180 ? longitude + 180 : longitude - 180;
    return {west, -90, west + 360, 90};
}

Projection::Projection(const ZoneMapView& view) : view_(view) {
    const MapRegion& r = view.region;
    const double span = eastwardSpan(r.west, r.east);
    xScale_ = view.width / span;
    // Across the 180 meridian the longitudes drawn run on around the
    // region's middle.
    if (r.west + span > 180) seam_ = r.west + span / 2 - 180;
    yScale_ = view.height / (r.north - r.south);
    if (view.globe) {
        lon0_ = view.globe->first;
        const double lat0 = view.globe->second * radians;
        sin0_ = std::sin(lat0);
        cos0_ = std::cos(lat0);
        radius_ = std::min(view.width, view.height) / 2.0 - 4;
    }
}

bool Projection::place(double x, double y, double& latitude, double& longitude) const {
    if (!globe()) {
        longitude = view_.region.west + x / xScale_;
        if (longitude > 180) longitude -= 360;
        latitude = view_.region.north - y / yScale_;
        return true;
    }
    const double u = (x - view_.width / 2.0) / radius_, v = (view_.height / 2.0 - y) / radius_;
    const double rho = std::hypot(u, v);
    if (rho > 1) return false;
    if (rho == 0) {
        latitude = std::asin(sin0_) / radians;
        longitude = lon0_;
        return true;
    }
    const double c = std::asin(rho);
    latitude = std::asin(std::cos(c) * sin0_ + v * std::sin(c) * cos0_ / rho) / radians;
    longitude = lon0_ + std::atan2(u * std::sin(c), rho * std::cos(c) * cos0_ - v * std::sin(c) * sin0_) / radians;
    longitude = std::remainder(longitude, 360.0);
    return true;
}

bool Projection::point(double latitude, double longitude, double& x, double& y) const {
    if (!globe()) {
        x = (unwrapped(longitude) - view_.region.west) * xScale_;
        y = (view_.region.north - latitude) * yScale_;
        return true;
    }
    const double phi = latitude * radians, dl = (longitude - lon0_) * radians;
    if (sin0_ * std::sin(phi) + cos0_ * std::cos(phi) * std::cos(dl) < 0) return false;
    x = view_.width / 2.0 + radius_ * std::cos(phi) * std::sin(dl);
    y = view_.height / 2.0 - radius_ * (cos0_ * std::sin(phi) - sin0_ * std::cos(phi) * std::cos(dl));
    return true;
}

std::vector<GraticuleLine> graticule(const ZoneMapView& view) {
    const MapRegion world;
    const MapRegion& r = view.globe ? world : view.region;
    const double span = view.globe ? 360 : eastwardSpan(r.west, r.east), east = r.west + span;
    const double lonStep = view.globe ? 30 : graticuleStep(span);
    const double latStep = view.globe ? 30 : graticuleStep(r.north - r.south);
    // Eastward from the west, beyond 180 on to -180.
    const auto within = [](double lon) { return lon > 180 ? lon - 360 : lon; };
    std::vector<GraticuleLine> lines;
    // Around the world the east edge is the west's meridian, drawn once.
    const double lastMeridian = span >= 360 ? east - lonStep / 2 : east + 1e-9;
    for (double lon = std::ceil(r.west / lonStep) * lonStep; lon <= lastMeridian; lon += lonStep) {
        GraticuleLine g{{}, degreesLabel(within(lon), 'E', 'W'), true};
        for (double lat = r.south; lat <= r.north + 1e-9; lat += 0.5) g.points.emplace_back(within(lon), lat);
        lines.push_back(std::move(g));
    }
    for (double lat = std::ceil(r.south / latStep) * latStep; lat <= r.north + 1e-9; lat += latStep) {
        // The equator by name: its "0°" would read as the prime meridian's.
        GraticuleLine g{{}, lat == 0 ? "Equator" : degreesLabel(lat, 'N', 'S'), false};
        for (double lon = r.west; lon <= east + 1e-9; lon += 0.5) g.points.emplace_back(within(lon), lat);
        lines.push_back(std::move(g));
    }
    return lines;
}

}  // namespace lunovis
