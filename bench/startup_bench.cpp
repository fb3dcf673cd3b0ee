// The start-up of a command as a whole process: started, run and waited
// for, as a script or a server calling the program pays it each time.
// Quote the median of the repetitions.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace lunovis {
namespace {

// Runs the program with the arguments, its output going nowhere.
void runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(LUNOVIS_BENCH_PROGRAM)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the program did not run");
}

void BM_StartupVersion(benchmark::State& bench) {
    for (auto _ : bench) runProgram({"--version"});
}
BENCHMARK(BM_StartupVersion)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// The summary of one place as JSON.
void BM_StartupSummary(benchmark::State& bench) {
    for (auto _ : bench) runProgram({"summary", "--lat", "21.4", "--lon", "39.8", "--date", "2024-03-11", "--json"});
}
BENCHMARK(BM_StartupSummary)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// The summary of a place found by name in the gazetteer, which the command
// reads whole.
void BM_StartupSummaryByName(benchmark::State& bench) {
    for (auto _ : bench)
        runProgram({"summary", "--place", "Makkah", "--date", "2024-03-11", "--json", "--data-dir", LUNOVIS_BENCH_DATA_DIR});
}
BENCHMARK(BM_StartupSummaryByName)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace lunovis
