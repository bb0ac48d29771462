// Start-up of the program to its shown window against a bare Qt Widgets window, from interleaved
// pairs of probe processes (startup_probe.h): CPU time, wall time and peak memory up to the shown
// window, and the memory once idle after it, each as the program's figure over the bare window's.
//   startup_bench [--pairs N] [--probe PATH] [--against PATH]
// --probe and --against replace the two probes, for example with the same probes of another
// build, to weigh one change directly. Both get the sample site's address (the bare window ignores
// it), and run on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/http_server.h"
#include "demo/routes.h"

extern char** environ;

namespace {

// One probe run: start-up to the shown window, and the idle size after it.
struct TRun {
  double CpuMs = 0;
  double WallMs = 0;
  double PeakKiB = 0;
  double IdleKiB = 0;
};

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

TRun RunProbe(const std::string& probe, const std::string& site) {
  int out[2];
  if (pipe(out) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string arg0 = probe;
  std::string arg1 = site;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  const long long start = MonotonicNs();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " + probe);
  }
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long shownAt = 0;
  long long cpuNs = 0;
  long peak = 0;
  long idle = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text.c_str(), "%lld %lld %ld %ld", &shownAt, &cpuNs, &peak, &idle) != 4) {
    throw std::runtime_error(probe + " did not show its window");
  }
  return {static_cast<double>(cpuNs) / 1e6, static_cast<double>(shownAt - start) / 1e6,
          static_cast<double>(peak), static_cast<double>(idle)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TFigure {
  const char* Name;
  double TRun::*Field;
};

}  // namespace

int main(int argc, char** argv) {
  int pairs = 30;
  std::string probe = QUOTVANE_PROBE;
  std::string against = MINIMAL_PROBE;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 < argc && option == "--pairs") {
      pairs = std::max(1, std::atoi(argv[++i]));
    } else if (i + 1 < argc && option == "--probe") {
      probe = argv[++i];
    } else if (i + 1 < argc && option == "--against") {
      against = argv[++i];
    } else {
      std::fprintf(stderr, "usage: startup_bench [--pairs N] [--probe PATH] [--against PATH]\n");
      return 2;
    }
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A desktop session has a runtime folder; without one Qt warns on every start.
  char runtime[] = "/tmp/startup_bench.XXXXXX";
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr && mkdtemp(runtime) != nullptr) {
    setenv("XDG_RUNTIME_DIR", runtime, 1);
  }
  demo::THttpServer site(0, [](std::string_view target) { return demo::RoutePage(target); });
  const std::string base = "http://127.0.0.1:" + std::to_string(site.Port());

  int status = 0;
  try {
    // One pair first, unmeasured, so that both start from a warm page cache.
    RunProbe(probe, base);
    RunProbe(against, base);
    std::vector<TRun> probeRuns;
    std::vector<TRun> againstRuns;
    for (int i = 0; i < pairs; ++i) {
      // Alternating which goes first, so neither always runs on the other's leftovers.
      if (i % 2 == 0) {
        probeRuns.push_back(RunProbe(probe, base));
        againstRuns.push_back(RunProbe(against, base));
      } else {
        againstRuns.push_back(RunProbe(against, base));
        probeRuns.push_back(RunProbe(probe, base));
      }
    }

    std::printf("%d interleaved pairs on the %s platform\n  probe:   %s\n  against: %s\n", pairs,
                std::getenv("QT_QPA_PLATFORM"), probe.c_str(), against.c_str());
    std::printf("%-14s %10s %10s %8s %8s %8s\n", "median", "probe", "against", "ratio", "min",
                "max");
    const TFigure figures[] = {{"CPU ms", &TRun::CpuMs},
                               {"wall ms", &TRun::WallMs},
                               {"peak RSS KiB", &TRun::PeakKiB},
                               {"idle RSS KiB", &TRun::IdleKiB}};
    for (const TFigure& f : figures) {
      std::vector<double> mine;
      std::vector<double> theirs;
      std::vector<double> ratios;
      for (int i = 0; i < pairs; ++i) {
        mine.push_back(probeRuns[i].*f.Field);
        theirs.push_back(againstRuns[i].*f.Field);
        ratios.push_back(mine.back() / theirs.back());
      }
      // The ratio is the median of the pairs' own ratios; min and max show their spread.
      std::printf("%-14s %10.1f %10.1f %8.3f %8.3f %8.3f\n", f.Name, Median(mine), Median(theirs),
                  Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "startup_bench: %s\n", e.what());
    status = 1;
  }
  rmdir(runtime);
  return status;
}
