// The one clock of a load's waits, and the arithmetic of its deadlines: what sockets, TLS and the
// response reader need of time, apart from the HTTP load's limits themselves.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include "net/errors.h"

namespace net {

using TLoadClock = std::chrono::steady_clock;

// The moment `limit` from now; a zero limit sets none, and its deadline (time_point::max()) never
// comes.
inline TLoadClock::time_point DeadlineAfter(std::chrono::milliseconds limit) {
  return limit.count() > 0 ? TLoadClock::now() + limit : TLoadClock::time_point::max();
}

// The whole milliseconds left until `deadline`, rounded up, so none left is zero or less; nullopt
// for a deadline that never comes.
inline std::optional<std::chrono::milliseconds> TimeLeft(TLoadClock::time_point deadline) {
  if (deadline == TLoadClock::time_point::max()) {
    return std::nullopt;
  }
  return std::chrono::ceil<std::chrono::milliseconds>(deadline - TLoadClock::now());
}

// How long the next wait of a load may last: `perWait`, cut to the time left until `deadline`;
// zero (no limit) only when neither limits it. Throws EReadTimeout when no time is left.
inline std::chrono::milliseconds NextWait(std::chrono::milliseconds perWait,
                                          TLoadClock::time_point deadline) {
  const std::optional<std::chrono::milliseconds> left = TimeLeft(deadline);
  if (!left) {
    return perWait;
  }
  if (left->count() <= 0) {
    throw EReadTimeout();
  }
  return perWait.count() > 0 ? std::min(perWait, *left) : *left;
}

}  // namespace net
