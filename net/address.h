// Name resolution: the socket addresses a host name stands for.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace net {

struct TAddress {
  sockaddr_storage Storage{};
  socklen_t Length = 0;

  int Family() const { return Storage.ss_family; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&Storage); }
};

// Every stream address of `host` (a name or a numeric address) on `port`, in the resolver's
// order. Throws ESocketError 11001 "Host not found." when there is none.
std::vector<TAddress> ResolveHost(const std::string& host, std::uint16_t port);

// The IPv4 loopback address on `port`, for callers that must not resolve anything.
TAddress LoopbackAddress(std::uint16_t port);

}  // namespace net
