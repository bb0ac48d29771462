// Where a response comes from: a connected socket in the program, a string in tests and fuzzing.
#pragma once

#include <chrono>
#include <cstddef>

namespace net {

class TByteSource {
 public:
  virtual ~TByteSource() = default;

  // Reads up to `size` bytes into `buffer`, waiting at most `timeout` for the first of them (a
  // zero or negative time-out waits without limit). Returns 0 once the peer has closed the
  // connection. Throws EReadTimeout when nothing arrives in time and ESocketError on failure.
  virtual std::size_t Receive(char* buffer, std::size_t size,
                              std::chrono::milliseconds timeout) = 0;
};

}  // namespace net
