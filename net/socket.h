// A connected TCP socket that owns its descriptor, with time-outs on connecting and reading.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "net/address.h"
#include "net/byte_stream.h"

namespace net {

// Waits until `fd` is ready for `events` (poll's), at most `timeout` (zero or negative: without
// limit); false when the time ran out. Signals do not cut the wait short.
bool WaitForSocket(int fd, short events, std::chrono::milliseconds timeout);

class TSocket final : public TByteStream {
 public:
  TSocket() = default;
  ~TSocket() override;
  TSocket(TSocket&& other) noexcept;
  TSocket& operator=(TSocket&& other) noexcept;
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;

  // Connects to each address in turn until one accepts, giving each at most `timeout` (zero or
  // negative: the system's own limit). Throws the last address's failure when none accepts; a
  // time-out is ESocketError 10060.
  static TSocket ConnectToAny(const std::vector<TAddress>& addresses,
                              std::chrono::milliseconds timeout);

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  void Close();

  void SendAll(std::string_view bytes) override;
  std::size_t Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) override;
  bool IsStale() override;

 private:
  explicit TSocket(int fd) : fd_(fd) {}

  int fd_ = -1;
  // The SO_RCVTIMEO now set; a fresh socket has none, which is what zero asks for.
  std::chrono::milliseconds receiveTimeout_{0};
};

}  // namespace net
