// Every bound on one load, in one place, so that no server can freeze the program for ever or
// exhaust its memory. The program always uses the defaults; tests shorten them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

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

}  // namespace net
