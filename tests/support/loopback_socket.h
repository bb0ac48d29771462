// Loopback sockets for the test servers.
#pragma once

#include "net/address.h"
#include "net/socket.h"

namespace testsupport {

// A TCP socket on the loopback address of `family` and `port` (0: one the system picks);
// `backlog` < 0 leaves it not listening. Aborts the test program when the system refuses, since
// no test can go on without it.
net::TSocket BindLoopback(int backlog, unsigned short port = 0,
                          net::TAddressFamily family = net::TAddressFamily::Ipv4);

// The port a bound socket got.
unsigned short BoundPort(const net::TSocket& socket);

}  // namespace testsupport
