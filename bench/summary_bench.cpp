// One recalculation and redraw of the summary tables, as every stepping key
// of the summary causes: the time scales, every value of the header and the
// four pages (the Hijri month search included), then the header and page 4.
// The moment moves on by a day each time, through every phase of the Moon.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "program/state.h"
#include "platform/frontends/headless.h"
#include "settings/datetime_entry.h"
#include "settings/preferences.h"
#include "summary/summary_screen.h"
#include "summary/summary_values.h"

namespace lunovis {
namespace {

void BM_SummaryRecalculateAndRedraw(benchmark::State& bench) {
    platform::HeadlessFrontend frontend({});
    platform::Machine machine(frontend, platform::Clock({2000, 1, 8, 12, 0, 0, 0}));
    State state(machine);
    applyFactoryDefaults(state);
    applyAdvancedDefaults(state);
    // The magnetic model is read on each recalculation, from the source tree's data.
    state.dataDirectory = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
    state.site = {"GREENWICH", 51.4769, 0, 0, 0, 0};
    state.working.year = 2000;
    state.working.month = 1;
    state.working.day = 8;
    state.times.enteredHours = 12;
    for (auto _ : bench) {
        refreshTimeScales(state);
        state.summary = computeSummary(state);
        drawSummaryScreen(state, 4);
        benchmark::DoNotOptimize(state.summary);
        stepWorkingTime(state, platform::key::Del);
    }
}
BENCHMARK(BM_SummaryRecalculateAndRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lunovis
