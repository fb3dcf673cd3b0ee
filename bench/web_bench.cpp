// The web server's map of an evening, asked over HTTP on loopback as the
// page asks it: 2024 March 10 under Yallop on the half-degree world grid,
// computed afresh (a new server, an empty cache) and from the cache.
// Targets: under 500 ms cold, under 20 ms from the cache.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <sstream>
#include <thread>

#include "app/commands/serve_command.h"
#include "products/web/server.h"

namespace lunovis {
namespace {

constexpr const char* mapTarget = "/api/map?date=2024-03-10&criterion=12&resolution=0.5";
const std::filesystem::path dataDirectory = LUNOVIS_BENCH_DATA_DIR;

// A server of its own on a free loopback port.
struct RunningServer {
    std::ostringstream log;
    web::Api api{commands::programBackend(dataDirectory)};
    const std::unique_ptr<web::WebServer> server = web::makeWebServer(api, {"127.0.0.1", 0, dataDirectory / "web", 0, 5}, log);
    std::thread serving;
    RunningServer() {
        std::string error;
        if (!server->bind(error)) throw std::runtime_error(error);
        serving = std::thread([this] { server->serve(); });
    }
    ~RunningServer() {
        server->stop();
        serving.join();
    }
    std::size_t get(const char* target) {
        httplib::Client client("127.0.0.1", server->port());
        const auto r = client.Get(target);
        if (!r || r->status != 200) throw std::runtime_error("the map was not answered");
        return r->body.size();
    }
};

void BM_MapCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto running = std::make_unique<RunningServer>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(running->get(mapTarget));
        state.PauseTiming();
        running.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapCached(benchmark::State& state) {
    RunningServer running;
    running.get(mapTarget);
    for (auto _ : state) benchmark::DoNotOptimize(running.get(mapTarget));
}
BENCHMARK(BM_MapCached)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lunovis
