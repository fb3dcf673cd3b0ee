// The global first-sighting scan as computation: the judgement of one place
// of the grid on one evening, the start day to suggest, the walk over the
// grid evening after evening until the crescent is seen somewhere, and the
// readout of a place where it was seen.
//
// The judgement of a place is a pure function of the evening and the place,
// so places can be judged in any order or at once; the walk itself is the
// serial order in which the results are taken, and it alone decides the
// narrowing latitude band, the youngest and the most easterly sightings and
// the order of the records.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/coordinates.h"
#include "base/real48.h"
#include "scan/scan_record.h"
#include "astro/site.h"
#include "visibility/criteria.h"

namespace lunovis {

// The grid the scan walks: longitudes from -180 to 180 and latitudes from
// the lower to the upper limit that are multiples of the steps (the
// preferences' scan settings).
struct ScanGrid {
    int longitudeStep = 2;  // degrees, 1..5
    int latitudeStep = 2;
    int latitudeMin = -60;  // whole degrees
    int latitudeMax = 60;
};

// A grid point as an observing place: the time zone of the multiple of 15
// degrees nearest its longitude, at sea level.
Place scanPlace(double latitude, double longitude);

// The evening of a date (day number of 0h) as the scan judges it, before a
// place is set: the user's position model, the criterion's sunset,
// local time without a summer hour, the Delta T given and the Moon's age
// counted from the new moon given (TD).  The criterion's position model is
// raised only for the judgement itself (evaluateScanPlace).
EveningContext scanEvening(const ObservingOptions& options, double dayNumber, double deltaTHours,
                           double newMoonDayNumber);

// One place judged on the evening: the criterion's class (0 where the Sun
// does not set) and the Moon's age at the sunset there.
struct ScanPlaceResult {
    VisibilityClass visibility = 0;
    double ageDays = 0;
};
ScanPlaceResult evaluateScanPlace(Criterion criterion, EveningContext evening, int latitude, int longitude);

// 1 when the crescent is already seen on the evening at some whole latitude
// of the limits on the date line (longitude -180), else 2.
int suggestStartDay(Criterion criterion, EveningContext evening, int latitudeMin, int latitudeMax);

struct ScanWalkSettings {
    Criterion criterion = 0;
    ScanGrid grid;
    double firstEvening = 0;     // day number (0h) of the first evening walked
    double conjunctionDate = 0;  // D0: 0h of the conjunction's date
};

// What a walk found.
struct ScanOutcome {
    bool sightingFound = false;
    bool interrupted = true;  // the walk did not come to its end (a key stopped it)
    std::int16_t mostEastLatitude = 0, mostEastLongitude = 0;
    std::int16_t youngestLatitude = 0, youngestLongitude = 0;
    Real48 youngestAgeHours = 999.0;
    std::uint8_t passes = 0;
    // The evening the walk ended on: the one after the last evening walked
    // when that found nothing.
    double evening = 0;
    std::vector<ScanRecord> records;  // every sighting in the order found
};

// What the walk asks of its surroundings.
class ScanWalkHooks {
public:
    virtual ~ScanWalkHooks() = default;
    // The judgement of one place on the evening of a date (0h day number).
    virtual ScanPlaceResult evaluate(double evening, int latitude, int longitude) = 0;
    // Asked before every place; true stops the walk there.
    virtual bool stopRequested() { return false; }
    virtual void passStarted(std::uint8_t /*pass*/, double /*evening*/) {}
    virtual void placeEvaluated(std::uint8_t /*pass*/, int /*latitude*/, int /*longitude*/) {}
    virtual void sightingFound(const ScanRecord& /*record*/) {}
};

// The sky the scan walks: every place judged by the options' criterion
// on its evening (scanEvening, evaluateScanPlace), with the Delta T given
// for every evening.
class CrescentSky : public ScanWalkHooks {
public:
    CrescentSky(const ObservingOptions& options, double deltaTHours, double newMoonDayNumber);
    ScanPlaceResult evaluate(double evening, int latitude, int longitude) override;

private:
    ObservingOptions options_;
    double deltaTHours_;
    double newMoonDayNumber_;
    double contextDay_;  // the evening context_ is for
    EveningContext context_;
};

// The walk: passes over the grid, each from west to east and in each column
// from south to north, evening after evening from the first.  Once a column
// has visible places the next columns are searched only within the band of
// the last such column (not for RGO 67).  A coarse grid that finds
// sightings walks that evening once more at 1 degree between the youngest
// and the most easterly sighting and ends; a 1-degree grid ends on the
// first evening with sightings or after the evening two days after the
// conjunction's date.
ScanOutcome walkScan(const ScanWalkSettings& settings, ScanWalkHooks& hooks);

// The Moon at sunset at a place, under the user's position preferences.
struct SightingReadout {
    Real48 azimuth;          // of the Moon, degrees
    Real48 altitude;         // degrees
    Real48 relativeAzimuth;  // |Sun's azimuth - Moon's azimuth|, degrees
    Real48 elongation;       // radians
    Real48 ageDays;
    Real48 lagMinutes;       // moonset minus sunset; 0 when the Moon does not rise and set
    Real48 sunsetTime;       // hours, standard time of the place's zone
};
// The readout at a grid point on the evening (flag of the criterion's
// position model down; the scan's sunset kind).  Nothing when the Sun does
// not set there.
std::optional<SightingReadout> computeSightingReadout(EveningContext evening, int latitude, int longitude);

}  // namespace lunovis
