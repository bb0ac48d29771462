// A socket address as the system's calls take it: the numeric addresses the client connects to
// and the sample site and the tests listen on. The bytes are the system's own socket address, kept
// opaque so that no system header shows here.
#pragma once

#include <cstdint>
#include <string>

namespace net {

enum class TAddressFamily { Ipv4, Ipv6 };

struct TAddress {
  // The system's sockaddr_in or sockaddr_in6, as the socket calls take it.
  alignas(8) unsigned char Bytes[128] = {};
  std::uint32_t Length = 0;

  TAddressFamily Family() const;
  std::uint16_t Port() const;
  // The numeric address, IPv6 in brackets, then ":" and the port: "127.0.0.1:80", "[::1]:80".
  std::string ToString() const;
  // The address alone, without the port: its 4 (IPv4) or 16 (IPv6) bytes in network order.
  std::string Octets() const;
};

}  // namespace net
