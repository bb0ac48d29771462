/*
 * Claims a listening socket announced through environment variables. The variables are taken
 * first, then the process id is matched, then the count is checked, and only after that is
 * descriptor 3 probed with getsockopt and adopted. A descriptor meant for another process is
 * therefore left alone.
 */
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>

#include "demo/handed_socket.h"

namespace demo {

namespace {

// Where the handed descriptors begin (SD_LISTEN_FDS_START).
constexpr int FirstHanded = 3;

std::string TakeVariable(const char* name) {
  const char* value = ::getenv(name);
  // Copied before unsetenv, which may invalidate the pointer getenv returned.
  std::string taken = value ? value : "";
  ::unsetenv(name);
  return taken;
}

// The whole text must be the number: "", " 1" and "1x" give nullopt, as does a value too large for
// long.
std::optional<long> Number(std::string_view text) {
  long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// A failed call gives -1, which equals none of the values the caller compares with.
int SocketOption(int fd, int option) {
  int value = -1;
  socklen_t size = sizeof value;
  return ::getsockopt(fd, SOL_SOCKET, option, &value, &size) == 0 ? value : -1;
}

// A TCP socket over IPv4 or IPv6 that listens: what the site's server accepts connections on.
bool IsListeningTcp(int fd) {
  const int family = SocketOption(fd, SO_DOMAIN);
  return (family == AF_INET || family == AF_INET6) && SocketOption(fd, SO_TYPE) == SOCK_STREAM &&
         SocketOption(fd, SO_ACCEPTCONN) == 1;
}

}  // namespace

std::optional<net::TSocket> TakeHandedSocket() {
  const std::string pid = TakeVariable("LISTEN_PID");
  const std::string count = TakeVariable("LISTEN_FDS");
  TakeVariable("LISTEN_FDNAMES");
  // An empty optional is unequal to every number, so a malformed LISTEN_PID counts as another
  // process's.
  if (pid.empty() || Number(pid) != static_cast<long>(::getpid())) {
    return std::nullopt;
  }
  const std::optional<long> handed = Number(count);
  if (!handed || *handed < 0) {
    throw EHandedSocketError("LISTEN_FDS is not a number of sockets: " + count);
  }
  if (*handed == 0) {
    return std::nullopt;
  }
  if (*handed > 1) {
    throw EHandedSocketError("handed " + count +
                             " sockets, but it serves on one: give its socket unit one "
                             "ListenStream");
  }
  if (!IsListeningTcp(FirstHanded)) {
    throw EHandedSocketError("the handed descriptor 3 is not a listening TCP socket");
  }
  return net::TSocket::Adopt(FirstHanded);
}

}  // namespace demo
