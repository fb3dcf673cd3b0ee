#include "products/map_table.h"

#include <cmath>
#include <cstdio>

#include "astro/coordinates.h"
#include "base/calendar.h"
#include "base/text_format.h"
#include "products/iso_time.h"

namespace lunovis {

namespace {

// The quantities a criterion is judged on, as columns of the table.
enum Column : unsigned {
    altitude = 1,          // moonAltitude, sunAltitude
    azimuths = 2,          // moonAzimuth, sunAzimuth, relativeAzimuth
    elongation = 4,
    semiDiameter = 8,      // and the crescent width at sunset
    distance = 16,
    lag = 32,              // lagMinutes and the best time
    yallopOrOdeh = 64,     // arcv, arcl and the width at the criterion's instant
};

unsigned columnsOf(Criterion criterion) {
    switch (criterion) {
    case babylonianCriterion: return lag;
    case ibnTariqCriterion: return altitude | lag;
    case fotheringhamCriterion:
    case maunderCriterion:
    case indianSchochCriterion:
    case ilyasCCriterion:
    case rgoCriterion: return altitude | azimuths;
    case bruinCriterion: return altitude | elongation | semiDiameter;
    case ilyasACriterion: return altitude | elongation;
    case ilyasBCriterion: return lag;
    case saaoCriterion: return altitude | azimuths | semiDiameter;
    case shaukatCriterion: return altitude | elongation | semiDiameter | distance;
    case yallopCriterion: return semiDiameter | lag | yallopOrOdeh;
    case odehCriterion: return lag | yallopOrOdeh;
    default: return 0;
    }
}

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
    const unsigned shown = columnsOf(criterion);
    for (const MapPlace& p : places) {
        std::string line = fixedText(p.latitude, 0, 2);
        line += ',' + fixedText(p.longitude, 0, 2) + ',' + std::to_string(p.visibility) + ',';
        if (const char letter = zoneLetter(criterion, p)) line += letter;
        line += ',';
        line += causeWord(p.cause, morning);
        if (p.sunSets) {
            const SightingQuantities& q = p.quantities;
            const double sd = q.eveningSemiDiameter * degreesPerRadian * 60;
            // Bruin is judged on the geocentric semi-diameter of the parallax.
            const double semi = criterion == bruinCriterion
                                    ? arcSin(0.272481 * std::sin(q.moonHorizontalParallax)) * degreesPerRadian * 60
                                    : sd;
            cell(line, true, p.ageHours, 4);
            line += ',' + isoUniversal(dayNumber + p.sunsetUt / 24) + ',';
            if (p.bestTimeUt && (shown & lag)) line += isoUniversal(dayNumber + *p.bestTimeUt / 24);
            cell(line, shown & altitude, q.moonAltitude, 4);
            cell(line, shown & altitude, q.sunAltitude, 4);
            cell(line, shown & azimuths, q.moonAzimuth, 4);
            cell(line, shown & azimuths, q.sunAzimuth, 4);
            cell(line, shown & azimuths, q.relativeAzimuth, 4);
            cell(line, shown & elongation, q.elongation * degreesPerRadian, 4);
            cell(line, shown & semiDiameter, semi, 4);
            cell(line, shown & semiDiameter, semi * (1 - std::cos(q.elongation)), 4);
            cell(line, shown & distance, q.moonDistance, 1);
            cell(line, (shown & lag) ? p.lagMinutes : std::nullopt, 2);
            cell(line, (shown & yallopOrOdeh) ? p.arcv : std::nullopt, 4);
            cell(line, (shown & yallopOrOdeh) ? p.arcl : std::nullopt, 4);
            cell(line, (shown & yallopOrOdeh) ? p.crescentWidthMinutes : std::nullopt, 4);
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
