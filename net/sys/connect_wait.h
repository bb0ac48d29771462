// Waiting for connections under way where the system's poll may not say that one failed: WSAPoll
// before Windows 10 version 2004 reports a refused connection neither as an error nor as a hang-up,
// so a wait on it alone would last until its time-out. Written once for every system, so that a
// test anywhere can feed it that behaviour.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "net/sys/system_socket.h"

namespace net::sys {

// How long a poll lasts at most while a connection is under way, before the connections' errors
// are read: a failure the poll does not report is seen this long after it at the latest.
inline constexpr std::chrono::milliseconds ConnectCheckInterval(100);

// Waits as Poll does, through `poll` (the same interface, the system's poll). While an entry is
// marked Connecting, `poll` waits at most ConnectCheckInterval at a time, and after each such
// time without news `takeError` (the connection's error, as ConnectResult reads it) is asked for
// each Connecting entry: a failure makes the entry ready, with the failure in its ConnectFailure.
// Without a Connecting entry, it is one call of `poll`.
template <typename TPoll, typename TTakeError>
int PollNoticingFailedConnects(TPollEntry* entries, std::size_t count, int timeoutMs, int& error,
                               TPoll&& poll, TTakeError&& takeError) {
  using TClock = std::chrono::steady_clock;
  for (std::size_t i = 0; i < count; ++i) {
    entries[i].ConnectFailure = 0;
  }
  if (std::none_of(entries, entries + count,
                   [](const TPollEntry& entry) { return (entry.Wanted & Connecting) != 0; })) {
    return poll(entries, count, timeoutMs, error);
  }
  const TClock::time_point deadline = timeoutMs < 0
                                          ? TClock::time_point::max()
                                          : TClock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int slice = static_cast<int>(ConnectCheckInterval.count());
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
      slice = static_cast<int>(std::clamp<long long>(left, 0, slice));
    }
    const int ready = poll(entries, count, slice, error);
    if (ready != 0) {
      return ready;
    }
    int failed = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if ((entries[i].Wanted & Connecting) != 0) {
        if (const int failure = takeError(entries[i].Handle)) {
          entries[i].ConnectFailure = failure;
          entries[i].Ready = static_cast<short>(entries[i].Wanted & (Readable | Writable));
          ++failed;
        }
      }
    }
    if (failed != 0 || (timeoutMs >= 0 && TClock::now() >= deadline)) {
      return failed;
    }
  }
}

}  // namespace net::sys
