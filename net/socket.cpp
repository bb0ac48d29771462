#include "net/socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "net/errors.h"
#include "net/socket_error.h"

namespace net {

namespace {

int PollTimeout(std::chrono::milliseconds timeout) {
  return timeout.count() <= 0 ? -1 : static_cast<int>(timeout.count());
}

}  // namespace

// Restarts after signals with the time left.
bool WaitForSocket(int fd, short events, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, PollTimeout(timeout));
    if (ready > 0) {
      return true;
    }
    if (ready == 0) {
      return false;
    }
    if (errno != EINTR) {
      throw SocketErrorFromErrno(errno);
    }
    if (timeout.count() > 0) {
      timeout = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (timeout.count() <= 0) {
        return false;
      }
    }
  }
}

namespace {

// One attempt: an owned descriptor when connected, otherwise the failure's Windows Sockets code.
std::pair<int, int> ConnectOne(const TAddress& address, std::chrono::milliseconds timeout) {
  const int fd = ::socket(address.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return {-1, WinsockCode(errno)};
  }
  const auto fail = [fd](int code) {
    ::close(fd);
    return std::pair{-1, code};
  };
  if (::connect(fd, address.Get(), address.Length) != 0) {
    if (errno != EINPROGRESS) {
      return fail(WinsockCode(errno));
    }
    if (!WaitForSocket(fd, POLLOUT, timeout)) {
      return fail(WsaConnectionTimedOut);
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
      return fail(WinsockCode(errno));
    }
    if (error != 0) {
      return fail(WinsockCode(error));
    }
  }
  // Reads wait in recv() under SO_RCVTIMEO; plain blocking calls keep the rest simple.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return fail(WinsockCode(errno));
  }
  return {fd, 0};
}

}  // namespace

TSocket::~TSocket() {
  Close();
}

TSocket::TSocket(TSocket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), receiveTimeout_(other.receiveTimeout_) {}

TSocket& TSocket::operator=(TSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    receiveTimeout_ = other.receiveTimeout_;
  }
  return *this;
}

void TSocket::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

TSocket TSocket::ConnectToAny(const std::vector<TAddress>& addresses,
                              std::chrono::milliseconds timeout) {
  int lastCode = WsaHostNotFound;
  for (const TAddress& address : addresses) {
    const auto [fd, code] = ConnectOne(address, timeout);
    if (fd >= 0) {
      return TSocket(fd);
    }
    lastCode = code;
  }
  throw SocketErrorFromCode(lastCode);
}

void TSocket::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw SocketErrorFromErrno(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::size_t TSocket::Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) {
  // The time-out rides on the socket itself, so that a read is a single system call; it is set
  // again only when it changes.
  if (timeout != receiveTimeout_) {
    const auto limit = std::max(timeout, std::chrono::milliseconds(0));
    const timeval value{static_cast<time_t>(limit.count() / 1000),
                        static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) != 0) {
      throw SocketErrorFromErrno(errno);
    }
    receiveTimeout_ = timeout;
  }
  for (;;) {
    const ssize_t received = ::recv(fd_, buffer, size, 0);
    if (received >= 0) {
      return static_cast<std::size_t>(received);
    }
    if (errno == EAGAIN) {
      throw EReadTimeout();
    }
    if (errno != EINTR) {
      throw SocketErrorFromErrno(errno);
    }
  }
}

bool TSocket::IsStale() {
  char byte;
  const ssize_t peeked = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return peeked >= 0 || (errno != EAGAIN && errno != EINTR);
}

}  // namespace net
