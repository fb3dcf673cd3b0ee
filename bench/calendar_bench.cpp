// The months of Hijri years as `lunovis calendar` reckons them: one year of
// a criterion judged at one place (Yallop at Mecca, on one thread), and the
// unified calendar's search of the globe for 1320-1520 AH on all the
// machine's threads.
#include <benchmark/benchmark.h>

#include "products/calendar_request.h"

namespace lunovis {
namespace {

CalendarRequest requestOf(Criterion criterion, int first, int last) {
    CalendarRequest request;
    request.firstYear = first;
    request.lastYear = last;
    request.options.criterion = criterion;
    return request;
}

void BM_CalendarYearAtOnePlace(benchmark::State& bench) {
    CalendarRequest request = requestOf(yallopCriterion, 1445, 1445);
    request.place = Place{21.4225, 39.8262, 3 * 15, 0};
    request.threads = 1;
    for (auto _ : bench) benchmark::DoNotOptimize(runCalendar(request, nullptr));
}
BENCHMARK(BM_CalendarYearAtOnePlace)->Unit(benchmark::kMillisecond);

void BM_CalendarUnifiedRule1320To1520(benchmark::State& bench) {
    const CalendarRequest request = requestOf(uihcCriterion, 1320, 1520);
    for (auto _ : bench) benchmark::DoNotOptimize(runCalendar(request, nullptr));
}
BENCHMARK(BM_CalendarUnifiedRule1320To1520)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace lunovis
