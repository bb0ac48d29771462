// One page load into the real main window, measured: the window starts up against the site given
// first, is shown, and then loads the page given second into its quote view. Writes to the file
// given third "<seconds> <peak growth in KiB> <view bytes> <load seconds> <load peak growth in KiB>
// <message>", where the time runs from the start of the load to the view shown on screen, the
// growth is the process's peak size during it over its size before, the load figures are the same
// up to the end of Grab (before the screen follows), and the message is the load's error ("-" for
// none). A fourth argument caps the process size in MiB: past it the probe writes "capped" and
// ends at once.
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "Unit1.h"
#include "bench/process_memory.h"
#include "widgets/application.h"
#include "widgets/quote_memo.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: page_load_probe <site> <page url> <result file> [cap MiB]\n");
    return 2;
  }
  const std::string resultPath = argv[3];
  const long capKiB = argc > 4 ? std::atol(argv[4]) * 1024 : 0;
  widgets::TApplication application;
  TForm1 form1(argv[1]);
  form1.show();
  QCoreApplication::processEvents();

  bench::ResetPeak();
  const long before = bench::StatusKiB("VmRSS");
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    while (!done && capKiB > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (bench::StatusKiB("VmRSS") > capKiB) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::ofstream(resultPath) << seconds << ' ' << bench::StatusKiB("VmHWM") - before
                                  << " 0 0 0 capped\n";
        std::_Exit(0);
      }
    }
  });
  std::string message = "-";
  try {
    form1.Grab(argv[2], quotes::qsLatest);
  } catch (const std::exception& error) {
    message = error.what();
  }
  const double loadSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long loadPeak = bench::StatusKiB("VmHWM") - before;
  form1.memo1->SyncDisplay();
  form1.memo1->repaint();
  QCoreApplication::processEvents();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  done = true;
  watchdog.join();
  std::ofstream(resultPath) << seconds << ' ' << bench::StatusKiB("VmHWM") - before << ' '
                            << form1.memo1->Text().size() << ' ' << loadSeconds << ' ' << loadPeak
                            << ' ' << message << '\n';
  return 0;
}
