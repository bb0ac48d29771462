// A connected TCP socket that owns its descriptor, with time-outs on connecting and reading.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "net/address.h"
#include "net/byte_source.h"

namespace net {

class TSocket final : public TByteSource {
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
  void Close();

  // Writes all of `bytes`, handing them to the system in one call where it takes them whole.
  // A peer that has gone away gives ESocketError, never SIGPIPE.
  void SendAll(std::string_view bytes);

  std::size_t Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) override;

  // True when the connection can no longer carry a request: the peer closed or reset it, or sent
  // bytes nobody asked for. Does not wait.
  bool IsStale() const;

 private:
  explicit TSocket(int fd) : fd_(fd) {}

  int fd_ = -1;
  // The SO_RCVTIMEO now set; a fresh socket has none, which is what zero asks for.
  std::chrono::milliseconds receiveTimeout_{0};
};

}  // namespace net
