// Loopback sockets for the test servers.
#pragma once

#include "net/posix_fd.h"

namespace testsupport {

// A TCP socket on 127.0.0.1 and `port` (0: one the system picks); `backlog` < 0 leaves it not
// listening. Aborts the test program when the system refuses, since no test can go on without it.
net::TUniqueFd BindLoopback(int backlog, unsigned short port = 0);

// The port a bound socket got.
unsigned short BoundPort(const net::TUniqueFd& socket);

}  // namespace testsupport
