/*
 * Fills hourly arrays of the Sun's and the Moon's places around one date and interpolates in them,
 * so that a lookup costs a few short weighted sums instead of the full series. The constructor
 * computes the nodes once and the const lookups just read them. A lookup turns day and hours into
 * a Stencil, which fits every array because they share the same hours. The free functions at the
 * end choose between table and direct computation, and ask covers first since moon, sun and
 * sunAndMoon do not check the instant themselves.
 */
#include "astro/ephemeris_table.h"

#include <cmath>
#include <numbers>

namespace lunovis {

namespace {

constexpr double turn = 2 * std::numbers::pi;
constexpr std::size_t points = 8;

// Appends value to an angle's nodes without the jump of a whole turn.
void appendUnwrapped(std::vector<double>& nodes, double value) {
    // The rounded quotient is the number of whole turns that brings value nearest to the last
    // node: after 6.2 a value of 0.1 gives round(0.97) = 1 and is stored as 6.383. This holds
    // while an angle moves less than half a turn per node.
    if (!nodes.empty()) value += std::round((nodes.back() - value) / turn) * turn;
    nodes.push_back(value);
}

}  // namespace

EphemerisTable::EphemerisTable(double dayNumber) : dayNumber_(dayNumber) {
    const auto count = static_cast<std::size_t>(lastHour - firstHour) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double hours = firstHour + static_cast<double>(i);
        const MoonPosition moon = moonPosition(dayNumber, hours);
        appendUnwrapped(moonLongitude_, moon.eclipticLongitude);
        moonLatitude_.push_back(moon.eclipticLatitude);
        moonParallax_.push_back(moon.horizontalParallax);
        appendUnwrapped(sunMeanAnomaly_, moon.sunMeanAnomaly);
        appendUnwrapped(moonMeanAnomaly_, moon.moonMeanAnomaly);
        const SunPosition sun = sunPosition(dayNumber, hours);
        appendUnwrapped(sunLongitude_, sun.trueLongitude);
        sunRadius_.push_back(sun.radiusVector);
    }
    for (std::size_t k = 0; k < frames_.size(); ++k) frames_[k] = dateFrame(dayNumber + static_cast<double>(k) - 1);
    // The places on the equator as the conversions make them from the
    // longitudes and latitudes at the nodes.
    const auto append = [](EquatorNodes& nodes, const EquatorialPoint& point) {
        appendUnwrapped(nodes.rightAscension, point.rightAscension);
        nodes.declination.push_back(point.declination);
        nodes.sinDeclination.push_back(std::sin(point.declination));
        nodes.cosDeclination.push_back(std::cos(point.declination));
    };
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < frames_.size(); ++k) {
            const DateFrame& f = frames_[k];
            // The stored longitude is unwrapped and may lie outside one turn, so it is reduced
            // before the conversion.
            const double lambda = sunApparentLongitude(reduceRadians(sunLongitude_[i]), f);
            append(sunEquator_[k], rotateToEquator(f.sinObliquity, f.cosObliquity, lambda, 0));
        }
        const DateFrame& f = frames_[1];
        const double lambda = reduceRadians(moonLongitude_[i]) + f.nutation.longitude * radiansPerDegree;
        append(moonEquator_, rotateToEquator(f.sinObliquity, f.cosObliquity, lambda, moonLatitude_[i]));
    }
}

EquatorPlace EphemerisTable::equatorAt(const EquatorNodes& nodes, const Stencil& s) {
    // Into the range rotateToEquator gives, [-pi/2, 3 pi/2).
    double alpha = at(nodes.rightAscension, s);
    while (alpha < -turn / 4) alpha += turn;
    while (alpha >= 3 * turn / 4) alpha -= turn;
    return {alpha, at(nodes.declination, s), at(nodes.sinDeclination, s), at(nodes.cosDeclination, s)};
}

std::optional<EquatorPlace> EphemerisTable::sunEquator(double d, double hours) const {
    // k is compared as a double before the cast, so a fractional or NaN day finds no frame rather
    // than a wrong index. The day picks the frame too: day d + 1 at hour -6 is the instant of day
    // d at hour 18, but uses the next frame.
    const double k = d - dayNumber_ + 1;
    if (!(k == 0 || k == 1 || k == 2) || !covers(d, hours)) return std::nullopt;
    return equatorAt(sunEquator_[static_cast<std::size_t>(k)], stencil(d, hours));
}

std::optional<EquatorPlace> EphemerisTable::moonEquator(double d, double hours) const {
    if (!(d == dayNumber_) || !covers(d, hours)) return std::nullopt;
    return equatorAt(moonEquator_, stencil(d, hours));
}

