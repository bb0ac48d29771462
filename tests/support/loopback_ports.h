// Loopback ports that misbehave on purpose, for tests of connection failures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/loopback_socket.h"

namespace testsupport {

// A port on 127.0.0.1 that is bound but not listening, so every connection to it is refused.
// Holding it bound keeps any other program from taking the port meanwhile.
class TRefusingPort {
 public:
  TRefusingPort();
  std::uint16_t Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `target`.
  std::string Url(std::string_view target = "/") const;

 private:
  net::TUniqueFd socket_;
  std::uint16_t port_;
};

// A listener on 127.0.0.1 that never accepts and whose accept queue is full, so the system drops
// further connection requests and a client's connect waits until its own time-out.
class TStalledListener {
 public:
  TStalledListener();
  std::uint16_t Port() const { return port_; }
  std::string Url(std::string_view target = "/") const;

 private:
  net::TUniqueFd listener_;
  std::uint16_t port_;
  std::vector<net::TUniqueFd> fillers_;  // the connections that fill the queue
};

}  // namespace testsupport
