// A page load into the real main window, each in a probe process of its own: from the start of
// the load to the view on screen, and the process's peak growth during it. Pages: a realistic
// one of 5,000 quotes in the site's layout, and 64 MiB of nothing but marker words.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/http_server.h"
#include "demo/page_layouts.h"
#include "demo/routes.h"
#include "quotes/win1251.h"

// Handed to posix_spawn so that the probe inherits this process's environment, including the
// QT_QPA_PLATFORM value set in PageLoad.
extern char** environ;

namespace {

std::string MarkerPage() {
  std::string page;
  page.reserve(64 << 20);
  // Adds a word only while it still fits, so the page stays within the reserved 64 MiB and never
  // reallocates. A 10-byte word would go in 6,710,886 times, leaving 4 bytes unused. The word must
  // not be empty, or the loop would not end.
  while (page.size() + quotes::win1251::Approved.size() <= (64 << 20)) {
    page += quotes::win1251::Approved;
  }
  return page;
}

std::string QuotesPage(int count) {
  std::vector<demo::TSampleQuote> all;
  for (int page = 0; static_cast<int>(all.size()) < count; ++page) {
    // The page number wraps round: with 3 pages the loop reads 1, 2, 3, 1 and so on until there
    // are enough quotes.
    for (demo::TSampleQuote& quote :
         demo::QuotesOn(demo::TSiteSection::Latest, page % demo::LatestPageCount + 1)) {
      all.push_back(std::move(quote));
    }
  }
  // Whole pages can overshoot the count. At 30 quotes a page, 167 pages give 5,010, and the last
  // 10 are dropped here.
  all.resize(static_cast<std::size_t>(count));
  return demo::RenderPage(demo::TSiteSection::Latest, 1, all);
}

demo::THttpServer& Site() {
  // Statics are destroyed in reverse order, so the two bodies outlive the server whose handler
  // returns them.
  static const std::string markers = MarkerPage();
  static const std::string quotes5000 = QuotesPage(5000);
  static demo::THttpServer site(0, [](std::string_view target) -> demo::TRoutedPage {
    if (target == "/big/markers") {
      return {200, markers};
    }
    if (target == "/big/quotes5000") {
      return {200, quotes5000};
    }
    return demo::RoutePage(target);
  });
  return site;
}

void PageLoad(benchmark::State& state, std::string target) {
  // The final 0 keeps a platform the caller has already chosen.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(Site().Port());
  const std::string result = "/tmp/page_load_probe." + std::to_string(getpid());
  for (auto _ : state) {
    std::vector<std::string> args = {PAGE_LOAD_PROBE, base, base + target, result, "4096"};
    std::vector<char*> argv;
    for (auto& a : args) {
      // These pointers lead into the strings of args, which must not change before the spawn.
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the probe");
      return;
    }
    int status = 0;
    // The result file is read only after the probe has ended and finished writing it.
    waitpid(pid, &status, 0);
    std::ifstream in(result);
    double seconds = 0;
    long peakKiB = 0;
    std::size_t viewBytes = 0;
    double loadSeconds = 0;
    long loadPeakKiB = 0;
    std::string message;
    // The five numbers come in the order the probe writes them, and getline takes the rest of the
    // line as the message.
    if (!(in >> seconds >> peakKiB >> viewBytes >> loadSeconds >> loadPeakKiB) ||
        !std::getline(in, message)) {
      state.SkipWithError("the probe wrote no result");
      return;
    }
    // Reports the probe's own time, which leaves out process and window start-up; the
    // UseManualTime in main makes the benchmark use it.
    state.SetIterationTime(seconds);
    state.counters["peak_growth_MiB"] = static_cast<double>(peakKiB) / 1024;
    state.counters["view_MiB"] = static_cast<double>(viewBytes) / (1 << 20);
    state.counters["grab_ms"] = loadSeconds * 1000;
    state.counters["grab_peak_growth_MiB"] = static_cast<double>(loadPeakKiB) / 1024;
    state.SetLabel(message);
  }
  std::remove(result.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Each iteration starts a new probe process, so the counts are fixed at a low number.
  benchmark::RegisterBenchmark("PageLoadToScreen/quotes_5000", PageLoad,
                               std::string("/big/quotes5000"))
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PageLoadToScreen/marker_words_64MiB", PageLoad,
                               std::string("/big/markers"))
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
