// The listening socket a service manager hands the sample site when it starts the site on the
// first connection to it: systemd's socket activation, where LISTEN_PID names the process meant and
// LISTEN_FDS how many descriptors it gets, from 3 on. Only POSIX systems hand sockets so; on
// Windows none is ever found.
#pragma once

#include <optional>
#include <stdexcept>

#include "net/socket.h"

namespace demo {

// A socket was handed but cannot be served on; the text says why.
class EHandedSocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The listening socket handed to this process, or nothing when none was (no LISTEN_PID, or one
// naming another process). Throws EHandedSocketError when more than one was handed or descriptor 3
// is not a listening TCP socket. The variables leave the environment either way, so that nothing
// this process starts takes them for its own.
std::optional<net::TSocket> TakeHandedSocket();

}  // namespace demo
