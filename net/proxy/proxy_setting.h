// A proxy as the user's settings give it: its kind, where it listens and the credentials it may
// take, read from a proxy URL ("http://user:password@proxy.example:3128").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/proxy/proxy_errors.h"

namespace net {

enum class TProxyKind {
  Http,    // an HTTP proxy: requests in absolute form, CONNECT for https
  Socks5,  // a SOCKS5 proxy, which is given the site's name, never an address looked up here
};

struct TProxySetting {
  TProxyKind Kind = TProxyKind::Http;
  std::string Host;  // a name or a numeric address, without IPv6 brackets
  std::uint16_t Port = 0;
  std::string User;  // empty: none given
  std::string Password;

  // "host:port", an IPv6 address in brackets: how messages name the proxy, without credentials.
  std::string Address() const;
  bool operator==(const TProxySetting&) const = default;
};

// Reads a proxy URL as curl does: "http://", "socks5://" or "socks5h://" (both SOCKS5, and both
// have the proxy look up the site's name), or no scheme for an HTTP proxy; "user:password@" with
// percent-escapes; a port, by default 80 for HTTP and 1080 for SOCKS. A path after the port is
// ignored. `source` names the setting in the error for anything else (another scheme, a missing
// host, a port that is not 1 to 65535).
TProxySetting ParseProxyUrl(std::string_view url, std::string_view source);

}  // namespace net
