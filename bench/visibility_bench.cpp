// One place's judgement as the global scan makes it: the evening's sunset
// (one refinement pass) and the sighting quantities under the criterion's
// position model, then the criterion.  The places walk a grid over the globe
// in their own zones on the evening after a new moon, so that the work
// differs from call to call.
#include <cstddef>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "astro/ephemeris_table.h"
#include "astro/timescales.h"
#include "base/calendar.h"
#include "visibility/criteria.h"
#include "visibility/sighting.h"

namespace lunovis {
namespace {

// The evening of 2024 April 9, a day after the new moon of 8 April 18:21 UT.
EveningContext scanEvening(Criterion criterion, YallopMoment yallopMoment) {
    EveningContext evening;
    evening.sky.dayNumber = dateToDayNumber(2024, 4, 9);
    evening.sky.position.workingYear = 2024;
    evening.sky.position.temperature = 10;
    evening.sky.position.pressure = 1010;
    evening.deltaTHours = deltaT(2024, 4, 9);
    evening.newMoonDayNumber = dateToDayNumber(2024, 4, 8) + 18.35 / 24;
    evening.rgoMinAltitude = 10;
    evening.rgoMaxRelAzimuth = 0.2;
    evening.yallopMoment = yallopMoment;
    return criterionEvening(criterion, evening);
}

// Grid places between 60 S and 60 N, the zone the nearest multiple of 15 degrees.
Place gridPlace(std::size_t i) {
    const double latitude = static_cast<double>((i * 7) % 121) - 60;
    const double longitude = static_cast<double>((i * 13) % 360) - 180;
    return {latitude, longitude, static_cast<double>(static_cast<int>(longitude / 15)) * 15, 0};
}

void judgePlaces(benchmark::State& state, Criterion criterion, YallopMoment yallopMoment,
                 const EphemerisTable* table = nullptr) {
    EveningContext evening = scanEvening(criterion, yallopMoment);
    evening.sky.position.ephemeris = table;
    if (table) evening.sky.refine = SunRefinement::sunsetOnly;
    EveningSighting sighting;
    std::size_t i = 0;
    for (auto _ : state) {
        evening.sky.place = gridPlace(i++);
        sighting = computeSightingQuantities(evening, true, sighting);
        const CriterionVerdict verdict =
            evaluateCriterion(criterion, evening.sky.place.latitude, evening, sighting.sunset, sighting.quantities);
        benchmark::DoNotOptimize(verdict);
    }
}

void BM_ScanPlaceIlyasC(benchmark::State& state) { judgePlaces(state, ilyasCCriterion, YallopMoment::sunset); }
BENCHMARK(BM_ScanPlaceIlyasC);

void BM_ScanPlaceYallopAtSunset(benchmark::State& state) { judgePlaces(state, yallopCriterion, YallopMoment::sunset); }
BENCHMARK(BM_ScanPlaceYallopAtSunset);

void BM_ScanPlaceYallopAtBestTime(benchmark::State& state) {
    judgePlaces(state, yallopCriterion, YallopMoment::bestTime);
}
BENCHMARK(BM_ScanPlaceYallopAtBestTime);

void BM_ScanPlaceYallopSunFiveDown(benchmark::State& state) {
    judgePlaces(state, yallopCriterion, YallopMoment::sunFiveDown);
}
BENCHMARK(BM_ScanPlaceYallopSunFiveDown);

// The same with the Sun and the Moon tabulated for the evening, as the map
// engine judges its places.
const EphemerisTable& aprilNinth() {
    static const EphemerisTable table(dateToDayNumber(2024, 4, 9));
    return table;
}
void BM_TabulatedPlaceIlyasC(benchmark::State& state) {
    judgePlaces(state, ilyasCCriterion, YallopMoment::sunset, &aprilNinth());
}
BENCHMARK(BM_TabulatedPlaceIlyasC);
void BM_TabulatedPlaceYallopAtSunset(benchmark::State& state) {
    judgePlaces(state, yallopCriterion, YallopMoment::sunset, &aprilNinth());
}
BENCHMARK(BM_TabulatedPlaceYallopAtSunset);

}  // namespace
}  // namespace lunovis
