// The map engine over a whole evening: the global 0.1-degree grid (90 S to
// 90 N, 6.5 million places) of 2024 March 10 under Yallop's criterion at
// sunset, judged on all threads, with and without its table formatted on
// the threads (map --csv), and with its zones traced as the rows come
// (map --geojson).  Peak memory: /usr/bin/time -v of
// `lunovis map --resolution 0.1 --lat-min -90 --lat-max 90 --csv FILE`.
#include <benchmark/benchmark.h>

#include "astro/phases.h"
#include "astro/timescales.h"
#include "base/calendar.h"
#include "products/map_table.h"
#include "products/zone_map.h"
#include "scan/visibility_grid.h"

namespace lunovis {
namespace {

class Counting : public MapRowSink {
public:
    explicit Counting(bool table) : table_(table) {}
    void prepare(std::size_t, std::span<const MapPlace> places, std::string& text) override {
        if (table_) appendMapTableLines(yallopCriterion, dateToDayNumber(2024, 3, 10), places, text);
    }
    void take(std::size_t, std::span<const MapPlace> places, const std::string& text) override {
        placesSeen += places.size();
        bytes += text.size();
    }
    std::size_t placesSeen = 0, bytes = 0;

private:
    bool table_;
};

VisibilityEvening marchEvening() {
    const double day = dateToDayNumber(2024, 3, 10);
    const double conjunction =
        lunarPhases(phaseDecimalYear(2024, 3, 10), LunationMode::current, day, 0).newMoon.dayNumber;
    ObservingOptions options;
    options.position = {true, true, 0, 0};
    options.criterion = yallopCriterion;
    return VisibilityEvening(options, day, deltaT(2024, 3, 10), conjunction);
}

void globalEvening(benchmark::State& state, bool table) {
    const VisibilityEvening evening = marchEvening();
    WorkerPool pool(static_cast<unsigned>(state.range(0)));
    std::size_t places = 0, bytes = 0;
    for (auto _ : state) {
        Counting sink(table);
        judgeGrid(evening, MapGrid{-90, 90, -180, 180, 0.1}, pool, sink);
        places = sink.placesSeen;
        bytes = sink.bytes;
    }
    state.counters["places"] = static_cast<double>(places);
    state.counters["tableBytes"] = static_cast<double>(bytes);
    state.counters["threads"] = pool.threads();
}

void BM_GlobalEveningTenthDegree(benchmark::State& state) { globalEvening(state, false); }
BENCHMARK(BM_GlobalEveningTenthDegree)->Arg(15)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GlobalEveningTenthDegreeWithTable(benchmark::State& state) { globalEvening(state, true); }
BENCHMARK(BM_GlobalEveningTenthDegreeWithTable)->Arg(15)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GlobalEveningTenthDegreeZones(benchmark::State& state) {
    const VisibilityEvening evening = marchEvening();
    WorkerPool pool(static_cast<unsigned>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) bytes = zoneGeoJson(evening, MapGrid{-90, 90, -180, 180, 0.1}, pool).size();
    state.counters["geojsonBytes"] = static_cast<double>(bytes);
    state.counters["threads"] = pool.threads();
}
BENCHMARK(BM_GlobalEveningTenthDegreeZones)->Arg(15)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lunovis
