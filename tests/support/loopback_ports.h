// Loopback ports that misbehave on purpose, for tests of connection failures.
#pragma once

#include <chrono>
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
  net::TSocket socket_;
  std::uint16_t port_;
};

// A listener on loopback that never accepts and whose accept queue is full, so the system drops
// further connection requests and a client's connect waits until its own time-out.
class TStalledListener {
 public:
  // On the loopback address of `family` and `port` (0: one the system picks).
  explicit TStalledListener(net::TAddressFamily family = net::TAddressFamily::Ipv4,
                            std::uint16_t port = 0);
  std::uint16_t Port() const { return port_; }
  net::TAddress Address() const { return listener_.LocalAddress(); }
  std::string Url(std::string_view target = "/") const;

  // Makes room in the queue and counts the connections that arrive within `window`: a client
  // whose dropped attempt is still open tries again and arrives; one that gave up does not.
  int ArrivalsOnceFreed(std::chrono::milliseconds window);

 private:
  net::TSocket listener_;
  std::uint16_t port_;
  std::vector<net::TSocket> fillers_;  // the connections that fill the queue
};

}  // namespace testsupport
