#include "tests/support/loopback_ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

std::string LoopbackUrl(std::uint16_t port, std::string_view target) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(target);
}

// Starts a connection without waiting for it; true when it completed within a short while, i.e.
// the listener's queue still had room for it.
bool ConnectFiller(std::uint16_t port, net::TUniqueFd& socket) {
  socket.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return true;
  }
  if (errno != EINPROGRESS) {
    return false;
  }
  pollfd entry{socket.Get(), POLLOUT, 0};
  return ::poll(&entry, 1, 200) > 0;
}

}  // namespace

TRefusingPort::TRefusingPort() : socket_(BindLoopback(-1)), port_(BoundPort(socket_)) {}

std::string TRefusingPort::Url(std::string_view target) const {
  return LoopbackUrl(port_, target);
}

TStalledListener::TStalledListener() : listener_(BindLoopback(0)), port_(BoundPort(listener_)) {
  // The queue of a listener with backlog 0 holds a connection or two, depending on the system;
  // keep connecting until one hangs, which shows the queue is full.
  for (int attempt = 0; attempt < 16; ++attempt) {
    net::TUniqueFd filler;
    const bool completed = ConnectFiller(port_, filler);
    fillers_.push_back(std::move(filler));
    if (!completed) {
      return;
    }
  }
  std::fputs("TStalledListener: the accept queue never filled\n", stderr);
  std::abort();
}

std::string TStalledListener::Url(std::string_view target) const {
  return LoopbackUrl(port_, target);
}

}  // namespace testsupport
