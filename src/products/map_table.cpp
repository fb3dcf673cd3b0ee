#include "products/map_table.h"

#include <cmath>
#include <cstdio>

#include "astro/coordinates.h"
#include "base/calendar.h"
#include "base/text_format.h"
#include "products/iso_time.h"

namespace lunovis {

namespace {

void cell(std::string& line, bool shown, double value, int decimals) {
    line += ',';
    if (shown && std::isfinite(value)) line += fixedText(value, 0, decimals);
}
void cell(std::string& line, const std::optional<double>& value, int decimals) {
    cell(line, value.has_value(), value.value_or(0), decimals);
}

}  // namespace

std::string mapTableHeader(bool morning) {
    return std::string("latitude,longitude,class,zone,cause,moonAgeHours,") + (morning ? "sunriseUtc" : "sunsetUtc") +
           ",bestTimeUtc,moonAltitude,sunAltitude,"
           "moonAzimuth,sunAzimuth,relativeAzimuth,elongation,semiDiameterArcmin,crescentWidthArcmin,moonDistanceKm,"
           "sunsetMoonsetLagMinutes,arcv,arcl,widthAtCriterionArcmin,yallopQ,odehV\n";
}

std::string_view causeWord(NotVisibleCause cause, bool morning) {
    switch (cause) {
    case NotVisibleCause::none: return "";
    case NotVisibleCause::belowCriterion: return "belowCriterion";
    case NotVisibleCause::moonSetsFirst: return morning ? "moonRisesAfterSun" : "moonSetsFirst";
    case NotVisibleCause::conjunctionAfterSunset: return morning ? "conjunctionBeforeSunrise" : "conjunctionAfterSunset";
    case NotVisibleCause::noSunset: return morning ? "noSunrise" : "noSunset";
    }
    return "";
}

void appendMapTableLines(Criterion criterion, double dayNumber, std::span<const MapPlace> places, std::string& text,
                         bool morning) {
    // The columns of the quantities the criterion is judged on.
    namespace on = judgedOn;
    const unsigned shown = criterionEntry(criterion).judgedOn;
    const unsigned semiDiameterColumns = on::semiDiameter | on::parallaxSemiDiameter;
    for (const MapPlace& p : places) {
        std::string line = fixedText(p.latitude, 0, 2);
        line += ',' + fixedText(p.longitude, 0, 2) + ',' + std::to_string(p.visibility) + ',';
        if (const char letter = zoneLetter(criterion, p)) line += letter;
        line += ',';
        line += causeWord(p.cause, morning);
        if (p.sunSets) {
            const SightingQuantities& q = p.quantities;
            const double sd = q.eveningSemiDiameter * degreesPerRadian * 60;
            const double semi = (shown & on::parallaxSemiDiameter)
                                    ? arcSin(0.272481 * std::sin(q.moonHorizontalParallax)) * degreesPerRadian * 60
                                    : sd;
            cell(line, true, p.ageHours, 4);
            line += ',' + isoUniversal(dayNumber + p.sunsetUt / 24) + ',';
            if (p.bestTimeUt && (shown & on::lag)) line += isoUniversal(dayNumber + *p.bestTimeUt / 24);
            cell(line, shown & on::altitude, q.moonAltitude, 4);
            cell(line, shown & on::altitude, q.sunAltitude, 4);
            cell(line, shown & on::azimuths, q.moonAzimuth, 4);
            cell(line, shown & on::azimuths, q.sunAzimuth, 4);
            cell(line, shown & on::azimuths, q.relativeAzimuth, 4);
            cell(line, shown & on::elongation, q.elongation * degreesPerRadian, 4);
            cell(line, shown & semiDiameterColumns, semi, 4);
            cell(line, shown & semiDiameterColumns, semi * (1 - std::cos(q.elongation)), 4);
            cell(line, shown & on::distance, q.moonDistance, 1);
            cell(line, (shown & on::lag) ? p.lagMinutes : std::nullopt, 2);
            cell(line, (shown & on::ownInstant) ? p.arcv : std::nullopt, 4);
            cell(line, (shown & on::ownInstant) ? p.arcl : std::nullopt, 4);
            cell(line, (shown & on::ownInstant) ? p.crescentWidthMinutes : std::nullopt, 4);
            cell(line, p.yallopQ, 3);
            cell(line, p.odehV, 3);
        } else {
            line += std::string(18, ',');
        }
        text += line;
        text += '\n';
    }
}

}  // namespace lunovis
