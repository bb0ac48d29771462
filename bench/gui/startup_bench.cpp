// Time from process start to the main window shown, and the peak memory of that process, for the
// program (two loads from the sample site on loopback) and for a minimal Qt Widgets program.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/http_server.h"
#include "demo/routes.h"

extern char** environ;

namespace {

struct TRun {
  double seconds;
  long peakKiB;
};

TRun RunProbe(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + args[0]);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(args[0] + " did not show its window");
  }
  return {elapsed.count(), usage.ru_maxrss};
}

void Startup(benchmark::State& state, std::vector<std::string> args) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  long peak = 0;
  for (auto _ : state) {
    const TRun run = RunProbe(args);
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKiB);
  }
  state.counters["peak_KiB"] = static_cast<double>(peak);
}

demo::THttpServer& Site() {
  static demo::THttpServer site(0, [](std::string_view target) { return demo::RoutePage(target); });
  return site;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string base = "http://127.0.0.1:" + std::to_string(Site().Port());
  benchmark::RegisterBenchmark("StartupToWindowShown/quotvane", Startup,
                               std::vector<std::string>{QUOTVANE_PROBE, base})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StartupToWindowShown/minimal_qt", Startup,
                               std::vector<std::string>{MINIMAL_PROBE})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
