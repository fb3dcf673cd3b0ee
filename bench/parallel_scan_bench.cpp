// One evening of the global scan on the 1-degree grid, walked with the
// places judged on one thread (argument 1), on 8 and on all threads (0):
// - the evening of 2024 March 9, before the conjunction, when Ilyas C sees
//   the crescent nowhere, so that the whole grid is judged (the walk is told
//   the conjunction fell two days earlier, so it ends after that evening);
// - the evening of 2024 March 10, the day of the conjunction, on which the
//   crescent is first seen and the band narrows east of the first sighting.
#include <benchmark/benchmark.h>

#include "astro/phases.h"
#include "astro/timescales.h"
#include "scan/parallel_scan.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

void walkEvening(benchmark::State& state, int day, double walkConjunctionDate) {
    const ObservingOptions options;
    const double evening = dateToDayNumber(2024, 3, day);
    const double conjunction = lunarPhases(phaseDecimalYear(2024, 3, 10), LunationMode::current,
                                           dateToDayNumber(2024, 3, 10), 0)
                                   .newMoon.dayNumber;
    const ScanWalkSettings settings{options.criterion, ScanGrid{1, 1, -60, 60}, evening, walkConjunctionDate};
    const ScanPlaceJudge judge = crescentJudge(options, deltaT(2024, 3, day), conjunction);
    WorkerPool pool(static_cast<unsigned>(state.range(0)));
    std::size_t records = 0;
    double passes = 0;
    for (auto _ : state) {
        const ScanOutcome outcome = walkScanInParallel(settings, judge, pool);
        records = outcome.records.size();
        passes = outcome.passes;
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["evenings"] = passes;
    state.counters["threads"] = pool.threads();
}

void walkWholeGridEvening(benchmark::State& state) { walkEvening(state, 9, dateToDayNumber(2024, 3, 7)); }
BENCHMARK(walkWholeGridEvening)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void walkFirstSightingEvening(benchmark::State& state) { walkEvening(state, 10, dateToDayNumber(2024, 3, 10)); }
BENCHMARK(walkFirstSightingEvening)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lunovis
