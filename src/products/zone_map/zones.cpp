#include "products/zone_map/zones.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>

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

constexpr double nothing = std::numeric_limits<double>::quiet_NaN();

}  // namespace

BandLimits zoneLimits(Criterion criterion) {
    const std::span<const double> limits = criterionEntry(criterion).zoneLimits;
    return {{limits.begin(), limits.end()}, 0};
}
double contourStep(Criterion criterion) {
    return criterionEntry(criterion).quantity == CriterionQuantity::odehV ? 1 : 0.1;
}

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
    const std::optional<double> q = placeQuantity(criterion, p);
    BandedPlace b{zone, q && limits.holds(zone, *q) ? *q : nothing};
    if (p.sunSets) {
        b.measures[ageMeasure] = p.ageHours;
        b.measures[settingMeasure] = p.lagMinutes.value_or(p.quantities.moonAltitude);
    }
    return b;
}

std::vector<ZoneStyle> zoneStyles(Criterion criterion, bool morning) {
    std::vector<ZoneStyle> zones;
    std::size_t below = 0;  // the zones of no sighting so far
    for (const CriterionZone& z : criterionEntry(criterion).zones)
        zones.push_back({std::string(1, z.letter), z.visibility, std::string(z.text),
                         z.visibility > 0 ? classColours[z.visibility - 1]
                                          : below++ == 0 ? belowColour : belowDanjonColour});
    zones.push_back({std::string(causeWord(causes[0], morning)), 0,
                     morning ? "Moon rises after the Sun" : "Moon sets before the Sun", moonSetsColour});
    zones.push_back({std::string(causeWord(causes[1], morning)), 0,
                     morning ? "Conjunction before sunrise" : "Conjunction after sunset", conjunctionColour});
    zones.push_back({std::string(causeWord(causes[2], morning)), 0, morning ? "No sunrise" : "No sunset",
                     noSunsetColour});
    return zones;
}

std::size_t zoneOf(Criterion criterion, const MapPlace& place) {
    const CriterionEntry& entry = criterionEntry(criterion);
    for (std::size_t k = 0; k < causes.size(); ++k)
        if (place.cause == causes[k]) return entry.zones.size() + k;
    return criterionZoneIndex(entry, place.visibility, placeQuantity(criterion, place));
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
