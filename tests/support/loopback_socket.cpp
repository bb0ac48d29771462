#include "tests/support/loopback_socket.h"

#include <cstdio>
#include <cstdlib>

#include "net/errors.h"

namespace testsupport {

namespace {

[[noreturn]] void Fail(const char* what, const net::ENetError& error) {
  std::fprintf(stderr, "%s: %s\n", what, error.what());
  std::abort();
}

}  // namespace

net::TSocket BindLoopback(int backlog, unsigned short port, net::TAddressFamily family) {
  try {
    // A fixed port may still have connections of an earlier server in TIME_WAIT.
    return net::TSocket::Bind(net::LoopbackAddress(port, family), backlog, port != 0);
  } catch (const net::ENetError& error) {
    Fail("binding a loopback port", error);
  }
}

unsigned short BoundPort(const net::TSocket& socket) {
  try {
    return socket.LocalAddress().Port();
  } catch (const net::ENetError& error) {
    Fail("reading a bound port", error);
  }
}

}  // namespace testsupport
