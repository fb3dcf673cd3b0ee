// The zones of a map: every class of the criterion, its own zones of no
// sighting and those of the causes, each with its letter, legend text and
// colour; the zone of a judged place; and the zones as the tracer of their
// outlines (band_tracer.h) sees them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "products/band_tracer.h"
#include "scan/visibility_grid.h"

namespace lunovis {

// One zone of a map: its letter (the criterion's class letter, or the
// cause's word for the zones of the causes), the class number (0 for the
// zones where nothing is seen), the legend's text and the colour.
struct ZoneStyle {
    std::string key;     // "A".."F", "N", or a cause word: "moon-sets-first", ...
    VisibilityClass visibility = 0;
    std::string text;
    platform::Rgb colour;
};
// The zones of a criterion, the classes first, then the criterion's own
// "not visible" zones, then the three causes (of the evening or the morning).
std::vector<ZoneStyle> zoneStyles(Criterion criterion, bool morning = false);
// The index in zoneStyles of a judged place.
std::size_t zoneOf(Criterion criterion, const MapPlace& place);

// The limits of the zones on the criterion's quantity: Yallop's q, Odeh's
// V (none for the other criteria).
BandLimits zoneLimits(Criterion criterion);
// The spacing of the contours of that quantity: q every 0.1, V every 1.
double contourStep(Criterion criterion);

// The causes' zones are told apart from the others by the sign of the
// Moon's age at sunset (the conjunction) and of the lag, or of the Moon's
// altitude at sunset where there is no lag (the Moon sets first): their
// boundaries lie where those cross zero.  The Sun that does not set has
// none.  zoneStyles ends with the zones of the three causes; beyond them
// the band of the points off a globe, whose boundary is its limb.
inline constexpr std::size_t ageMeasure = 0, settingMeasure = 1, limbMeasure = 2;
BandMeasure causeMeasure(std::size_t zoneCount);
// A judged place as the zones' tracer sees it: its zone, the quantity
// where it agrees with the zone, and the causes' measures.
BandedPlace zoneBand(Criterion criterion, const BandLimits& limits, const MapPlace& p);

// The colour the legend letters a zone's key in on the zone's colour:
// black or white, whichever has the higher contrast ratio (WCAG 2's, on
// the relative luminance of sRGB).
platform::Rgb keyColourOn(platform::Rgb background);
// The contrast ratio of two colours, 1 to 21.
double contrastRatio(platform::Rgb a, platform::Rgb b);

// How the SVG and the GeoJSON write a colour ("#rrggbb") and a number (at
// most `decimals` decimals, without trailing zeros).
std::string hexColour(platform::Rgb c);
std::string decimal(double value, int decimals);

}  // namespace lunovis
