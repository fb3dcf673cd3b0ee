// The zones of the global 0.1-degree evening of 2024 March 10 under Yallop
// traced as the rows come (map --geojson): the engine's evening with the
// tracing and the GeoJSON text, to set beside BM_GlobalEveningTenthDegree.
#include <benchmark/benchmark.h>

#include "astro/phases.h"
#include "astro/timescales.h"
#include "base/calendar.h"
#include "products/zone_map.h"

namespace lunovis {
namespace {

void BM_GlobalEveningTenthDegreeZones(benchmark::State& state) {
    const double day = dateToDayNumber(2024, 3, 10);
    const double conjunction =
        lunarPhases(phaseDecimalYear(2024, 3, 10), LunationMode::current, day, 0).newMoon.dayNumber;
    Preferences prefs;
    prefs.topocentric = 1;
    prefs.refraction = 1;
    const VisibilityEvening evening(prefs, yallopCriterion, day, deltaT(2024, 3, 10), conjunction);
    WorkerPool pool(static_cast<unsigned>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) bytes = zoneGeoJson(evening, MapGrid{-90, 90, -180, 180, 0.1}, pool).size();
    state.counters["geojsonBytes"] = static_cast<double>(bytes);
    state.counters["threads"] = pool.threads();
}
BENCHMARK(BM_GlobalEveningTenthDegreeZones)->Arg(15)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lunovis
