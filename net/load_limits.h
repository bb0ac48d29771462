// Every bound on one load, in one place, so that no server can freeze the program for ever or
// exhaust its memory. The program always uses the defaults; tests shorten them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "net/errors.h"

namespace net {

// A zero duration sets no limit of that kind.
struct TLoadLimits {
  // How long each address may take to accept the connection ("Connection timed out.").
  std::chrono::milliseconds ConnectTimeout{21000};
  // How long any one wait for response data may last ("Read Timeout").
  std::chrono::milliseconds ReadTimeout{30000};
  // How long any one wait may last while the body of a failed response is read and dropped.
  std::chrono::milliseconds DrainTimeout{2000};
  // The whole load, from sending the request to the last byte of the body, a dropped body
  // included; a response still coming then fails with "Read Timeout" however steadily it drips.
  std::chrono::milliseconds Deadline{120000};
  // The status line, the header lines and any interim responses skipped before them, counted as
  // they are kept: each line's bytes and the fixed cost of one stored header, so that a flood of
  // short lines cannot cost much more memory than this.
  std::size_t MaxHeadBytes = std::size_t{1} << 20;
  // The body as it arrives, chunk framing and trailers included; a section page is about 100 KB.
  std::uint64_t MaxBodyBytes = std::uint64_t{64} << 20;
};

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
