#include "scan/scan_engine.h"

#include <algorithm>
#include <cmath>

#include "astro/appearance.h"
#include "astro/ephemeris_table.h"
#include "astro/moon.h"
#include "astro/riseset.h"
#include "astro/sun.h"
#include "base/calendar.h"
#include "visibility/sighting.h"

namespace lunovis {

namespace {

constexpr int westEnd = -180;
constexpr int eastEnd = 180;
constexpr double fineWalkEvenings = 2.0;  // days after the conjunction's date a 1-degree walk may reach

bool multipleOf(int value, int step) { return value % step == 0; }

bool visible(VisibilityClass visibility) { return visibility >= 1 && visibility <= 4; }

// The walk's running state within one pass and across passes.
class Walk {
public:
    Walk(const ScanWalkSettings& settings, ScanWalkHooks& hooks) : settings_(settings), hooks_(hooks) {
        outcome_.evening = settings.firstEvening;
        fine_ = settings.grid.longitudeStep == 1 && settings.grid.latitudeStep == 1;
    }

    ScanOutcome run() {
        for (;;) {
            if (!pass()) return outcome_;
            if (!outcome_.sightingFound) outcome_.evening += 1;
            // A coarse walk goes on in any case: after a sighting the next
            // pass is the refinement, which makes the walk fine.
            if (fine_ && (outcome_.sightingFound ||
                          std::fabs(outcome_.evening - settings_.conjunctionDate) > fineWalkEvenings))
                break;
        }
        outcome_.interrupted = false;
        return outcome_;
    }

private:
    // One pass over the grid; false when the hooks asked to stop.
    bool pass() {
        ++outcome_.passes;
        hooks_.passStarted(outcome_.passes, outcome_.evening);
        const ScanGrid& grid = settings_.grid;
        north_ = grid.latitudeMax;
        south_ = grid.latitudeMin;
        int first = westEnd, last = eastEnd;
        int longitudeStep = grid.longitudeStep, latitudeStep = grid.latitudeStep;
        if (outcome_.sightingFound && (longitudeStep > 1 || latitudeStep > 1)) {
            first = std::max(westEnd, outcome_.youngestLongitude - longitudeStep);
            last = std::min(eastEnd, outcome_.mostEastLongitude + longitudeStep);
            longitudeStep = latitudeStep = 1;
            fine_ = true;
        }
        for (int longitude = first; longitude <= last; ++longitude) {
            if (!multipleOf(longitude, longitudeStep)) continue;
            // The column's range is the band as it stands at its start.
            const int south = south_, north = north_;
            bandStarted_ = false;
            for (int latitude = south; latitude <= north; ++latitude) {
                if (!multipleOf(latitude, latitudeStep)) continue;
                if (hooks_.stopRequested()) return false;
                place(latitude, longitude);
            }
        }
        return true;
    }

    void place(int latitude, int longitude) {
        const ScanPlaceResult result = hooks_.evaluate(outcome_.evening, latitude, longitude);
        hooks_.placeEvaluated(outcome_.passes, latitude, longitude);
        if (!visible(result.visibility)) return;
        if (settings_.criterion != rgoCriterion) {
            north_ = latitude;
            if (!bandStarted_) {
                south_ = latitude;
                bandStarted_ = true;
            }
            outcome_.mostEastLatitude = static_cast<std::int16_t>(RoundEven((north_ + south_) / 2.0));
        } else {
            outcome_.mostEastLatitude = static_cast<std::int16_t>(latitude);
        }
        outcome_.sightingFound = true;
        outcome_.mostEastLongitude = static_cast<std::int16_t>(longitude);
        const ScanRecord record{static_cast<std::int16_t>(latitude), static_cast<std::int16_t>(longitude),
                                static_cast<std::int16_t>(result.visibility), result.ageDays * 24};
        hooks_.sightingFound(record);
        // Ties keep the place walked first.
        if (record.ageHours < outcome_.youngestAgeHours) {
            outcome_.youngestLatitude = record.latitude;
            outcome_.youngestLongitude = record.longitude;
            outcome_.youngestAgeHours = record.ageHours;
        }
        outcome_.records.push_back(record);
    }

