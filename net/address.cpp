#include "net/address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>

#include "net/socket_error.h"

namespace net {

std::vector<TAddress> ResolveHost(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  // Whatever the resolver's reason (unknown name, no answer, bad syntax), the user learns the same.
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    throw SocketErrorFromCode(WsaHostNotFound);
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);

  std::vector<TAddress> addresses;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) {
      continue;
    }
    TAddress address;
    std::memcpy(&address.Storage, entry->ai_addr, entry->ai_addrlen);
    address.Length = entry->ai_addrlen;
    addresses.push_back(address);
  }
  if (addresses.empty()) {
    throw SocketErrorFromCode(WsaHostNotFound);
  }
  return addresses;
}

TAddress LoopbackAddress(std::uint16_t port) {
  TAddress address;
  auto* inet = reinterpret_cast<sockaddr_in*>(&address.Storage);
  inet->sin_family = AF_INET;
  inet->sin_port = htons(port);
  inet->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.Length = sizeof(sockaddr_in);
  return address;
}

}  // namespace net
