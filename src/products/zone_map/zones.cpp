#include "products/zone_map/zones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>

#include "products/map_table.h"

namespace lunovis {

namespace {

using platform::Rgb;

// The classes' colours, best first, and those of the zones of no sighting:
// a dark saturated green for the most visible class fading through greens
// to a pale yellow, quiet greys for the criterion's own zones of no
// sighting and muted tones for the causes.  Zones that follow each other
// in zoneStyles' order, and the causes against each other and against the
// zones of no sighting, stay at least 13 apart in CIEDE2000 for normal
// vision and for protanopia, deuteranopia and tritanopia (simulated by
// Machado, Oliveira and Fernandes 2009 at severity 1).
constexpr std::array<Rgb, 4> classColours = {{{0, 110, 50}, {80, 154, 67}, {165, 186, 42}, {255, 216, 137}}};
constexpr Rgb belowColour{228, 224, 236};        // the criterion's own "not visible"
constexpr Rgb belowDanjonColour{174, 173, 178};  // Yallop's F
constexpr Rgb moonSetsColour{200, 176, 140};
constexpr Rgb conjunctionColour{120, 128, 150};
constexpr Rgb noSunsetColour{64, 66, 84};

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

namespace {

double relativeLuminance(Rgb c) {
    const auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb keyColourOn(Rgb background) {
    constexpr Rgb black{0, 0, 0}, white{255, 255, 255};
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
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
