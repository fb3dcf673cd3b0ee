// One call of each astronomical routine that the global scan repeats for
// every place and evening.  The instants and places change from call to call
// so that nothing can be hoisted out of the loop, and every result is kept.
#include <cstddef>

#include <benchmark/benchmark.h>

#include "astro/coordinates.h"
#include "astro/moon.h"
#include "astro/riseset.h"
#include "astro/sun.h"

namespace lunovis {
namespace {

constexpr double firstDay = 36524.5;  // 2000 January 1, 0h

// Instants spread over two centuries at odd hours.
double dayOf(std::size_t i) { return firstDay + static_cast<double>((i * 7919) % 73000) - 36500; }
double hoursOf(std::size_t i) { return static_cast<double>((i * 37) % 240) / 10; }
// The working year of such an instant, as the date entry sets it.
int yearOf(std::size_t i) { return 1900 + static_cast<int>(dayOf(i) / 365.25); }

// Places between 60 S and 60 N all round the globe, in their own zones.
Place placeOf(std::size_t i) {
    const double latitude = static_cast<double>((i * 53) % 121) - 60;
    const double longitude = static_cast<double>((i * 97) % 360) - 180;
    return {latitude, longitude, static_cast<double>(static_cast<int>(longitude / 15)) * 15,
            static_cast<double>(i % 5) * 100};
}

void BM_MoonPosition(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const MoonPosition moon = moonPosition(dayOf(i), hoursOf(i));
        benchmark::DoNotOptimize(moon);
        ++i;
    }
}
BENCHMARK(BM_MoonPosition);

void BM_Nutation(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Nutation n = nutation(dayOf(i));
        benchmark::DoNotOptimize(n);
        ++i;
    }
}
BENCHMARK(BM_Nutation);

// The apparent place, topocentric every other call; the nutation is that of
// the first day (its cost does not depend on the value), the obliquity that
// of the instant's day.
void BM_SunPosition(benchmark::State& state) {
    PositionSettings settings;
    const Nutation firstNutation = nutation(firstDay);
    std::size_t i = 0;
    for (auto _ : state) {
        settings.workingYear = yearOf(i);
        settings.topocentric = static_cast<int>(i % 2);
        const SunPosition sun = sunPosition(dayOf(i), hoursOf(i));
        const EquatorialPosition place =
            sunEquatorial(dateFrame(dayOf(i), firstNutation), placeOf(i), settings, sun, hoursOf(i));
        benchmark::DoNotOptimize(sun);
        benchmark::DoNotOptimize(place);
        ++i;
    }
}
BENCHMARK(BM_SunPosition);

RiseSetContext contextOf(std::size_t i) {
    RiseSetContext context;
    context.dayNumber = dayOf(i);
    context.place = placeOf(i);
    context.position.topocentric = i % 2 == 1;
    context.position.workingYear = yearOf(i);
    context.sunsetKind = i % 3 == 0 ? SunsetKind::geometric : SunsetKind::apparent;
    return context;
}

// With the number of refinement passes: 1 for some sighting evaluations, 2
// everywhere else.
void BM_SunRiseSet(benchmark::State& state) {
    const int passes = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const SunRiseSet sun = sunRiseSet(contextOf(i), passes);
        benchmark::DoNotOptimize(sun);
        ++i;
    }
}
BENCHMARK(BM_SunRiseSet)->Arg(1)->Arg(2);

void BM_MoonRiseSet(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const MoonRiseSet moon = moonRiseSet(contextOf(i));
        benchmark::DoNotOptimize(moon);
        ++i;
    }
}
BENCHMARK(BM_MoonRiseSet);

}  // namespace
}  // namespace lunovis
