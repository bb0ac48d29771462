// The resolver and the address-text calls are the same on both systems; only their headers
// differ, and Winsock must be started before them.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>
#include <memory>

#include "net/sys/system_socket.h"

namespace net {

namespace {

// Family, Port, ToString and Octets read the bytes in place through these casts, so Bytes has to
// be as large as the largest address the system can hand out.
static_assert(sizeof(sockaddr_storage) <= sizeof(TAddress::Bytes));

const sockaddr* Raw(const TAddress& address) {
  return reinterpret_cast<const sockaddr*>(address.Bytes);
}

const sockaddr_in& Inet(const TAddress& address) {
  return *reinterpret_cast<const sockaddr_in*>(address.Bytes);
}

const sockaddr_in6& Inet6(const TAddress& address) {
  return *reinterpret_cast<const sockaddr_in6*>(address.Bytes);
}

}  // namespace

TAddressFamily TAddress::Family() const {
  return Raw(*this)->sa_family == AF_INET6 ? TAddressFamily::Ipv6 : TAddressFamily::Ipv4;
}

std::uint16_t TAddress::Port() const {
  return ntohs(Family() == TAddressFamily::Ipv6 ? Inet6(*this).sin6_port : Inet(*this).sin_port);
}

std::string TAddress::ToString() const {
  // INET6_ADDRSTRLEN leaves room for the longest text of either family. The brackets added for
  // IPv6 keep the colon before the port apart from those of the address.
  char text[INET6_ADDRSTRLEN] = {};
  const std::string port = ":" + std::to_string(Port());
  if (Family() == TAddressFamily::Ipv6) {
    inet_ntop(AF_INET6, &Inet6(*this).sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]" + port;
  }
  inet_ntop(AF_INET, &Inet(*this).sin_addr, text, sizeof text);
  return text + port;
}

std::string TAddress::Octets() const {
  if (Family() == TAddressFamily::Ipv6) {
    const auto* bytes = reinterpret_cast<const char*>(&Inet6(*this).sin6_addr);
    return std::string(bytes, 16);
  }
  const auto* bytes = reinterpret_cast<const char*>(&Inet(*this).sin_addr);
  return std::string(bytes, 4);
}

namespace sys {

std::vector<TAddress> Resolve(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type the resolver may list the same address once for each type it knows.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  std::vector<TAddress> addresses;
  // The order matters: Startup has to succeed before getaddrinfo runs. The port goes in as decimal
  // text, so that the resolver writes it into each address it returns.
  if (Startup() != 0 ||
      getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    return addresses;
  }
  // Frees the resolver's whole list on leaving, also when push_back throws.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    // The length test keeps the copy below within Bytes.
    if ((entry->ai_family == AF_INET || entry->ai_family == AF_INET6) &&
        entry->ai_addrlen <= sizeof(TAddress::Bytes)) {
      TAddress address;
      std::memcpy(address.Bytes, entry->ai_addr, entry->ai_addrlen);
      address.Length = static_cast<std::uint32_t>(entry->ai_addrlen);
      addresses.push_back(address);
    }
  }
  return addresses;
}

bool NumericAddress(std::string_view text, std::uint16_t port, TAddress& address) {
  if (Startup() != 0) {
    return false;
  }
  // inet_pton needs a terminating zero, which a string_view does not promise.
  const std::string host(text);
  // Clears what the caller's address held before, so that fields not set below, such as the IPv6
  // scope, are zero. When Startup fails, the address is left as it was.
  address = TAddress{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(address.Bytes);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    address.Length = sizeof(sockaddr_in);
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(address.Bytes);
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    address.Length = sizeof(sockaddr_in6);
    return true;
  }
  address = TAddress{};
  return false;
}

}  // namespace sys

}  // namespace net
