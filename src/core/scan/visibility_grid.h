// The visibility of the crescent on one evening over a grid of places: the
// engine behind the visibility maps, their tables and GeoJSON, the web
// server and the Python module.
//
// Every place is placed as the global scan places one (the zone of the
// multiple of 15 degrees nearest its longitude, at sea level) and judged as
// the summary judges its evening (placeVerdictCriterion), with the
// Sun's and the Moon's places interpolated from a table of the evening
// (EphemerisTable).  The grid is judged row by row (one latitude) on the
// threads of a pool and handed over in order, so that memory follows the
// rows in flight, not the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "astro/ephemeris_table.h"
#include "scan/parallel_scan.h"
#include "astro/site.h"
#include "visibility/criteria.h"

namespace lunovis {

// Why the crescent is not seen at a place (in the morning, mirrored: the
// Moon rises after the Sun, the new moon comes before the sunrise, the Sun
// does not rise).
enum class NotVisibleCause : std::uint8_t {
    none,                    // it is seen (a class above 0)
    belowCriterion,          // the Moon is up after sunset but too low or too thin for the criterion
    moonSetsFirst,           // the Moon sets before the Sun
    conjunctionAfterSunset,  // the new moon comes after the sunset
    noSunset,                // the Sun does not set on the date
};

// One place judged on the evening.
struct MapPlace {
    double latitude = 0, longitude = 0;  // degrees
    bool sunSets = false;
    VisibilityClass visibility = 0;
    NotVisibleCause cause = NotVisibleCause::noSunset;
    double sunsetUt = 0;                 // hours from 0h UT of the date, the criterion's sunset (sunrise in the morning)
    double ageHours = 0;                 // the Moon's age at that sunset
    SightingQuantities quantities;       // at sunset, under the criterion's position model
    std::optional<double> lagMinutes;    // moonset minus sunset (sunrise minus moonrise), for the criteria that use it
    std::optional<double> bestTimeUt;    // sunset + 4/9 of the lag (sunrise - 4/9), where the lag is known
    std::optional<double> yallopQ;       // criterion 12
    std::optional<double> odehV;         // criterion 14
    // Yallop's and Odeh's quantities at their own instant: ARCV and ARCL
    // (degrees) and the crescent width (minutes of arc).
    std::optional<double> arcv, arcl, crescentWidthMinutes;
};

// The quantity the criterion's classes are cut on at a place (Yallop's q,
// Odeh's V; none for the other criteria).
std::optional<double> placeQuantity(Criterion criterion, const MapPlace& place);

// The zone letter of a place, that of its zone among the criterion's
// (CriterionEntry::zones, criterionZoneIndex): Yallop's A to F (E and F
// split by q below D), Odeh's A to D, A (visible) and B (improbable) for
// SAAO, A for the other criteria's "visible"; N where a criterion without
// letters for its failures sees nothing; none where the Sun does not set.
char zoneLetter(Criterion criterion, const MapPlace& place);

// The evening of a date judged by the options' criterion everywhere: the
// table of the Sun and the Moon for the date and the evening as the scan
// sets it up (the options' position model and Yallop moment, local time
// without a summer hour); or its morning, for the old crescent.
class VisibilityEvening {
public:
    VisibilityEvening(const ObservingOptions& options, double dayNumber, double deltaTHours, double newMoonDayNumber,
                      bool morning = false);
    bool morning() const { return evening_.morning; }
    Criterion criterion() const { return criterion_; }
    double dayNumber() const { return evening_.sky.dayNumber; }
    double newMoonDayNumber() const { return evening_.newMoonDayNumber; }
    const EveningContext& evening() const { return evening_; }
    // heightMetres: the observer's height (the horizon's dip when the
    // topocentric preference is on); the grid's places are at sea level.
    MapPlace judge(double latitude, double longitude, double heightMetres = 0) const;

private:
    Criterion criterion_;
    std::unique_ptr<EphemerisTable> table_;
    EveningContext evening_;
};

// One place judged directly (no table), as VisibilityEvening judges it
// with its table; evening is the scan's evening (scanEvening).
MapPlace judgeMapPlace(Criterion criterion, const EveningContext& evening, double latitude, double longitude,
                       double heightMetres = 0);

// Degrees eastward from a west longitude to an east one, 0 to 360: across
// the 180 meridian where the east one is below the west one.
inline double eastwardSpan(double west, double east) { return east < west ? east - west + 360 : east - west; }

// A grid: rows of latitude from the south bound northward, columns of
// longitude from the west bound eastward, each every `step` degrees from
// the south-west corner up to the north and east bounds (included when a
// whole number of steps away).  An east bound below the west one runs
// across the 180 meridian (170 to -170 spans 20 degrees), and the
// longitudes are given within -180..180 (180 itself where a column falls
// on it).  A world grid does not repeat its west meridian at the east end
// (180 is -180).
struct MapGrid {
    double south = -60, north = 60;   // degrees, south <= north
    double west = -180, east = 180;   // degrees; east below west across the 180 meridian
    double step = 1;                  // degrees
    std::size_t rows() const;
    std::size_t columns() const;
    double latitude(std::size_t row) const;
    double longitude(std::size_t column) const;
    // Whether the columns go once around the world and close on the first.
    bool aroundTheWorld() const;
};

// Why a grid cannot be mapped ("" when it can): a bound out of range (not
// a number, longitudes beyond -180..180, latitudes beyond -90..90), the
// south bound north of the north one, or a step not above 0.  The command
// line, the web server and the Python module each build their grid as a
// MapGrid and are refused by this.
std::string gridFault(const MapGrid& grid);

// What the engine hands over, row by row.
class MapRowSink {
public:
    virtual ~MapRowSink() = default;
    // On a worker thread, as soon as a row is judged: work to be done on
    // all threads (formatting a table's lines); the text goes to take.
    virtual void prepare(std::size_t /*row*/, std::span<const MapPlace> /*places*/, std::string& /*text*/) {}
    // On the caller's thread, the rows in order from the south.
    virtual void take(std::size_t row, std::span<const MapPlace> places, const std::string& text) = 0;
};

// Judges the grid on the pool's threads; progress (when given) is told the
// rows done after each batch.  The results are the same for any number of
// threads.
void judgeGrid(const VisibilityEvening& evening, const MapGrid& grid, WorkerPool& pool, MapRowSink& sink,
               const std::function<void(std::size_t done, std::size_t rows)>& progress = {});

}  // namespace lunovis
