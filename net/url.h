// Taking a request address apart into what the connection and the request line need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

struct TUrl {
  bool Secure = false;  // https: the connection runs TLS
  std::string Host;     // the name or address to resolve, without IPv6 brackets
  // The scheme's own (80, or 443 for https) unless the address names another.
  std::uint16_t Port = 0;
  std::string Target;      // the path with its query, "/" at least
  std::string HostHeader;  // the host as written, with ":port" only when it is not the scheme's own

  // "http://" or "https://".
  std::string_view SchemePrefix() const;
};

// Parses "http://host[:port][/target]" or the same with "https://". The target is everything
// after the host, query included, up to a fragment, which never goes on the wire. Throws
// EInvalidUrl for another scheme, an empty host or a port that is not a number from 1 to 65535.
TUrl ParseUrl(std::string_view url);

}  // namespace net
