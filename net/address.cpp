/*
 * Turns port digits, host names and numeric text into values for sockets, leaving the address work
 * to the sys layer. Unusable text gives nullopt, while a host without addresses throws.
 */
#include "net/address.h"

#include "net/socket_error.h"
#include "net/sys/system_socket.h"

namespace net {

std::optional<std::uint16_t> ParsePort(std::string_view digits) {
  // Five digits keep the value at 99999 or less, so it cannot overflow before the range check.
  // Leading zeros count: "00080" is 80, "000080" is refused.
  if (digits.empty() || digits.size() > 5) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::vector<TAddress> ResolveHost(const std::string& host, std::uint16_t port) {
  std::vector<TAddress> addresses = sys::Resolve(host, port);
  // Whatever the resolver's reason (unknown name, no answer, bad syntax), the user learns the same.
  if (addresses.empty()) {
    throw SocketErrorFromCode(WsaHostNotFound);
  }
  return addresses;
}

std::optional<TAddress> NumericAddress(std::string_view text, std::uint16_t port) {
  TAddress address;
  if (!sys::NumericAddress(text, port, address)) {
    return std::nullopt;
  }
  return address;
}

TAddress LoopbackAddress(std::uint16_t port, TAddressFamily family) {
  return NumericAddress(family == TAddressFamily::Ipv6 ? "::1" : "127.0.0.1", port)
      .value_or(TAddress{});
}

}  // namespace net
