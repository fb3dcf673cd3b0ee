// The gazetteer as a command meets it: read whole from its file the first
// time a name is not in the atlas, then one lookup by name (its own, another,
// in another script), the suggestions for a name it lacks, the beginnings
// the page's search box sends, one lookup by position; and the zone of a
// moment.  Target: reading at most 50 ms, a lookup well under a
// millisecond, the suggestions for a miss a few milliseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "files/gazetteer.h"
#include "files/time_zones.h"

namespace lunovis {
namespace {

const std::filesystem::path gazetteerFile =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / gazetteerFileName;

const Gazetteer& loaded() {
    static const Gazetteer gazetteer = [] {
        auto read = Gazetteer::read(gazetteerFile);
        if (!read) std::abort();
        return *std::move(read);
    }();
    return gazetteer;
}

void readGazetteer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Gazetteer::read(gazetteerFile));
}
BENCHMARK(readGazetteer)->Unit(benchmark::kMillisecond);

void placeByName(benchmark::State& state) {
    const Gazetteer& g = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(g.named("Zürich"));
}
BENCHMARK(placeByName);

void placeByOtherName(benchmark::State& state) {
    const Gazetteer& g = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(g.named("St. Petersburg"));
}
BENCHMARK(placeByOtherName);

void placeByLocalScript(benchmark::State& state) {
    const Gazetteer& g = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(g.named("مكة"));
}
BENCHMARK(placeByLocalScript);

void suggestionsForAMiss(benchmark::State& state) {
    const Gazetteer& g = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(g.suggestions("Jakrta", 3));
}
BENCHMARK(suggestionsForAMiss)->Unit(benchmark::kMillisecond);

void searchBoxBeginnings(benchmark::State& state) {
    const Gazetteer& g = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(g.search("Gen", 10));
}
BENCHMARK(searchBoxBeginnings)->Unit(benchmark::kMicrosecond);

void nearestPlace(benchmark::State& state) {
    const Gazetteer& g = loaded();
    double longitude = -180;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.nearest(51.5, longitude));
        longitude = longitude >= 179 ? -180 : longitude + 1;
    }
}
BENCHMARK(nearestPlace)->Unit(benchmark::kMicrosecond);

void zoneOffset(benchmark::State& state) {
    const auto london = TimeZone::find("Europe/London");
    std::int64_t moment = civilSeconds(2024, 1, 1, 0, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(london->atUniversal(moment));
        moment += 86400 * 7;
    }
}
BENCHMARK(zoneOffset);

}  // namespace
}  // namespace lunovis
