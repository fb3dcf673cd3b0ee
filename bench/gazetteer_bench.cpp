// The gazetteer as a command meets it: read whole from its file the first
// time a name is not in the atlas, then one lookup by name and one by
// position; and the zone of a moment.  Target: a command's place lookup,
// reading included, well under 100 ms.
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
