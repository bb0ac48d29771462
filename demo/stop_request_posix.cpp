/*
 * Blocks SIGINT and SIGTERM in the constructing thread, then takes them synchronously with
 * sigwait(), so no signal handler ever runs.
 */
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "demo/stop_request.h"

namespace demo {

namespace {

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

TStopRequest::TStopRequest() {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void TStopRequest::Wait() {
  const sigset_t signals = StopSignals();
  int received = 0;
  sigwait(&signals, &received);
}

void TStopRequest::Raise() {
  // Goes through the same path as an outside stop; a signal sent before Wait() stays pending while
  // blocked.
  kill(getpid(), SIGTERM);
}

}  // namespace demo
