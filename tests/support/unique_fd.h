// An owned file descriptor for the test servers: closed when it goes out of scope.
#pragma once

#include <unistd.h>

#include <utility>

namespace testsupport {

class TUniqueFd {
 public:
  TUniqueFd() = default;
  explicit TUniqueFd(int fd) : fd_(fd) {}
  ~TUniqueFd() { Reset(); }
  TUniqueFd(TUniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TUniqueFd& operator=(TUniqueFd&& other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.fd_, -1));
    }
    return *this;
  }
  TUniqueFd(const TUniqueFd&) = delete;
  TUniqueFd& operator=(const TUniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A TCP socket on 127.0.0.1 and a port the system picks; `backlog` < 0 leaves it not listening.
// Aborts the test program when the system refuses, since no test can go on without it.
TUniqueFd BindLoopback(int backlog);

// The port a bound socket got.
unsigned short BoundPort(const TUniqueFd& socket);

}  // namespace testsupport
