#include "scan/visibility_grid.h"

#include <algorithm>
#include <cmath>

#include "astro/riseset.h"
#include "scan/scan_engine.h"
#include "visibility/sighting.h"

namespace lunovis {

namespace {

constexpr double tolerance = 1e-9;  // degrees: a grid step's rounding
constexpr double perDegree = 1e9;

// A coordinate of the grid without the rounding of the sum (-90 + 7 x 0.1
// is not -89.3): the nearest double to the sum in nanodegrees.
double gridValue(double first, std::size_t index, double step) {
    return std::round((first + static_cast<double>(index) * step) * perDegree) / perDegree;
}

// The grid values from 0 to span; none when the span is negative.
std::size_t stepsIn(double span, double step) {
    if (span < -tolerance) return 0;
    return static_cast<std::size_t>(std::floor(span / step + tolerance)) + 1;
}

// Whether the Moon at the place's sunset (sunrise) is on the wrong side of
// the conjunction for a new (old) crescent.
bool acrossTheConjunction(const MapPlace& p, bool morning) { return morning ? p.ageHours > 0 : p.ageHours < 0; }

NotVisibleCause causeOf(const MapPlace& p, bool morning) {
    if (!p.sunSets) return NotVisibleCause::noSunset;
    if (p.visibility > 0) return NotVisibleCause::none;
    if (acrossTheConjunction(p, morning)) return NotVisibleCause::conjunctionAfterSunset;
    const bool set = p.lagMinutes ? *p.lagMinutes < 0 : p.quantities.moonAltitude < 0;
    return set ? NotVisibleCause::moonSetsFirst : NotVisibleCause::belowCriterion;
}

}  // namespace

std::optional<double> placeQuantity(Criterion criterion, const MapPlace& place) {
    switch (criterionEntry(criterion).quantity) {
    case CriterionQuantity::yallopQ: return place.yallopQ;
    case CriterionQuantity::odehV: return place.odehV;
    case CriterionQuantity::none: break;
    }
    return std::nullopt;
}

char zoneLetter(Criterion criterion, const MapPlace& place) {
    if (!place.sunSets) return 0;
    const CriterionEntry& entry = criterionEntry(criterion);
    return entry.zones[criterionZoneIndex(entry, place.visibility, placeQuantity(criterion, place))].letter;
}

MapPlace judgeMapPlace(Criterion criterion, const EveningContext& evening, double latitude, double longitude,
                       double heightMetres) {
    MapPlace p;
    p.latitude = latitude;
    p.longitude = longitude;
    EveningContext e = evening;
    e.sky.place = scanPlace(latitude, longitude);
    e.sky.place.height = heightMetres;
    e = criterionEvening(criterion, e);
    const EveningSighting sighting = computeSightingQuantities(e, true);
    p.sunSets = sighting.sunset.sunStatus == risesAndSets;
    if (!p.sunSets) return p;
    // Judged as the summary judges the place's evening (RGO 67 on the altitude alone).
    const CriterionVerdict verdict =
        evaluateCriterion(placeVerdictCriterion(criterion), latitude, e, sighting.sunset, sighting.quantities);
    p.visibility = verdict.visibility;
    p.quantities = sighting.quantities;
    p.sunsetUt = horizonEventUt(e, verdict.sunset);
    p.ageHours = moonAgeAt(e, p.sunsetUt) * 24;
    // A new crescent follows the conjunction (an old one precedes it): where
    // the criterion alone would pass a Moon on the other side of it, the
    // place is not visible, its cause the conjunction, as the summary's
    // verdict says "Moon not new" (the polar evenings near an equinox).
    if (acrossTheConjunction(p, e.morning)) p.visibility = 0;
    if (verdict.yallopQ && hasYallopQ(*verdict.yallopQ)) p.yallopQ = double(*verdict.yallopQ);
    p.odehV = verdict.odehV;
    p.arcv = verdict.arcv;
    p.arcl = verdict.arcl;
    p.crescentWidthMinutes = verdict.crescentWidthMinutes;
    std::optional<double> lag = verdict.sunsetMoonsetLag;
    // The criteria judged at sunset on the lag: the lag of that sunset.
    const unsigned on = criterionEntry(criterion).judgedOn;
    if ((on & judgedOn::lag) && !(on & judgedOn::ownInstant))
        lag = sunsetMoonsetLag(e, sighting.sunset, moonRiseSet(e.sky));
    if (lag) {
        p.lagMinutes = *lag * 60;
        p.bestTimeUt = bestTime(e, p.sunsetUt, *lag);
    }
    p.cause = causeOf(p, e.morning);
    return p;
}

VisibilityEvening::VisibilityEvening(const ObservingOptions& options, double dayNumber, double deltaTHours,
                                     double newMoonDayNumber, bool morning)
    : criterion_(options.criterion), table_(std::make_unique<EphemerisTable>(dayNumber)) {
    evening_ = scanEvening(options, dayNumber, deltaTHours, newMoonDayNumber);
    evening_.morning = morning;
    evening_.sky.position.ephemeris = table_.get();
    evening_.sky.refine = morning ? SunRefinement::sunriseOnly : SunRefinement::sunsetOnly;
}

MapPlace VisibilityEvening::judge(double latitude, double longitude, double heightMetres) const {
    return judgeMapPlace(criterion_, evening_, latitude, longitude, heightMetres);
}

double MapGrid::latitude(std::size_t row) const { return gridValue(south, row, step); }

double MapGrid::longitude(std::size_t column) const {
    // Eastward from the west bound, past 180 onto -180.
    const double eastward = west + static_cast<double>(column) * step;
    return gridValue(eastward > 180 + tolerance ? west - 360 : west, column, step);
}

std::size_t MapGrid::rows() const { return stepsIn(north - south, step); }

bool MapGrid::aroundTheWorld() const {
    const std::size_t n = stepsIn(eastwardSpan(west, east), step);
    return n > 1 && std::fabs(static_cast<double>(n - 1) * step - 360) < tolerance;
}

std::size_t MapGrid::columns() const {
    // Around the world the last column would be the first again.
    return stepsIn(eastwardSpan(west, east), step) - (aroundTheWorld() ? 1 : 0);
}

std::string gridFault(const MapGrid& grid) {
    const auto within = [](double value, double limit) { return value >= -limit && value <= limit; };
    if (!(grid.step > 0 && std::isfinite(grid.step))) return "the step is not a number of degrees above 0";
    if (!within(grid.west, 180) || !within(grid.east, 180)) return "the longitudes are not within -180 to 180";
    if (!within(grid.south, 90) || !within(grid.north, 90)) return "the latitudes are not within -90 to 90";
    if (grid.south > grid.north) return "the southern bound lies north of the northern one";
    return {};
}

void judgeGrid(const VisibilityEvening& evening, const MapGrid& grid, WorkerPool& pool, MapRowSink& sink,
               const std::function<void(std::size_t, std::size_t)>& progress) {
    const std::size_t rows = grid.rows(), columns = grid.columns();
    // A few rows for each thread at a time: the threads stay busy, the
    // memory stays a few rows.
    const std::size_t batch = std::max<std::size_t>(1, pool.threads() * 2);
    std::vector<std::vector<MapPlace>> places(batch, std::vector<MapPlace>(columns));
    std::vector<std::string> texts(batch);
    for (std::size_t first = 0; first < rows; first += batch) {
        const std::size_t count = std::min(batch, rows - first);
        pool.run(count, [&](std::size_t i) {
            const std::size_t row = first + i;
            const double latitude = grid.latitude(row);
            for (std::size_t c = 0; c < columns; ++c) places[i][c] = evening.judge(latitude, grid.longitude(c));
            texts[i].clear();
            sink.prepare(row, places[i], texts[i]);
        });
        for (std::size_t i = 0; i < count; ++i) sink.take(first + i, places[i], texts[i]);
        if (progress) progress(first + count, rows);
    }
}

}  // namespace lunovis
