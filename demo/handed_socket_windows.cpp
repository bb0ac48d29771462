#include "demo/handed_socket.h"

namespace demo {

// Windows has no service manager that hands over listening sockets.
std::optional<net::TSocket> TakeHandedSocket() {
  return std::nullopt;
}

}  // namespace demo
