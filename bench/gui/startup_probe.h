// What the start-up probes share: where start-up ends, and the figures a probe prints there for
// startup_bench. Start-up ends when the event loop first goes idle after the window was exposed:
// by then the window has been painted, and whatever the program posted for its first showing
// (the quote view's text) has been handled and painted too.
//
// A probe prints two lines to its standard output:
//   <CLOCK_MONOTONIC ns> <process CPU ns> <peak RSS KiB>   taken when start-up ends
//   <RSS KiB>                                               taken IdleMs later, idle
// and then quits its event loop.
#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>

#include "bench/process_memory.h"

namespace bench {

class TStartupProbe : public QObject {
 public:
  static constexpr int IdleMs = 300;

  // `window` must already have its native window (shown, or about to be).
  explicit TStartupProbe(QWidget& window) { window.windowHandle()->installEventFilter(this); }

  // Whether the probe got as far as the idle figure: the window was shown.
  bool Done() const { return done_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !exposed_ &&
        static_cast<QWindow*>(watched)->isExposed()) {
      exposed_ = true;
      // Connected now, so the first idle moment it sees is after this exposure was handled.
      connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
              &TStartupProbe::Idle);
    }
    return false;
  }

 private:
  static long long Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
  }

  void Idle() {
    disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
    const long long wall = Nanoseconds(CLOCK_MONOTONIC);
    const long long cpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    std::printf("%lld %lld %ld\n", wall, cpu, StatusKiB("VmHWM"));
    QTimer::singleShot(IdleMs, this, [this] {
      std::printf("%ld\n", StatusKiB("VmRSS"));
      std::fflush(stdout);
      done_ = true;
      QCoreApplication::quit();
    });
  }

  bool exposed_ = false;
  bool done_ = false;
};

}  // namespace bench