    const ScanWalkSettings& settings_;
    ScanWalkHooks& hooks_;
    ScanOutcome outcome_;
    bool fine_ = false;
    int north_ = 0, south_ = 0;  // the latitude band searched
    bool bandStarted_ = false;   // the current column has had a visible place
};

}  // namespace

Place scanPlace(double latitude, double longitude) {
    return Place{latitude, longitude, longitudeZone(longitude), 0};
}

EveningContext scanEvening(const ObservingOptions& options, double dayNumber, double deltaTHours,
                           double newMoonDayNumber) {
    EveningContext evening;
    RiseSetContext& sky = evening.sky;
    sky.dayNumber = dayNumber;
    sky.position = positionSettingsOf(options.position, static_cast<int>(RoundEven(dayNumberToDate(dayNumber).year)));
    sky.timeMode = TimeMode::local;
    sky.summerTimeActive = 0;
    sky.sunsetKind = criterionSunsetKind(options.criterion);
    evening.criterion = options.criterion;
    evening.deltaTHours = deltaTHours;
    evening.newMoonDayNumber = newMoonDayNumber;
    evening.rgoMinAltitude = options.rgoMinAltitude;
    evening.rgoMaxRelAzimuth = options.rgoMaxRelAzimuth;
    evening.yallopMoment = options.yallopMoment;
    return evening;
}

ScanPlaceResult evaluateScanPlace(Criterion criterion, EveningContext evening, int latitude, int longitude) {
    evening.sky.place = scanPlace(latitude, longitude);
    const CriterionVerdict verdict = judgeEvening(criterion, latitude, evening);
    ScanPlaceResult result;
    result.visibility = verdict.visibility;
    if (visible(verdict.visibility)) result.ageDays = moonAgeAt(evening, verdict.sunset.sunsetUt);
    return result;
}

int suggestStartDay(Criterion criterion, EveningContext evening, int latitudeMin, int latitudeMax) {
    for (int latitude = latitudeMin; latitude <= latitudeMax; ++latitude) {
        evening.sky.place = Place{static_cast<double>(latitude), westEnd, westEnd, 0};
        if (judgeEvening(criterion, latitude, evening).visibility != 0) return 1;
    }
    return 2;
}

CrescentSky::CrescentSky(const ObservingOptions& options, double deltaTHours, double newMoonDayNumber)
    : options_(options), deltaTHours_(deltaTHours), newMoonDayNumber_(newMoonDayNumber), contextDay_(std::nan("")) {}

ScanPlaceResult CrescentSky::evaluate(double evening, int latitude, int longitude) {
    if (!(evening == contextDay_)) {
        contextDay_ = evening;
        context_ = scanEvening(options_, evening, deltaTHours_, newMoonDayNumber_);
    }
    return evaluateScanPlace(options_.criterion, context_, latitude, longitude);
}

ScanOutcome walkScan(const ScanWalkSettings& settings, ScanWalkHooks& hooks) { return Walk(settings, hooks).run(); }

std::optional<SightingReadout> computeSightingReadout(EveningContext evening, int latitude, int longitude) {
    RiseSetContext& sky = evening.sky;
    sky.place = scanPlace(latitude, longitude);
    const SunRiseSet sunset = sunRiseSet(sky, 2);
    if (sunset.sunStatus != risesAndSets) return std::nullopt;
    const double t = sunset.sunsetUt;
    const double d = sky.dayNumber;

    const DateFrame frame = dateFrame(d);
    const EquatorialPosition sun = sunEquatorial(frame, sky.place, sky.position, sunPositionOf(sky.position, d, t), t);
    const EquatorialPosition moon = moonEquatorial(frame, sky.place, sky.position, moonPosition(d, t), t);

    SightingReadout readout;
    readout.elongation = moonSunElongation(moon.declination, moon.rightAscension, sun.declination, sun.rightAscension);
    const double zoneTime = sunset.sunsetZoneTime;
    // Altitude and azimuth at the sunset, refracted as the preference says.
    const HorizontalPosition moonPlace = equatorialToHorizontal(sky.place, sky.position, d, degrees(moon.declination),
                                                                degrees(moon.rightAscension), zoneTime, 0);
    const HorizontalPosition sunPlace = equatorialToHorizontal(sky.place, sky.position, d, degrees(sun.declination),
                                                               degrees(sun.rightAscension), zoneTime, 0);
    readout.azimuth = moonPlace.azimuth;
    readout.altitude = moonPlace.altitude;
    readout.relativeAzimuth = azimuthDifference(moonPlace.azimuth, sunPlace.azimuth);
    readout.ageDays = moonAgeAt(evening, t);
    readout.sunsetTime = zoneTime;

    // The Moon's setting is taken after the apparent sunset kind.
    sky.sunsetKind = SunsetKind::apparent;
    if (const std::optional<double> lag = sunsetMoonsetLag(evening, sunset, moonRiseSet(sky)))
        readout.lagMinutes = *lag * 60;
    return readout;
}

}  // namespace lunovis
