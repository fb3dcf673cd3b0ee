// The global scan's throughput: one evening of the fine grid judged place
// by place without drawing, and the whole default scan of menu entry 5 on
// the headless machine, map drawing included.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "program/state.h"
#include "astro/phases.h"
#include "platform/frontends/headless.h"
#include "scan/scan_engine.h"
#include "scan/scan_screen.h"
#include "settings/preferences.h"
#include "base/calendar.h"

namespace lunovis {
namespace {

// The new moon of 2024 March 10 (9h TD) and the evening of that date.
const double conjunction = lunarPhases(phaseDecimalYear(2024, 3, 10), LunationMode::nearest).newMoon.dayNumber;
const double firstEvening = dateToDayNumber(2024, 3, 10);

// Every place of the 1-degree grid from 60 S to 60 N all round the globe,
// with no narrowing of the latitude band.
void BM_FineGridEvening(benchmark::State& state) {
    const EveningContext evening = scanEvening(ObservingOptions{}, firstEvening, 69.0 / 3600, conjunction);
    int visible = 0;
    for (auto _ : state) {
        for (int longitude = -180; longitude <= 180; ++longitude)
            for (int latitude = -60; latitude <= 60; ++latitude)
                visible += evaluateScanPlace(ilyasCCriterion, evening, latitude, longitude).visibility != 0;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["places"] = benchmark::Counter(121.0 * 361, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FineGridEvening)->Unit(benchmark::kMillisecond);

// A scratch working directory for scan.dat, with worldmap.dat found in the
// source tree's data directory.
class ScratchWorkingDirectory {
public:
    ScratchWorkingDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lunovis-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchWorkingDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchWorkingDirectory(const ScratchWorkingDirectory&) = delete;
    ScratchWorkingDirectory& operator=(const ScratchWorkingDirectory&) = delete;

private:
    std::filesystem::path previous_, path_;
};

// Menu entry 5 for the 5th of a month of 2024 with the factory settings
// (2-degree grid, criterion 8, full-screen map): the date, the start day
// suggested, the walk with its refinement pass, the readouts and the map,
// then ESC.
void BM_DefaultScanOfAMonth(benchmark::State& state) {
    ScratchWorkingDirectory directory;
    const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
    std::string error;
    const std::string month = std::to_string(state.range(0));
    const auto script = platform::parseKeyScript("2024{ENTER}" + month + "{ENTER}5{ENTER}{ENTER}{ESC}", error);
    std::size_t sightings = 0;
    for (auto _ : state) {
        platform::HeadlessFrontend frontend(*script);
        platform::Machine machine(frontend, platform::Clock({2024, 3, 5, 12, 0, 0, 0}));
        State program(machine);
        program.dataDirectory = data;
        applyFactoryDefaults(program);
        applyAdvancedDefaults(program);
        runGlobalScan(program);
        sightings += program.scan.outcome.records.size();
    }
    benchmark::DoNotOptimize(sightings);
}
BENCHMARK(BM_DefaultScanOfAMonth)->DenseRange(1, 12)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lunovis
