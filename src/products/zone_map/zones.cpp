#include "products/zone_map/zones.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>

#include "products/map_table.h"

namespace lunovis {

namespace {

using platform::Rgb;

// The classes' colours, best first, and those of the zones of no sighting.
constexpr std::array<Rgb, 4> classColours = {{{0, 153, 51}, {153, 214, 51}, {255, 204, 0}, {255, 119, 34}}};
constexpr Rgb belowColour{214, 206, 226};      // the criterion's own "not visible"
constexpr Rgb belowDanjonColour{200, 200, 204};  // Yallop's F
constexpr Rgb moonSetsColour{196, 178, 150};
constexpr Rgb conjunctionColour{128, 136, 150};
constexpr Rgb noSunsetColour{88, 92, 110};

// The causes of no sighting after the criterion's own zones.
constexpr std::array<NotVisibleCause, 3> causes = {NotVisibleCause::moonSetsFirst,
                                                   NotVisibleCause::conjunctionAfterSunset, NotVisibleCause::noSunset};

// The criterion's zones of no sighting proper: Yallop's E and F, Odeh's D, N.
std::vector<ZoneStyle> belowZones(Criterion criterion) {
    if (criterion == yallopCriterion)
        return {{"E", 0, "E: Not visible with a telescope", belowColour},
                {"F", 0, "F: Not visible, below the Danjon limit", belowDanjonColour}};
    if (criterion == odehCriterion) return {{"D", 0, "D: Not visible even with optical aid", belowColour}};
    return {{"N", 0, "Not visible by the criterion", belowColour}};
}
// Their number (belowZones(criterion).size()), for zoneOf, place by place.
std::size_t belowZoneCount(Criterion criterion) { return criterion == yallopCriterion ? 2 : 1; }

// The quantity the zones and contours follow: Yallop's q, Odeh's V (none
// for the other criteria).
std::optional<double> mapQuantity(Criterion criterion, const MapPlace& place) {
    return criterion == odehCriterion ? place.odehV : place.yallopQ;
}

constexpr double nothing = std::numeric_limits<double>::quiet_NaN();

// The number of the criterion's classes of a sighting.
std::size_t visibleZones(Criterion criterion) {
    if (criterion == yallopCriterion) return 4;
    if (criterion == odehCriterion) return 3;
    if (criterion == saaoCriterion) return 2;
    return 1;
}

}  // namespace

BandLimits zoneLimits(Criterion criterion) {
    if (criterion == yallopCriterion) return {{boundary::yallopQLimits.begin(), boundary::yallopQLimits.end()}, 0};
    if (criterion == odehCriterion) return {{boundary::odehZoneLimits.begin(), boundary::odehZoneLimits.end()}, 0};
    return {};
}
double contourStep(Criterion criterion) { return criterion == odehCriterion ? 1 : 0.1; }

BandMeasure causeMeasure(std::size_t zoneCount) {
    const int setsFirst = static_cast<int>(zoneCount) - 3, conjunction = setsFirst + 1, noSunset = setsFirst + 2,
              offTheGlobe = setsFirst + 3;
    return [=](int a, int b) {
        if (a == offTheGlobe || b == offTheGlobe) return static_cast<int>(limbMeasure);
        if (a == noSunset || b == noSunset) return -1;
        if (a == conjunction || b == conjunction) return static_cast<int>(ageMeasure);
        if (a == setsFirst || b == setsFirst) return static_cast<int>(settingMeasure);
        return -1;
    };
}

BandedPlace zoneBand(Criterion criterion, const BandLimits& limits, const MapPlace& p) {
    const int zone = static_cast<int>(zoneOf(criterion, p));
    const std::optional<double> q = mapQuantity(criterion, p);
    BandedPlace b{zone, q && limits.holds(zone, *q) ? *q : nothing};
    if (p.sunSets) {
        b.measures[ageMeasure] = p.ageHours;
        b.measures[settingMeasure] = p.lagMinutes.value_or(p.quantities.moonAltitude);
    }
    return b;
}

std::vector<ZoneStyle> zoneStyles(Criterion criterion, bool morning) {
    std::vector<ZoneStyle> zones;
    for (std::size_t c = 1; c <= visibleZones(criterion); ++c) {
        MapPlace seen;
        seen.sunSets = true;
        seen.visibility = static_cast<VisibilityClass>(c);
        const std::string letter(1, zoneLetter(criterion, seen));
        std::string label(visibilityClassText(criterion, seen.visibility));
        if (label.size() < 2 || label[1] != ':') label = letter + ": " + label;
        zones.push_back({letter, seen.visibility, label, classColours[c - 1]});
    }
    for (ZoneStyle& z : belowZones(criterion)) zones.push_back(std::move(z));
    zones.push_back({std::string(causeWord(causes[0], morning)), 0,
                     morning ? "Moon rises after the Sun" : "Moon sets before the Sun", moonSetsColour});
    zones.push_back({std::string(causeWord(causes[1], morning)), 0,
                     morning ? "Conjunction before sunrise" : "Conjunction after sunset", conjunctionColour});
    zones.push_back({std::string(causeWord(causes[2], morning)), 0, morning ? "No sunrise" : "No sunset",
                     noSunsetColour});
    return zones;
}

std::size_t zoneOf(Criterion criterion, const MapPlace& place) {
    const std::size_t visible = visibleZones(criterion);
    const std::size_t below = visible + belowZoneCount(criterion);
    if (place.cause == NotVisibleCause::none) return std::min<std::size_t>(place.visibility, visible) - 1;
    for (std::size_t k = 0; k < causes.size(); ++k)
        if (place.cause == causes[k]) return below + k;
    return criterion == yallopCriterion && zoneLetter(criterion, place) == 'F' ? visible + 1 : visible;
}

std::string hexColour(Rgb c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

std::string decimal(double value, int decimals) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string s = buffer;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

}  // namespace lunovis
