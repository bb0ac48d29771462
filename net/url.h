// Taking a request address apart into what the connection and the request line need.
#pragma once

#include <cstdint>
#include <optional>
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
  // The scheme and the host as the Host line gives it: "http://host[:port]".
  std::string Origin() const;
};

// The host and port of an authority: "host", "host:port", "[v6]" or "[v6]:port".
struct TAuthority {
  std::string_view Host;           // without IPv6 brackets
  std::string_view HostAsWritten;  // with them
  std::uint16_t Port = 0;
  bool Bracketed = false;
};

// Splits `authority`, whose port is `defaultPort` when it names none or an empty one ("host:"),
// as browsers and curl read it. Nullopt for an open bracket, anything but a port after the
// brackets, a port that is not 1 to 65535, or an empty host.
std::optional<TAuthority> SplitAuthority(std::string_view authority, std::uint16_t defaultPort);

// "host:port" as requests and messages name an end point, an IPv6 address in brackets.
std::string HostAndPort(std::string_view host, std::uint16_t port);

// Parses "http://host[:port][/target]" or the same with "https://". The target is everything
// after the host, query included, up to a fragment, which never goes on the wire. Throws
// EInvalidUrl for another scheme, an empty host or a port that is not a number from 1 to 65535.
TUrl ParseUrl(std::string_view url);

}  // namespace net