bool EphemerisTable::covers(double d, double hours) const {
    const double h = (d - dayNumber_) * 24 + hours;
    // The margins leave room for all eight nodes: at the lower limit the stencil starts at node 0,
    // at the upper one at node 77, and its last node is then 84, the end of the arrays.
    return h >= firstHour + 3 && h <= lastHour - 4;
}

EphemerisTable::Stencil EphemerisTable::stencil(double d, double hours) const {
    const double h = (d - dayNumber_) * 24 + hours - firstHour;
    // Starting three nodes before the whole hour puts the instant between the fourth and fifth
    // node, with x in [3, 4). Hour 18.5 of the date gives h = 48.5, base = 45 and x = 3.5, so the
    // nodes are those of hours 15 to 22.
    const double base = std::floor(h) - 3;
    Stencil s;
    s.first = static_cast<std::size_t>(base);
    // Lagrange weights of the eight nodes first .. first + 7 at x: the
    // product of (x - k) over the other nodes k, over that of (j - k).
    static constexpr std::array<double, points> denominators = {-5040, 720, -240, 144, -144, 240, -720, 5040};
    const double x = h - base;
    std::array<double, points> left, right;
    left[0] = right[points - 1] = 1;
    for (std::size_t j = 1; j < points; ++j) {
        // left[j] collects the factors below j and right[j] those above it, so nothing is divided
        // by x - j and an instant exactly on a node works: x = 3 gives weight 3 as 6 * 24 / 144 =
        // 1 and the others 0.
        left[j] = left[j - 1] * (x - static_cast<double>(j - 1));
        right[points - 1 - j] = right[points - j] * (x - static_cast<double>(points - j));
    }
    for (std::size_t j = 0; j < points; ++j) s.weights[j] = left[j] * right[j] / denominators[j];
    return s;
}

double EphemerisTable::at(const std::vector<double>& nodes, const Stencil& s) {
    // Summed as differences from the fourth node: the small terms keep the
    // last bits.
    const double middle = nodes[s.first + 3];
    double sum = 0;
    for (std::size_t j = 0; j < points; ++j) sum += s.weights[j] * (nodes[s.first + j] - middle);
    return middle + sum;
}

MoonPosition EphemerisTable::moonAt(const Stencil& s) const {
    MoonPosition p;
    p.eclipticLongitude = reduceRadians(at(moonLongitude_, s));
    p.eclipticLatitude = at(moonLatitude_, s);
    p.horizontalParallax = at(moonParallax_, s);
    p.distanceKm = 6378.14 / std::sin(p.horizontalParallax);
    // The anomalies are not reduced and can differ by whole turns from those of moonPosition;
    // their sines and cosines agree.
    p.sunMeanAnomaly = at(sunMeanAnomaly_, s);
    p.moonMeanAnomaly = at(moonMeanAnomaly_, s);
    return p;
}

SunPosition EphemerisTable::sunAt(const Stencil& s) const {
    return {reduceRadians(at(sunLongitude_, s)), at(sunRadius_, s)};
}

MoonPosition EphemerisTable::moon(double d, double hours) const { return moonAt(stencil(d, hours)); }

SunPosition EphemerisTable::sun(double d, double hours) const { return sunAt(stencil(d, hours)); }

SunAndMoon EphemerisTable::sunAndMoon(double d, double hours) const {
    const Stencil s = stencil(d, hours);
    return {sunAt(s), moonAt(s)};
}

DateFrame EphemerisTable::frame(double d) const {
    const double k = d - dayNumber_ + 1;
    if (k == 0 || k == 1 || k == 2) return frames_[static_cast<std::size_t>(k)];
    return dateFrame(d);
}

MoonPosition moonPositionOf(const PositionSettings& settings, double d, double hours) {
    const EphemerisTable* table = settings.ephemeris;
    return table && table->covers(d, hours) ? table->moon(d, hours) : moonPosition(d, hours);
}

SunPosition sunPositionOf(const PositionSettings& settings, double d, double hours) {
    const EphemerisTable* table = settings.ephemeris;
    return table && table->covers(d, hours) ? table->sun(d, hours) : sunPosition(d, hours);
}

SunAndMoon sunAndMoonOf(const PositionSettings& settings, double d, double hours) {
    const EphemerisTable* table = settings.ephemeris;
    return table && table->covers(d, hours) ? table->sunAndMoon(d, hours)
                                            : SunAndMoon{sunPosition(d, hours), moonPosition(d, hours)};
}

DateFrame dateFrameOf(const PositionSettings& settings, double d) {
    // No covers test is needed, because frame computes a day it does not hold.
    return settings.ephemeris ? settings.ephemeris->frame(d) : dateFrame(d);
}

double sunTrueLongitudeOf(const PositionSettings& settings, double d, double hours) {
    const EphemerisTable* table = settings.ephemeris;
    return table && table->covers(d, hours) ? table->sun(d, hours).trueLongitude : sunTrueLongitude(d, hours);
}

}  // namespace lunovis
