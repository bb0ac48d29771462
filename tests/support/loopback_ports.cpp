#include "tests/support/loopback_ports.h"

#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

std::string LoopbackUrl(const net::TAddress& address, std::string_view target) {
  return "http://" + address.ToString() + std::string(target);
}

// Starts a connection to `address` without waiting for it; true when it completed within a short
// while, i.e. the listener's queue still had room for it.
bool ConnectFiller(const net::TAddress& address, net::TSocket& socket) {
  socket = net::TSocket::StartConnect(address);
  return socket.Wait(net::TSocket::Writable, std::chrono::milliseconds(200));
}

}  // namespace

TRefusingPort::TRefusingPort() : socket_(BindLoopback(-1)), port_(BoundPort(socket_)) {}

std::string TRefusingPort::Url(std::string_view target) const {
  return LoopbackUrl(socket_.LocalAddress(), target);
}

TStalledListener::TStalledListener(net::TAddressFamily family, std::uint16_t port)
    : listener_(BindLoopback(0, port, family)), port_(BoundPort(listener_)) {
  // The queue of a listener with backlog 0 holds a connection or two, depending on the system;
  // keep connecting until one hangs, which shows the queue is full.
  for (int attempt = 0; attempt < 16; ++attempt) {
    net::TSocket filler;
    const bool completed = ConnectFiller(listener_.LocalAddress(), filler);
    fillers_.push_back(std::move(filler));
    if (!completed) {
      return;
    }
  }
  std::fputs("TStalledListener: the accept queue never filled\n", stderr);
  std::abort();
}

int TStalledListener::ArrivalsOnceFreed(std::chrono::milliseconds window) {
  // The fillers go first, taking their tries with them; what they left in the queue is dropped.
  fillers_.clear();
  int error = 0;
  while (listener_.Accept(error).IsOpen()) {
  }
  int arrivals = 0;
  const auto end = std::chrono::steady_clock::now() + window;
  for (auto now = std::chrono::steady_clock::now(); now < end;
       now = std::chrono::steady_clock::now()) {
    if (listener_.Wait(net::TSocket::Readable,
                       std::chrono::ceil<std::chrono::milliseconds>(end - now)) &&
        listener_.Accept(error).IsOpen()) {
      ++arrivals;
    }
  }
  return arrivals;
}

std::string TStalledListener::Url(std::string_view target) const {
  return LoopbackUrl(listener_.LocalAddress(), target);
}

}  // namespace testsupport
